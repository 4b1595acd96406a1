#pragma once

namespace tamso {

// SIGTERM and SIGINT end the event loop the ordinary way, so every destructor runs and the
// settings store makes its last write. Call once, after the application object exists; false
// when the signals could not be routed.
bool quitOnTerminationSignals();

} // namespace tamso
