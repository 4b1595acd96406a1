/*
 * Entry point that passes the arguments on and returns runTamso()'s exit status.
 */
#include "App/TamsoMain.h"

int main(int argc, char** argv)
{
    return tamso::runTamso(argc, argv);
}
