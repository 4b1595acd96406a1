// The window snapshot kept current by events gives exactly what a fresh full read gives, after
// every kind of change other clients and the window manager make between two polls.

#include "support/X11TestSupport.h"

#include <QJsonDocument>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

using namespace tamso;
using namespace tamso::testing;

namespace {

// One row of the table in the first test. make runs once, performs the change and returns a
// condition that is then polled against fresh lists, so a row can note the state before the change
// and compare with it later. Rows run in order on the same windows, and each starts from what the
// earlier ones left.
struct Change {
    const char* name;
    // Makes the change; gives the condition a fresh read meets once it has happened.
    std::function<std::function<bool(const QVariantList&)>(XServer&, std::vector<XServer::Client>&)> make;
};

// Gives a null string both for a window that is not listed and for an entry without a name, so a
// condition comparing titles is simply not met yet and polling goes on.
QString titleIn(const QVariantList& list, quint32 window)
{
    const auto entry = entryFor(list, window);
    return entry ? entry->value(WindowListKey::name).toString() : QString();
}

// Where two lists first differ, in words: which entry (by position and number) and which field.
std::string firstDifference(const std::optional<QVariantList>& fed, const std::optional<QVariantList>& fresh)
{
    // Reports the fed read first: if both failed, the answer names only that one.
    if (!fed || !fresh)
        return fed ? "the fresh read failed" : "the fed read failed";
    const auto describe = [](const QVariant& value) -> std::string {
        // QVariantMap::value gives an invalid QVariant for a missing key, which is kept apart here
        // from a field that is present but empty.
        if (!value.isValid())
            return "(absent)";
        // QVariant::toString gives an empty string for a map, so nested maps are written as
        // compact JSON to show their content.
        if (value.typeId() == QMetaType::QVariantMap)
            return QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact).toStdString();
        return value.toString().toStdString();
    };
    // Runs to the end of the longer list, with an empty map in place of a missing entry. With 3
    // fed and 4 fresh entries, position 3 compares an empty map with the extra window and reports
    // number 0 for the fed side.
    for (qsizetype i = 0; i < std::max(fed->size(), fresh->size()); ++i) {
        const QVariantMap a = i < fed->size() ? fed->at(i).toMap() : QVariantMap();
        const QVariantMap b = i < fresh->size() ? fresh->at(i).toMap() : QVariantMap();
        if (a == b)
            continue;
        // Takes the keys of both sides, so a field that only one of them has is found too.
        QStringList keys = a.keys() + b.keys();
        keys.removeDuplicates();
        for (const QString& key : keys) {
            if (a.value(key) == b.value(key))
                continue;
            return "entry " + std::to_string(i) + " (number " + std::to_string(a.value(WindowListKey::number).toUInt())
                + " fed, " + std::to_string(b.value(WindowListKey::number).toUInt()) + " fresh): " + key.toStdString()
                + " is " + describe(a.value(key)) + " fed, " + describe(b.value(key)) + " fresh";
        }
    }
    return "none";
}

bool xdotool(XServer& server, QStringList arguments)
{
    return server.run(QStringLiteral("xdotool"), arguments);
}

} // namespace

class X11Snapshot : public X11Test {
protected:
    // Builds a new platform for each call, so nothing kept from events or earlier reads can enter
    // the list that serves as the measure.
    std::optional<QVariantList> fresh(WindowListOption option)
    {
        auto platform = makePlatform();
        return platform->windowServer().windowList(option);
    }
};

TEST_F(X11Snapshot, EventFedListsEqualAFreshFullReadAfterEachKindOfChange)
{
    std::vector<XServer::Client> windows;
    // The rows below address these windows by position, 0 to 2, so their number and order matter.
    for (const char* title : {"First", "Second", "Third"})
        windows.push_back(xterm(QString::fromLatin1(title)));
    auto fed = makePlatform(); // reads afresh on every call, but only what changed
    // Fills the snapshot before the first change. Without this read, the first comparison would
    // set a first full read against another one and say nothing about events.
    fed->windowServer().windowList(WindowListOption::allWindows);

    const Change
        changes[] =
            {
                {"title",
                 [](XServer& server, std::vector<XServer::Client>& w) -> std::function<bool(const QVariantList&)> {
                     xdotool(server,
                             {QStringLiteral("set_window"), QStringLiteral("--name"), QStringLiteral("Renamed"),
                              QString::number(w[0].window)});
                     // The condition outlives this call, so it carries its own copy of the id.
                     const quint32 window = w[0].window;
                     return [window](const QVariantList& list) {
                         return titleIn(list, window) == QLatin1String("Renamed");
                     };
                 }},
                {"move",
                 [](XServer& server, std::vector<XServer::Client>& w) -> std::function<bool(const QVariantList&)> {
                     // Noted before the request goes out. The condition asks for any other frame,
                     // not for exactly 333,222, since a window manager may shift a window to fit
                     // its decorations.
                     const auto before = server.frameOf(w[1].window);
                     xdotool(server,
                             {QStringLiteral("windowmove"), QString::number(w[1].window), QStringLiteral("333"),
                              QStringLiteral("222")});
                     const quint32 window = w[1].window;
                     return [&server, window, before](const QVariantList&) { return server.frameOf(window) != before; };
                 }},
                {"resize",
                 [](XServer& server, std::vector<XServer::Client>& w) -> std::function<bool(const QVariantList&)> {
                     // As with the move, any other size will do: a terminal may be rounded to
                     // whole character cells and so miss 420 by 260.
                     const auto before = server.sizeOf(w[2].window);
                     xdotool(server,
                             {QStringLiteral("windowsize"), QString::number(w[2].window), QStringLiteral("420"),
                              QStringLiteral("260")});
                     const quint32 window = w[2].window;
                     return [&server, window, before](const QVariantList&) { return server.sizeOf(window) != before; };
                 }},
                {"restack",
                 [](XServer& server, std::vector<XServer::Client>& w) -> std::function<bool(const QVariantList&)> {
                     xdotool(server, {QStringLiteral("windowactivate"), QString::number(w[0].window)});
                     const quint32 window = w[0].window;
                     // Activating brings the window to the front, and the front is position 0 of
                     // the list.
                     return [window](const QVariantList& list) { return indexOf(list, window) == 0; };
                 }},
                {"minimise",
                 [](XServer& server, std::vector<XServer::Client>& w) -> std::function<bool(const QVariantList&)> {
                     xdotool(server, {QStringLiteral("windowminimize"), QString::number(w[1].window)});
                     const quint32 window = w[1].window;
                     // Asks the server instead of the list, so the wait does not depend on how a
                     // list shows a minimised window.
                     return [&server, window](const QVariantList&) { return !server.isViewable(window); };
                 }},
                {"other desktop",
                 [](XServer& server, std::vector<XServer::Client>& w) -> std::function<bool(const QVariantList&)> {
                     // Desktops are counted from 0, so 1 is the second one.
                     xdotool(
                         server,
                         {QStringLiteral("set_desktop_for_window"), QString::number(w[2].window), QStringLiteral("1")});
                     const quint32 window = w[2].window;
                     return [&server, window](const QVariantList&) { return !server.isViewable(window); };
                 }},
                {"close",
                 [](XServer& server, std::vector<XServer::Client>& w) -> std::function<bool(const QVariantList&)> {
                     const quint32 window = w[0].window;
                     // Must be read before the client stops, because the number is a property of
                     // the window and goes with it. Read afterwards it would be 0, which
                     // entryWithNumber never finds, and the condition would hold at once.
                     const quint32 number = numberOf(window);
                     server.stop(w[0].pid);
                     return [number](const QVariantList& list) { return !entryWithNumber(list, number); };
                 }},
                {"new window",
                 [](XServer& server, std::vector<XServer::Client>& w) -> std::function<bool(const QVariantList&)> {
                     const auto client = server.startXterm(QStringLiteral("Newcomer"));
                     // A condition that never holds turns a failed start into the message that the
                     // change did not happen, without touching the empty client.
                     if (!client)
                         return [](const QVariantList&) { return false; };
                     w.push_back(*client);
                     const quint32 window = client->window;
                     return [window](const QVariantList& list) {
                         return titleIn(list, window) == QLatin1String("Newcomer");
                     };
                 }},
            };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        const auto happened = change.make(*server, windows);
        std::optional<QVariantList> now;
        // Waits on fresh reads alone; comparing earlier could find both lists equal simply because
        // neither shows the change yet.
        ASSERT_TRUE(waitUntil([&] {
            now = fresh(WindowListOption::allWindows);
            return now && happened(*now);
        })) << "the change did not happen";
        // Once a fresh read shows the change, so does the snapshot (the window manager may
        // still be settling it, so the two are compared until they agree or time runs out).
        std::optional<QVariantList> fedAll, freshAll, fedOnScreen, freshOnScreen;
        // Each round reads all four lists again, so a window that changes between two reads costs
        // one more round, not the test.
        EXPECT_TRUE(waitUntil(
            [&] {
                fedAll = fed->windowServer().windowList(WindowListOption::allWindows);
                fedOnScreen = fed->windowServer().windowList(WindowListOption::onScreenOnly);
                freshAll = fresh(WindowListOption::allWindows);
                freshOnScreen = fresh(WindowListOption::onScreenOnly);
                return fedAll == freshAll && fedOnScreen == freshOnScreen;
            },
            3000))
            << "fed " << fedAll->size() << " windows, " << fedOnScreen->size() << " on screen; fresh "
            << freshAll->size() << ", " << freshOnScreen->size() << "; all windows differ at "
            << firstDifference(fedAll, freshAll) << "; on screen at " << firstDifference(fedOnScreen, freshOnScreen);
    }
    // The newcomer was started on the server directly, not through xterm(), so its pid has to be
    // added here for TearDown to stop it.
    for (const XServer::Client& client : windows)
        clients.push_back(client.pid);
}

TEST_F(X11Snapshot, EventsFloodingInWhileAReadWaitsAreFoldedAsTheyComeNotHeld)
{
    const auto kept = xterm(QStringLiteral("Kept"));
    auto platform = makePlatform();
    ASSERT_TRUE(entryFor(platform->windowServer().windowList(WindowListOption::allWindows), kept.window));

    // A client that holds the server and, meanwhile, moves a window of its own over and over:
    // each move reaches the platform as an event (it watches the root's children), while the
    // platform's next read waits for the server to let it by.
    xcb_connection_t* hostile = xcb_connect(server->display().toLocal8Bit().constData(), nullptr);
    // xcb_connect returns a connection object even when it fails, so the error has to be asked
    // for.
    ASSERT_FALSE(xcb_connection_has_error(hostile));
    // A round trip: the server handles one connection's requests in order, so the reply shows that
    // everything sent before it was processed. The reply is allocated by xcb and freed by the
    // caller.
    const auto sync = [hostile] {
        std::free(xcb_get_input_focus_reply(hostile, xcb_get_input_focus(hostile), nullptr));
    };
    const xcb_window_t window = xcb_generate_id(hostile);
    // Keeps the window manager out of it. Without this flag the moves could be redirected to the
    // window manager as requests, and it cannot act on them while the server is grabbed.
    const quint32 overrideRedirect = 1;
    xcb_create_window(hostile, XCB_COPY_FROM_PARENT, window, server->root(), 0, 0, 40, 40, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT, &overrideRedirect);
    xcb_map_window(hostile, window);
    xcb_grab_server(hostile);
    // The grab must be in force before the thread starts, or its read could finish ahead of the
    // flood.
    sync();
    // Counters are read before the thread starts and again after it is joined, so this thread
    // never reads them while the poll is running.
    const X11Counters before = platform->counters();
    std::optional<QVariantList> during;
    std::thread poll([&] { during = platform->windowServer().windowList(WindowListOption::allWindows); });
    constexpr quint64 moves = 100000;
    for (quint64 i = 0; i < moves; ++i) {
        // Alternates between 20 and 10. The window starts at 0, so every request really changes
        // its position; a request that changes nothing produces no event.
        const quint32 x = i % 2 ? 10 : 20;
        xcb_configure_window(hostile, window, XCB_CONFIG_WINDOW_X, &x);
    }
    // Makes sure all the moves were carried out while the grab still stood.
    sync();
    xcb_ungrab_server(hostile);
    // The ungrab only sits in the connection's buffer until it is flushed; without this the poll
    // would stay blocked and the join below would not return.
    xcb_flush(hostile);
    poll.join();
    const X11Counters after = platform->counters();
    xcb_disconnect(hostile);

    RecordProperty("eventsTaken", std::to_string(after.eventsTaken - before.eventsTaken));
    RecordProperty("mostEventsQueued", std::to_string(after.mostEventsQueued));
    // At least, not exactly: other events may be counted along with the moves.
    EXPECT_GE(after.eventsTaken - before.eventsTaken, moves) << "the flood did not reach the platform";
    // Folded a socket's read at a time: what is held at once stays a few hundred events at most.
    EXPECT_LT(after.mostEventsQueued, 1000u);
    // The read that waited through the flood must still be right. A failed read becomes an empty
    // list here, which gives a null title and fails the comparison.
    EXPECT_EQ(titleIn(during.value_or(QVariantList{}), kept.window), QLatin1String("Kept"));
}
