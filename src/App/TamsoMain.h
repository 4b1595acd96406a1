#pragma once

#include <QIcon>

namespace tamso {

// Tamso's icon at every size it was rendered at, from the program itself.
QIcon tamsoIcon();

// The whole process: checks for an X display, makes sure it is the only Tamso of the user on
// it, shows the board and runs the event loop until the window is closed or a termination
// signal arrives. Returns the exit status.
int runTamso(int argc, char** argv);

} // namespace tamso
