#pragma once

// One connection to the X server shared by the window server, accessibility and workspace
// objects, with what they all need: atoms, extension support, the snapshot of the managed client
// windows (kept current from X events on a second connection of its own) and the desktop
// entries. Every member is safe to call from any thread.

#include "Platform/X11/ClientSnapshot.h"
#include "Platform/X11/DesktopEntries.h"
#include "Platform/X11/Processes.h"
#include "Platform/X11/PropertyDecoding.h"
#include "Platform/X11/X11Counters.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QRect>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>

#include <xcb/render.h>
#include <xcb/res.h>
#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace tamso {
class DefaultsStore;
}

namespace tamso::x11 {

class WindowSerials;

struct VisualInfo {
    quint8 depth = 0;
    quint32 redMask = 0, greenMask = 0, blueMask = 0;
};

// The source indication of requests made on the user's behalf, which window managers honour.
inline constexpr quint32 pagerSource = 2;

class Session {
public:
    Session(const QByteArray& displayName, double snapshotLifetime, QStringList dataDirectories,
            DefaultsStore* settings = nullptr);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The display was reached and the connection is still good.
    bool isConnected() const;
    xcb_connection_t* connection() const { return m_connection; }
    xcb_window_t root() const { return m_root; }
    const QByteArray& displayName() const { return m_displayName; }
    const xcb_ewmh_connection_t& ewmh() const { return m_ewmh; }
    xcb_atom_t changeStateAtom() const { return m_changeStateAtom; }

    bool hasComposite() const { return m_hasComposite; }
    bool hasRender() const { return m_hasRender; }
    QSize screenSize() const { return m_screenSize; }
    xcb_render_pictformat_t pictureFormatFor(xcb_visualid_t visual) const;
    xcb_render_pictformat_t rgb24Format() const { return m_rgb24Format; }
    xcb_render_pictformat_t argb32Format() const { return m_argb32Format; }
    std::optional<VisualInfo> visualInfo(xcb_visualid_t visual) const;
    // Bits per pixel and scanline pad of ZPixmap images of a depth; nothing when unknown.
    std::optional<std::pair<int, int>> pixmapFormat(int depth) const;
    bool imageIsLsbFirst() const { return m_lsbFirst; }

    // The client windows, reused while younger than the snapshot lifetime; after that brought
    // up to date with what changed since (one round trip when nothing did). Nothing without a
    // connection.
    std::shared_ptr<const ClientSnapshot> snapshot();
    // The snapshot only while it is still young; nothing otherwise (nothing is fetched).
    std::shared_ptr<const ClientSnapshot> youngSnapshot();
    // The last snapshot however old; nothing before the first.
    std::shared_ptr<const ClientSnapshot> lastSnapshot();
    // Whether the number, as an older snapshot has it, still names the same window: nothing
    // seen since (the events are folded first) says that window went. Its id and mark may
    // already be another window's.
    bool stillNames(const ClientSnapshot& held, quint32 number);
    // The window of that number: from a young snapshot, or read afresh when asked or when the
    // snapshot is old. Nothing when it is gone or no longer carries the number.
    std::optional<ClientWindow> window(quint32 number, bool fresh = false);
    // Whether the window manager advertises the atom in _NET_SUPPORTED.
    bool windowManagerSupports(xcb_atom_t atom);
    // Our own writes and measurements start from an up-to-date snapshot.
    void invalidateSnapshot();
    // The next snapshot reads every window afresh, as the first one does.
    void forgetWindows();
    xcb_atom_t markAtom() const { return m_markAtom; }

    // Worked out once per snapshot and process.
    AppIdentity identityOf(const ClientSnapshot& snapshot, qint32 pid);
    bool processAlive(const ClientSnapshot& snapshot, qint32 pid);
    AppIdentity identityFor(const std::optional<QString>& gtkApplicationId,
                            const std::optional<QString>& kdeDesktopFile,
                            const std::optional<WindowClassHint>& windowClass);
    std::shared_ptr<const DesktopEntryIndex> desktopEntries();
    const QStringList& dataDirectories() const { return m_dataDirectories; }

    // A current server timestamp (from a property change on a window of our own); the current
    // time when the server does not answer in time.
    xcb_timestamp_t serverTime();
    // Asks the window manager to activate the window (raise, restore and focus it), on the
    // user's behalf and stamped with the server's time, so focus stealing prevention lets it by.
    void requestActivation(xcb_window_t window, xcb_window_t currentActive);
    // A client message to the root window, as pagers send to the window manager.
    void sendRootMessage(xcb_window_t window, xcb_atom_t type, const std::array<quint32, 5>& data);

    void noteRoundTrip() { m_roundTrips.fetch_add(1, std::memory_order_relaxed); }
    void noteImageBytes(quint64 bytes) { m_imageBytes.fetch_add(bytes, std::memory_order_relaxed); }
    X11Counters counters() const;

private:
    // The requests of one window's read, answered together.
    struct WindowCookies {
        xcb_window_t window = XCB_NONE;
        xcb_get_property_cookie_t pid, windowClass, netName, wmName, frameExtents, type, state, desktop, opacity,
            clientMachine, gtkApplicationId, kdeDesktopFile, mark, wmState;
        xcb_get_geometry_cookie_t geometry;
        xcb_translate_coordinates_cookie_t position;
        xcb_get_window_attributes_cookie_t attributes;
        xcb_query_tree_cookie_t tree;
        std::optional<xcb_res_query_client_ids_cookie_t> clientIds;
        xcb_window_t parent = XCB_NONE; // as the read found it
    };
    static constexpr quint32 maxSupportedWords = 4096;

    WindowCookies requestWindow(xcb_connection_t* c, xcb_window_t window, bool withClientIds);
    std::optional<ClientWindow> collectWindow(xcb_connection_t* c, WindowCookies& cookies, bool fromTree);
    std::optional<ClientWindow> fetchWindow(xcb_window_t window);
    std::shared_ptr<const ClientSnapshot> updateSnapshot();
    void readRoot();
    // The events of the event connection, folded into the windows they touch as they are read,
    // so that what is held grows with the windows, never with the number of events.
    void takeEvents();
    void foldQueuedEvents(quint64 alreadyTaken = 0);
    void foldEvent(const xcb_generic_event_t* event);
    void touch(xcb_window_t window);
    // Waits until every request sent on the event connection so far is answered, folding the
    // events that come before the answers meanwhile (a client that holds the server and floods
    // events costs no memory while we wait).
    void awaitReplies();
    bool settleNumbers(const std::vector<xcb_window_t>& changed); // whether it wrote marks
    // The number given to the window is never given or accepted again: the window is gone.
    void retireNumber(xcb_window_t window);
    // A numbered window no longer listed is still watched for its end, so that its number stays
    // its own while it lives and retires when it goes.
    void watchDeparture(xcb_window_t window);
    void pruneNumbers();
    static constexpr qsizetype maxNumbersKept = 65536;
    // Learns the windows between each client read and the root (from its parent on), so their
    // changes count as the client's.
    void watchAncestors(const std::vector<std::pair<xcb_window_t, xcb_window_t>>& parents);
    void forgetAncestors(xcb_window_t window);
    bool touchAncestor(xcb_window_t window); // whether it is a known client's ancestor
    bool isOtherClientsWindow(xcb_window_t window) const;
    void touchClaim(xcb_window_t window); // its process is looked up again at the next build
    void discardEvents();
    void initialise();

    QByteArray m_displayName;
    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = XCB_NONE;
    xcb_window_t m_timeWindow = XCB_NONE;
    xcb_ewmh_connection_t m_ewmh{};
    bool m_ewmhReady = false;
    bool m_usable = false;
    xcb_atom_t m_opacityAtom = XCB_NONE;
    xcb_atom_t m_gtkApplicationIdAtom = XCB_NONE;
    xcb_atom_t m_kdeDesktopFileAtom = XCB_NONE;
    xcb_atom_t m_compoundTextAtom = XCB_NONE;
    xcb_atom_t m_timeAtom = XCB_NONE;
    xcb_atom_t m_changeStateAtom = XCB_NONE;
    xcb_atom_t m_markAtom = XCB_NONE;
    xcb_atom_t m_wmStateAtom = XCB_NONE;
    bool m_hasComposite = false;
    bool m_hasRender = false;
    bool m_hasRes = false;
    bool m_lsbFirst = true;
    QHash<xcb_visualid_t, xcb_render_pictformat_t> m_pictureFormats;
    QHash<xcb_visualid_t, VisualInfo> m_visuals;
    QHash<int, std::pair<int, int>> m_pixmapFormats;
    xcb_render_pictformat_t m_rgb24Format = 0;
    xcb_render_pictformat_t m_argb32Format = 0;
    QByteArray m_hostName;

    const double m_snapshotLifetime;
    const QStringList m_dataDirectories;

    std::unique_ptr<WindowSerials> m_serials;

    // The event-fed picture of the client windows, on a connection of its own: its events are
    // ours alone, and reads on it come after the event selections they depend on.
    std::mutex m_buildMutex; // one update at a time; guards everything down to m_cacheMutex
    xcb_connection_t* m_events = nullptr;
    bool m_eventsHaveRes = false;
    bool m_watchingRoot = false;
    bool m_rootDirty = true;
    bool m_fromTree = false;
    quint32 m_resourceMask = 0;
    QSize m_screenSize;
    xcb_window_t m_windowManagerCheck = XCB_NONE; // of a window manager that runs; none otherwise
    xcb_window_t m_checkNamed = XCB_NONE; // what the root names as the check window
    std::atomic<bool> m_windowManagerGone{false};
    std::shared_ptr<ClientSnapshot> m_rootState; // root properties, windows left empty
    std::vector<xcb_window_t> m_listed; // frontmost first, unique, bounded
    QHash<xcb_window_t, ClientWindow> m_known; // listed windows as last read
    QSet<xcb_window_t> m_dirty; // known windows to read again
    QSet<xcb_window_t> m_unmanaged; // listed, watched, but not (yet) managed client windows
    QSet<xcb_window_t> m_vanished; // listed but gone when read
    QHash<xcb_window_t, std::vector<xcb_window_t>> m_ancestorsOf; // known client: parent first, root left out
    QMultiHash<xcb_window_t, xcb_window_t> m_clientOfAncestor;
    QSet<xcb_window_t> m_watchedAncestors; // those below the root's children, selected by us
    QSet<xcb_window_t> m_rootChildren; // kept from the root's events once read
    bool m_rootChildrenKnown = false;
    QHash<xcb_window_t, int> m_ownMarkWrites; // mark changes of our own still to come as events
    QHash<quint32, xcb_window_t> m_numbered; // every number given or accepted this session; none once retired
    QHash<xcb_window_t, quint32> m_numberOf; // the number of each living window that has one
    QSet<xcb_window_t> m_departed; // numbered, alive, no longer listed: watched for their end
    quint32 m_retiredUpTo = 0; // numbers of gone windows let go of are at most this
    QHash<qint32, ProcessState> m_claims; // the processes the last build credited or refused
    QSet<qint32> m_touchedClaims; // processes whose windows changed since

    std::mutex m_cacheMutex;
    QSet<quint32> m_goneSinceSnapshot; // numbers retired since m_snapshot was made
    std::shared_ptr<const ClientSnapshot> m_snapshot;
    double m_snapshotAt = -1e300;
    std::shared_ptr<const DesktopEntryIndex> m_entries;
    double m_entriesTakenAt = 0;

    std::mutex m_eventMutex; // only one reader of this connection's events at a time

    std::atomic<quint64> m_roundTrips{0};
    std::atomic<quint64> m_imageBytes{0};
    std::atomic<quint64> m_eventsTaken{0};
    std::atomic<quint64> m_mostEventsQueued{0};
};

// Seconds on a monotonic clock.
double monotonicSeconds();

} // namespace tamso::x11
