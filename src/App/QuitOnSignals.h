#pragma once

namespace tamso {

// SIGTERM and SIGINT end the event loop the ordinary way, so every destructor runs and the
// settings store makes its last write.
//
// catchTerminationSignals() comes first thing in main, before anything a quit could interrupt:
// from then on a signal only sets a flag and wakes a pipe. quitOnTerminationSignals(), once the
// application object exists, makes the event loop quit when the pipe wakes, also for a signal
// that came before the loop ran. Both return false when the signals could not be routed.
bool catchTerminationSignals();
bool quitOnTerminationSignals();
// A termination signal arrived (for waits that run before the event loop).
bool terminationRequested();

} // namespace tamso
