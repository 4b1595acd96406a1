#pragma once

namespace tamso {

// The whole process: checks for an X display, makes sure it is the only Tamso of the user on
// it, shows the board and runs the event loop until the window is closed or a termination
// signal arrives. Returns the exit status.
int runTamso(int argc, char** argv);

} // namespace tamso
