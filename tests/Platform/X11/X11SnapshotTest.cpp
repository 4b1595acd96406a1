// The window snapshot kept current by events gives exactly what a fresh full read gives, after
// every kind of change other clients and the window manager make between two polls.

#include "support/X11TestSupport.h"

#include <QJsonDocument>

#include <algorithm>
#include <functional>
#include <string>

using namespace tamso;
using namespace tamso::testing;

namespace {

// A change runs in two stages: make acts once, and the condition it returns is then polled against
// fresh reads. The condition outlives the call to make, so it holds window ids by value and only
// the server by reference.
struct Change {
    const char* name;
    // Makes the change; gives the condition a fresh read meets once it has happened.
    std::function<std::function<bool(const QVariantList&)>(XServer&, std::vector<XServer::Client>&)> make;
};

QString titleIn(const QVariantList& list, quint32 window)
{
    // A window that is not listed gives an empty title, so comparing the result with a real title
    // fails for a missing window just as for one with another name.
    const auto entry = entryFor(list, window);
    return entry ? entry->value(WindowListKey::name).toString() : QString();
}

// Where two lists first differ, in words: which entry (by position and number) and which field.
std::string firstDifference(const std::optional<QVariantList>& fed, const std::optional<QVariantList>& fresh)
{
    // The fed list is looked at first, so when both reads failed the message names the fed one.
    if (!fed || !fresh)
        return fed ? "the fresh read failed" : "the fed read failed";
    const auto describe = [](const QVariant& value) -> std::string {
        if (!value.isValid())
            return "(absent)";
        // A nested map has no plain string form and would print as nothing, so it is written as
        // compact JSON.
        if (value.typeId() == QMetaType::QVariantMap)
            return QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact).toStdString();
        return value.toString().toStdString();
    };
    // Runs to the end of the longer list, with an empty map in place of a missing entry. With 2
    // fed and 3 fresh entries, position 2 compares an empty map with the third fresh entry and
    // reports number 0 for the fed side.
    for (qsizetype i = 0; i < std::max(fed->size(), fresh->size()); ++i) {
        const QVariantMap a = i < fed->size() ? fed->at(i).toMap() : QVariantMap();
        const QVariantMap b = i < fresh->size() ? fresh->at(i).toMap() : QVariantMap();
        if (a == b)
            continue;
        // The keys of both maps are joined so that a field present on one side only is found as
        // well; the side without it is then described as absent.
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
    // Reached when the lists are equal. The failure message describes both pairs of lists, and one
    // pair can agree while the other does not.
    return "none";
}

// Returns whether the command ran, not whether its effect has shown. The changes below ignore the
// result, since a command that failed leaves their condition unmet.
bool xdotool(XServer& server, QStringList arguments)
{
    return server.run(QStringLiteral("xdotool"), arguments);
}

} // namespace

class X11Snapshot : public X11Test {
protected:
    std::optional<QVariantList> fresh(WindowListOption option)
    {
        // A new platform for every call has seen no earlier events, so its list owes nothing to a
        // kept snapshot. That makes it the yardstick for the fed one.
        auto platform = makePlatform();
        return platform->windowServer().windowList(option);
    }
};

TEST_F(X11Snapshot, EventFedListsEqualAFreshFullReadAfterEachKindOfChange)
{
    std::vector<XServer::Client> windows;
    for (const char* title : {"First", "Second", "Third"})
        windows.push_back(xterm(QString::fromLatin1(title)));
    auto fed = makePlatform(); // reads afresh on every call, but only what changed
    // The list is dropped, as only the read matters: it gives the snapshot its starting point.
    // Without it, the first comparison would meet a platform that had never read before, and would
    // not test an update.
    fed->windowServer().windowList(WindowListOption::allWindows);

    // The order matters, since every change starts from what the earlier ones left. The first
    // window is renamed and brought to the front before it is closed, and the second is moved
    // before it is minimised.
    const Change
        changes[] =
            {
                {"title",
                 [](XServer& server, std::vector<XServer::Client>& w) -> std::function<bool(const QVariantList&)> {
                     xdotool(server,
                             {QStringLiteral("set_window"), QStringLiteral("--name"), QStringLiteral("Renamed"),
                              QString::number(w[0].window)});
                     const quint32 window = w[0].window;
                     return [window](const QVariantList& list) {
                         return titleIn(list, window) == QLatin1String("Renamed");
                     };
                 }},
                {"move",
                 [](XServer& server, std::vector<XServer::Client>& w) -> std::function<bool(const QVariantList&)> {
                     // The frame is read before the move, and any different frame counts as done.
                     // The condition so does not depend on the window manager placing the window
                     // at exactly 333, 222.
                     const auto before = server.frameOf(w[1].window);
                     xdotool(server,
                             {QStringLiteral("windowmove"), QString::number(w[1].window), QStringLiteral("333"),
                              QStringLiteral("222")});
                     const quint32 window = w[1].window;
                     return [&server, window, before](const QVariantList&) { return server.frameOf(window) != before; };
                 }},
                {"resize",
                 [](XServer& server, std::vector<XServer::Client>& w) -> std::function<bool(const QVariantList&)> {
                     // As with the move, the old size is kept and any other size will do, since
                     // the window need not take exactly 420 by 260.
                     const auto before = server.sizeOf(w[2].window);
                     xdotool(server,
                             {QStringLiteral("windowsize"), QString::number(w[2].window), QStringLiteral("420"),
                              QStringLiteral("260")});
                     const quint32 window = w[2].window;
                     return [&server, window, before](const QVariantList&) { return server.sizeOf(window) != before; };
                 }},
                {"restack",
                 [](XServer& server, std::vector<XServer::Client>& w) -> std::function<bool(const QVariantList&)> {
                     // The first window was started before the other two, so bringing it to
                     // position 0 reorders the list.
                     xdotool(server, {QStringLiteral("windowactivate"), QString::number(w[0].window)});
                     const quint32 window = w[0].window;
                     return [window](const QVariantList& list) { return indexOf(list, window) == 0; };
                 }},
                {"minimise",
                 [](XServer& server, std::vector<XServer::Client>& w) -> std::function<bool(const QVariantList&)> {
                     xdotool(server, {QStringLiteral("windowminimize"), QString::number(w[1].window)});
                     const quint32 window = w[1].window;
                     // The list is ignored and the server asked directly, so the condition does
                     // not rest on how the platform reports a minimised window.
                     return [&server, window](const QVariantList&) { return !server.isViewable(window); };
                 }},
                {"other desktop",
                 [](XServer& server, std::vector<XServer::Client>& w) -> std::function<bool(const QVariantList&)> {
                     // Desktops count from 0, so this sends the window to the second one, away
                     // from the one in view, and it stops being viewable without being minimised.
                     xdotool(
                         server,
                         {QStringLiteral("set_desktop_for_window"), QString::number(w[2].window), QStringLiteral("1")});
                     const quint32 window = w[2].window;
                     return [&server, window](const QVariantList&) { return !server.isViewable(window); };
                 }},
                {"close",
                 [](XServer& server, std::vector<XServer::Client>& w) -> std::function<bool(const QVariantList&)> {
                     const quint32 window = w[0].window;
                     const quint32 number = numberOf(window);
                     // The closed client stays in the vector, so the positions of the others do
                     // not shift.
                     server.stop(w[0].pid);
                     return [number](const QVariantList& list) { return !entryWithNumber(list, number); };
                 }},
                {"new window",
                 [](XServer& server, std::vector<XServer::Client>& w) -> std::function<bool(const QVariantList&)> {
                     const auto client = server.startXterm(QStringLiteral("Newcomer"));
                     // A client that did not start gives a condition that is never met, so the
                     // test fails with the message for a change that did not happen instead of
                     // using an empty client.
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
        // Failing here ends the test at once, because the changes that follow build on this one. A
        // fresh read that fails counts as not yet.
        ASSERT_TRUE(waitUntil([&] {
            now = fresh(WindowListOption::allWindows);
            return now && happened(*now);
        })) << "the change did not happen";
        // Once a fresh read shows the change, so does the snapshot (the window manager may
        // still be settling it, so the two are compared until they agree or time runs out).
        std::optional<QVariantList> fedAll, freshAll, fedOnScreen, freshOnScreen;
        // All four lists are read again in every poll, because a window manager still at work
        // between two reads can make them differ for a moment. The last set stays in the variables
        // outside, where the failure message finds it.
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
    // Newcomer was started through the server and not through xterm(), so its process id has to be
    // added here.
    for (const XServer::Client& client : windows)
        clients.push_back(client.pid);
}
