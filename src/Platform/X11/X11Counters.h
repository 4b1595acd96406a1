#pragma once

#include <QtGlobal>

namespace tamso {

// Work the X11 platform has asked of the server since it was made, for measurements.
struct X11Counters {
    quint64 roundTrips = 0; // blocking waits for replies (one per batch of requests)
    quint64 imageBytes = 0; // image data read from the server
    quint64 eventsTaken = 0; // events read off the event connection
    quint64 mostEventsQueued = 0; // the most events ever held unread at once after a read
};

} // namespace tamso
