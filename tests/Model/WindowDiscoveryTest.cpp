/*
 * Pins which entries of a window list become window items and what state each item takes from its
 * application's Accessibility windows. A test fills three fakes (window list, Accessibility,
 * workspace), runs the static visibleWindows over them and asserts on the returned list. An entry
 * first has to pass checks on its own fields and its application; then, with trust, it is paired
 * with the element the platform names for it, or else by title and then by frame. Several tests
 * also assert on the calls the fakes recorded, so the number and order of queries are pinned too.
 */
#include "Model/WindowDiscovery.h"
#include "Platform/Fake/FakePlatform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace tamso {
namespace {

// Passed to discovery as the caller's own process, whose windows are dropped. It must differ from
// appPid, or the default entries would all vanish.
constexpr qint32 ownPid = 4242;
constexpr qint32 appPid = 100;

// GoogleTest builds a new fixture for each test and each parameter, so changes to the fakes do not
// reach the next one.
class WindowDiscoveryTest : public ::testing::Test {
protected:
    // Default entries belong to this application. Without a regular application behind its process
    // id an entry is dropped, as the noRunningApplication case shows.
    void SetUp() override
    {
        workspace.addApplication(appPid, ActivationPolicy::regular, QStringLiteral("org.example.editor"));
    }

    // Runs a whole discovery over the present state of the fakes, so a test can change them and
    // call it again.
    QList<WindowItem> discover()
    {
        return WindowDiscovery::visibleWindows(ownPid, windowServer, accessibility, workspace);
    }

    // The default bounds equal the frame (10, 20, 800, 600) that many tests give their elements,
    // so such an element matches by frame unless the test moves one of the two.
    static QVariantMap entry(quint32 number, const QString& title, QRectF bounds = QRectF(10, 20, 800, 600),
                             qint32 pid = appPid)
    {
        return FakeWindowServer::entry(number, pid, QStringLiteral("Editor"), title, bounds);
    }

    // Returns the element's id, which keys both the elements map and the values of windowElements.
    // A title of nullopt leaves the frame as the one way to match. A test that needs a missing
    // position, size or minimised state has to call the fake directly.
    quint64 addElement(QRectF frame, std::optional<QString> title, bool minimized = false,
                       std::optional<QString> document = std::nullopt, qint32 pid = appPid)
    {
        return accessibility.addElement(
            pid, {frame.topLeft(), frame.size(), minimized, std::move(title), std::move(document)});
    }

    FakeWindowServer windowServer;
    FakeAccessibility accessibility;
    FakeWorkspace workspace;
};

TEST_F(WindowDiscoveryTest, KeptEntryTakesEveryFieldFromTheWindowListAndApplication)
{
    // Without trust no matching takes place, so what the item holds can come from the window list
    // and the workspace alone.
    accessibility.trusted = false;
    // The negative, fractional x and the blanks around the title show that neither bounds nor
    // title is rounded or cleaned on the way.
    windowServer.addWindow(entry(7, QStringLiteral("  Draft \n"), QRectF(-30.5, 40, 900, 700)), true);
    // The flag tells whether the entry is on screen. One that is not is still returned, with
    // isOnScreen false.
    windowServer.addWindow(entry(8, QStringLiteral("Hidden")), false);

    const QList<WindowItem> windows = discover();
    ASSERT_EQ(windows.size(), 2);
    const WindowItem& first = windows[0];
    EXPECT_EQ(first.id, 7u);
    EXPECT_EQ(first.ownerName, QStringLiteral("Editor"));
    EXPECT_EQ(first.bundleIdentifier, QStringLiteral("org.example.editor"));
    EXPECT_EQ(first.title, QStringLiteral("  Draft \n")); // untrimmed
    EXPECT_EQ(first.processIdentifier, appPid);
    EXPECT_EQ(first.bounds, QRectF(-30.5, 40, 900, 700));
    EXPECT_TRUE(first.isOnScreen);
    EXPECT_FALSE(first.isMinimized);
    EXPECT_FALSE(first.accessibilityDocument);
    EXPECT_FALSE(first.goalID);
    EXPECT_EQ(windows[1].id, 8u);
    EXPECT_FALSE(windows[1].isOnScreen);
}

// One entry, changed by the case, with Accessibility trusted: a dropped entry must cause no
// Accessibility traffic, because every test of the window list comes first.
struct EntryCase {
    // Becomes the last part of the test's name, so it must be unique in the table and use only
    // letters, digits and underscores.
    const char* name;
    // Runs before the entry joins the window list, and may edit the entry, the workspace or both.
    std::function<void(QVariantMap&, FakeWorkspace&)> change;
    // Optional fields are lenient: a missing or non-numeric layer and a missing alpha keep the
    // entry. A missing number, owner name or width drops it.
    bool kept;
};

// toMap() gives a copy, so the edited bounds have to be inserted again. The QVariant parameter
// lets a case store text, NaN or infinity as a bound.
void setBound(QVariantMap& entry, const QString& key, const QVariant& value)
{
    QVariantMap bounds = entry.value(WindowListKey::bounds).toMap();
    bounds.insert(key, value);
    entry.insert(WindowListKey::bounds, bounds);
}

// Limits are tested from both sides. A width of -300 passes the minimum of 80 because its
// magnitude counts. A window number must be a whole number in unsigned 32-bit range: 4294967295 is
// kept and 4294967296 dropped, 9.0 is kept and 9.5 dropped, and the text "9" or a Boolean is not
// converted. For the process id, 1 << 31 is 2147483648, one more than a signed 32-bit value can
// hold.
const EntryCase entryCases[] = {
    {"wellFormed", [](QVariantMap&, FakeWorkspace&) {}, true},
    {"exactlyMinimumSize",
     [](QVariantMap& e, FakeWorkspace&) {
         // Both sides sit on their limits together, so the minimum of 80 by 50 is inclusive.
         setBound(e, BoundsKey::width, 80.0);
         setBound(e, BoundsKey::height, 50.0);
     },
     true},
    {"tooNarrow",
     [](QVariantMap& e, FakeWorkspace&) {
         // The height stays well above 50, so the width of 79.9 alone must drop the entry.
         setBound(e, BoundsKey::width, 79.9);
         setBound(e, BoundsKey::height, 200.0);
     },
     false},
    {"tooLow",
     [](QVariantMap& e, FakeWorkspace&) {
         // The reverse of the case before: the width is ample and the height misses its limit by
         // 0.1.
         setBound(e, BoundsKey::width, 200.0);
         setBound(e, BoundsKey::height, 49.9);
     },
     false},
    {"negativeWidthCountsBySize", [](QVariantMap& e, FakeWorkspace&) { setBound(e, BoundsKey::width, -300.0); }, true},
    {"layer3", [](QVariantMap& e, FakeWorkspace&) { e.insert(WindowListKey::layer, 3); }, false},
    {"noLayer", [](QVariantMap& e, FakeWorkspace&) { e.remove(WindowListKey::layer); }, true},
    {"layerNotANumber", [](QVariantMap& e, FakeWorkspace&) { e.insert(WindowListKey::layer, QStringLiteral("3")); },
     true},
    {"alpha0", [](QVariantMap& e, FakeWorkspace&) { e.insert(WindowListKey::alpha, 0.0); }, false},
    {"alphaHalf", [](QVariantMap& e, FakeWorkspace&) { e.insert(WindowListKey::alpha, 0.5); }, true},
    {"noAlpha", [](QVariantMap& e, FakeWorkspace&) { e.remove(WindowListKey::alpha); }, true},
    {"accessoryApplication",
     [](QVariantMap&, FakeWorkspace& w) { w.addApplication(appPid, ActivationPolicy::accessory); }, false},
    {"backgroundApplication",
     [](QVariantMap&, FakeWorkspace& w) { w.addApplication(appPid, ActivationPolicy::prohibited); }, false},
    {"noRunningApplication", [](QVariantMap&, FakeWorkspace& w) { w.applications.clear(); }, false},
    {"ownProcess",
     [](QVariantMap& e, FakeWorkspace& w) {
         // The process is registered as a running application too, so the entry cannot be dropped
         // for want of one; being the caller's own is what decides.
         e.insert(WindowListKey::ownerPID, ownPid);
         w.addApplication(ownPid);
     },
     false},
    {"numberAsLongLong", [](QVariantMap& e, FakeWorkspace&) { e.insert(WindowListKey::number, qlonglong(9)); }, true},
    {"numberAsWholeDouble", [](QVariantMap& e, FakeWorkspace&) { e.insert(WindowListKey::number, 9.0); }, true},
    {"numberLargestUnsigned32",
     [](QVariantMap& e, FakeWorkspace&) { e.insert(WindowListKey::number, qulonglong(4294967295u)); }, true},
    {"numberPastUnsigned32",
     [](QVariantMap& e, FakeWorkspace&) { e.insert(WindowListKey::number, qlonglong(4294967296LL)); }, false},
    {"numberNegative", [](QVariantMap& e, FakeWorkspace&) { e.insert(WindowListKey::number, -1); }, false},
    {"numberWithFraction", [](QVariantMap& e, FakeWorkspace&) { e.insert(WindowListKey::number, 9.5); }, false},
    {"numberAsText", [](QVariantMap& e, FakeWorkspace&) { e.insert(WindowListKey::number, QStringLiteral("9")); },
     false},
    {"numberAsBoolean", [](QVariantMap& e, FakeWorkspace&) { e.insert(WindowListKey::number, true); }, false},
    {"noNumber", [](QVariantMap& e, FakeWorkspace&) { e.remove(WindowListKey::number); }, false},
    {"pidAsUnsigned", [](QVariantMap& e, FakeWorkspace&) { e.insert(WindowListKey::ownerPID, uint(appPid)); }, true},
    {"pidPastSigned32", [](QVariantMap& e, FakeWorkspace&) { e.insert(WindowListKey::ownerPID, qlonglong(1) << 31); },
     false},
    {"pidAsText", [](QVariantMap& e, FakeWorkspace&) { e.insert(WindowListKey::ownerPID, QStringLiteral("100")); },
     false},
    {"ownerNameNotText", [](QVariantMap& e, FakeWorkspace&) { e.insert(WindowListKey::ownerName, 5); }, false},
    {"noOwnerName", [](QVariantMap& e, FakeWorkspace&) { e.remove(WindowListKey::ownerName); }, false},
    {"boundsNotAMap",
     [](QVariantMap& e, FakeWorkspace&) { e.insert(WindowListKey::bounds, QStringLiteral("0 0 800 600")); }, false},
    {"boundsWithoutWidth",
     [](QVariantMap& e, FakeWorkspace&) {
         // setBound can add or replace a key but not take one away, so this case edits its own
         // copy of the map and puts it back.
         QVariantMap b = e.value(WindowListKey::bounds).toMap();
         b.remove(BoundsKey::width);
         e.insert(WindowListKey::bounds, b);
     },
     false},
    {"boundsWidthAsText", [](QVariantMap& e, FakeWorkspace&) { setBound(e, BoundsKey::width, QStringLiteral("800")); },
     false},
    {"boundsNaN", [](QVariantMap& e, FakeWorkspace&) { setBound(e, BoundsKey::height, std::nan("")); }, false},
    {"boundsInfinite",
     [](QVariantMap& e, FakeWorkspace&) { setBound(e, BoundsKey::x, std::numeric_limits<double>::infinity()); }, false},
    {"boundsAsIntegers",
     [](QVariantMap& e, FakeWorkspace&) {
         // Integer values must be accepted as bounds as well as doubles.
         e.insert(WindowListKey::bounds,
                  QVariantMap{{BoundsKey::x, 0}, {BoundsKey::y, 0}, {BoundsKey::width, 640}, {BoundsKey::height, 480}});
     },
     true},
};

// Joins the fixture's fakes with the table, so every case starts from the same registered
// application.
class EntryTest : public WindowDiscoveryTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(EntryTest, ListChecksDecideBeforeAccessibilityIsAsked)
{
    // The application reports a window that matches the entry, so trust never drops a kept one.
    QVariantMap e = entry(9, QStringLiteral("Notes"));
    // Has to come before addWindow, so that the list receives the changed entry.
    GetParam().change(e, workspace);
    windowServer.addWindow(e);
    // The title keeps the cases with other bounds. The 80 by 50 entry, for example, is far from
    // this 800 by 600 frame and is kept because both titles are "Notes".
    addElement(QRectF(10, 20, 800, 600), QStringLiteral("Notes"));

    const QList<WindowItem> windows = discover();
    EXPECT_EQ(windows.size(), GetParam().kept ? 1 : 0);
    // A kept entry must be matched, which reads the application's windows, so silence can be
    // demanded of dropped entries only.
    if (!GetParam().kept) {
        EXPECT_TRUE(accessibility.calls.isEmpty()) << accessibility.calls.join(QStringLiteral(", ")).toStdString();
    }
}

// Without the name generator the cases would be numbered, and a failure would not tell which rule
// broke.
INSTANTIATE_TEST_SUITE_P(Entries, EntryTest, ::testing::ValuesIn(entryCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowDiscoveryTest, MissingOrMalformedListsGiveEmptyOrDefaultResults)
{
    // A list that is not there at all gives an empty result rather than an error.
    windowServer.allWindows = std::nullopt;
    EXPECT_TRUE(discover().isEmpty());

    // Elements that are not entries are skipped; the rest of the list still counts.
    windowServer.allWindows = QVariantList{QStringLiteral("junk"), entry(3, QStringLiteral("A")), QVariant(), 12};
    // Losing the on-screen list costs no entries: they are returned and count as off screen.
    windowServer.onScreenWindows = std::nullopt;
    QList<WindowItem> windows = discover();
    ASSERT_EQ(windows.size(), 1);
    EXPECT_FALSE(windows[0].isOnScreen);

    // On-screen entries without a usable number are skipped.
    QVariantMap badNumber = entry(3, QStringLiteral("A"));
    // The text "3" would equal the entry's number if it were converted. The window staying off
    // screen shows that it is not.
    badNumber.insert(WindowListKey::number, QStringLiteral("3"));
    windowServer.onScreenWindows = QVariantList{badNumber, QStringLiteral("junk")};
    windows = discover();
    ASSERT_EQ(windows.size(), 1);
    EXPECT_FALSE(windows[0].isOnScreen);
}

TEST_F(WindowDiscoveryTest, TitleDefaultsToEmptyAndOrderAndDuplicatesAreKept)
{
    accessibility.trusted = false;
    QVariantMap untitled = entry(5, QString());
    // The key is removed outright, which differs from a title that is present but empty.
    untitled.remove(WindowListKey::name);
    QVariantMap numericTitle = entry(6, QString());
    // A title that is not text must give an empty title, not "42".
    numericTitle.insert(WindowListKey::name, 42);
    windowServer.addWindow(entry(9, QStringLiteral("B")));
    windowServer.addWindow(untitled);
    windowServer.addWindow(numericTitle);
    // The same entry as the first once more. Discovery does not merge equal window numbers, so
    // callers can meet an id twice.
    windowServer.addWindow(entry(9, QStringLiteral("B")));

    const QList<WindowItem> windows = discover();
    ASSERT_EQ(windows.size(), 4);
    EXPECT_EQ(windows[0].id, 9u);
    EXPECT_EQ(windows[1].title, QString());
    EXPECT_EQ(windows[2].title, QString());
    EXPECT_EQ(windows[3].id, 9u);
    // A second run over unchanged fakes must give an equal list, order included.
    EXPECT_EQ(discover(), windows);
}

// --- matching against the application's Accessibility windows

TEST_F(WindowDiscoveryTest, TwoFrameMatchesAndNoTitleMatchDropTheEntry)
{
    windowServer.addWindow(entry(1, QStringLiteral("Report")));
    // This frame is off by 2 points in x and y, and the next by 5 in width. Both lie within the
    // tolerance of 8, so the frame cannot choose between them, and neither title contains
    // "Report".
    addElement(QRectF(12, 22, 800, 600), QStringLiteral("Other"));
    addElement(QRectF(10, 20, 805, 600), QStringLiteral("Another"));
    EXPECT_TRUE(discover().isEmpty());
}

TEST_F(WindowDiscoveryTest, LookAlikesAreEachKeptWhenThePlatformNamesTheirOwnElements)
{
    // Two windows of one application with one title and one frame: each entry takes the state
    // of the element that is its own window, and neither is dropped for resembling the other.
    windowServer.addWindow(entry(1, QStringLiteral("Report")));
    windowServer.addWindow(entry(2, QStringLiteral("Report")));
    // The elements differ just in minimised state and document, which is how the assertions tell
    // which one an entry was given.
    const quint64 first = addElement(QRectF(10, 20, 800, 600), QStringLiteral("Report"), true);
    const quint64 second = addElement(QRectF(10, 20, 800, 600), QStringLiteral("Report"), false, QStringLiteral("/b"));
    // Maps a window number to its element. This pairing is used ahead of title and frame, which
    // could not separate these two.
    accessibility.windowElements.insert(1, first);
    accessibility.windowElements.insert(2, second);

    const QList<WindowItem> windows = discover();
    ASSERT_EQ(windows.size(), 2);
    EXPECT_EQ(windows[0].id, 1u);
    EXPECT_TRUE(windows[0].isMinimized);
    EXPECT_EQ(windows[1].id, 2u);
    EXPECT_FALSE(windows[1].isMinimized);
    EXPECT_EQ(windows[1].accessibilityDocument, QStringLiteral("/b"));

    // An element too small to count is no match: the rules decide, and the look-alike is ambiguous.
    accessibility.elements[first].size = QSizeF(40, 40);
    // Entry 1 loses its named element, which is now below 80 by 50, and falls back to the rules;
    // entry 2 still has its own. Both end up with the second element, so one element may serve two
    // entries.
    EXPECT_EQ(discover().size(), 2); // one element left: it matches both by title
    // Entry 2 now has no named element. Once the first element has its size back, two titles and
    // two frames match, so entry 2 is dropped. The first element counts as a candidate although it
    // is named for entry 1.
    accessibility.windowElements.remove(2);
    accessibility.elements[first].size = QSizeF(800, 600);
    const QList<WindowItem> withoutSecond = discover();
    ASSERT_EQ(withoutSecond.size(), 1);
    EXPECT_EQ(withoutSecond[0].id, 1u);
}

TEST_F(WindowDiscoveryTest, OneTitleMatchWinsOverSeveralFrameMatches)
{
    // The blanks are trimmed before titles are compared, though the item itself keeps its title
    // untrimmed.
    windowServer.addWindow(entry(1, QStringLiteral(" Report ")));
    // Both elements have the entry's frame, so the frame alone would be ambiguous and the entry
    // would be dropped.
    addElement(QRectF(10, 20, 800, 600), QStringLiteral("Other"), false, QStringLiteral("/tmp/other"));
    // The title has to contain the entry's, not equal it: "Report" is found inside "Quarterly
    // Report.txt". The document then proves that this element was chosen.
    addElement(QRectF(10, 20, 800, 600), QStringLiteral("\tQuarterly Report.txt\n"), true,
               QStringLiteral("/tmp/report"));

    const QList<WindowItem> windows = discover();
    ASSERT_EQ(windows.size(), 1);
    EXPECT_TRUE(windows[0].isMinimized);
    EXPECT_EQ(windows[0].accessibilityDocument, QStringLiteral("/tmp/report"));
}

TEST_F(WindowDiscoveryTest, AmbiguousTitlesFallBackToTheOneFrameMatch)
{
    windowServer.addWindow(entry(1, QStringLiteral("Report")));
    // All three titles contain "Report", so the title gives three matches and decides nothing. The
    // second element alone has the entry's frame; the others are 490 points further right and 480
    // lower.
    addElement(QRectF(500, 500, 800, 600), QStringLiteral("Report 1"), false, QStringLiteral("/far"));
    addElement(QRectF(10, 20, 800, 600), QStringLiteral("Report 2"), false, QStringLiteral("/near"));
    addElement(QRectF(500, 500, 800, 600), QStringLiteral("Report 3"), false, QStringLiteral("/far"));

    const QList<WindowItem> windows = discover();
    ASSERT_EQ(windows.size(), 1);
    EXPECT_EQ(windows[0].accessibilityDocument, QStringLiteral("/near"));
}

TEST_F(WindowDiscoveryTest, TitleMatchIsCaseSensitive)
{
    windowServer.addWindow(entry(1, QStringLiteral("Report")));
    // The frame is far from the entry's, so it cannot rescue the entry and the title has to
    // decide.
    addElement(QRectF(500, 500, 800, 600), QStringLiteral("report"));
    EXPECT_TRUE(discover().isEmpty());
}

TEST_F(WindowDiscoveryTest, BlankTitleLeavesTheDecisionToTheFrame)
{
    // Far away with a title: a blank list title must not count as contained in it.
    windowServer.addWindow(entry(1, QStringLiteral("  \n")));
    addElement(QRectF(500, 500, 800, 600), QStringLiteral("Anything"));
    // Every string contains the empty string, so a trimmed blank title would match "Anything" if
    // blank titles were not left out of the title test.
    EXPECT_TRUE(discover().isEmpty());

    // Now one of the two elements has the entry's frame, and that single frame match is enough to
    // keep the entry.
    addElement(QRectF(10, 20, 800, 600), QStringLiteral("Else"), false, QStringLiteral("/near"));
    const QList<WindowItem> windows = discover();
    ASSERT_EQ(windows.size(), 1);
    EXPECT_EQ(windows[0].accessibilityDocument, QStringLiteral("/near"));
}

TEST_F(WindowDiscoveryTest, FramesMatchWithinEightPointsInclusive)
{
    // The entry's frame is (10, 20, 800, 600). The first two cases are off by exactly 8 in all
    // four values, with signs +8, -8, +8, -8 and then the reverse, and still match, so each value
    // is measured on its own. The last two exceed 8 by 0.01 in a single value, x 18.01 or height
    // 608.01, and that drops the entry.
    const struct {
        QRectF frame;
        bool kept;
    } cases[] = {
        {QRectF(18, 12, 808, 592), true},
        {QRectF(2, 28, 792, 608), true},
        {QRectF(18.01, 20, 800, 600), false},
        {QRectF(10, 20, 800, 608.01), false},
    };
    for (const auto& c : cases) {
        // A new fake for each case, so that the element of an earlier frame cannot match in a
        // later one.
        FakeAccessibility fresh;
        // No title is given, which leaves the decision to the frame.
        fresh.addElement(appPid, {c.frame.topLeft(), c.frame.size(), false, std::nullopt, std::nullopt});
        // Replaces the list instead of adding to it, so each pass sees one entry.
        windowServer.allWindows = QVariantList{entry(1, QStringLiteral("Untitled"))};
        const auto windows = WindowDiscovery::visibleWindows(ownPid, windowServer, fresh, workspace);
        EXPECT_EQ(windows.size(), c.kept ? 1 : 0) << c.frame.x() << " " << c.frame.height();
    }
}

TEST_F(WindowDiscoveryTest, ApplicationWithoutUsableAccessibilityWindowsKeepsItsEntries)
{
    // With no usable element there is nothing to compare an entry with, so it is kept. That
    // differs from an application that has usable elements of which none matches: there the entry
    // is dropped.
    workspace.addApplication(200);
    workspace.addApplication(300);
    windowServer.addWindow(entry(1, QStringLiteral("Read fails"))); // no windows entry
    windowServer.addWindow(entry(2, QStringLiteral("Empty"), QRectF(0, 0, 800, 600), 200));
    // This read succeeds and finds no windows, while the one for appPid fails because nothing was
    // registered for it.
    accessibility.windowsByProcess.insert(200, {});
    windowServer.addWindow(entry(3, QStringLiteral("Small only"), QRectF(0, 0, 800, 600), 300));
    // At 79 points wide the element misses the minimum of 80 and is discarded before matching, so
    // even its equal title gives the entry no state.
    accessibility.addElement(300, {QPointF(0, 0), QSizeF(79, 600), false, QStringLiteral("Small only"), std::nullopt});

    const QList<WindowItem> windows = discover();
    ASSERT_EQ(windows.size(), 3);
    for (const WindowItem& window : windows) {
        EXPECT_FALSE(window.isMinimized);
        EXPECT_FALSE(window.accessibilityDocument);
    }
}

TEST_F(WindowDiscoveryTest, MinimisedWindowIsKeptOffScreenAndMinimised)
{
    // On-screen state comes from the window list and minimised state from the matched element, so
    // an entry that is off screen must still go through matching.
    windowServer.addWindow(entry(1, QStringLiteral("Letter")), false);
    addElement(QRectF(10, 20, 800, 600), QStringLiteral("Letter"), true, QStringLiteral("/home/letter.odt"));

    const QList<WindowItem> windows = discover();
    ASSERT_EQ(windows.size(), 1);
    EXPECT_FALSE(windows[0].isOnScreen);
    EXPECT_TRUE(windows[0].isMinimized);
    EXPECT_EQ(windows[0].accessibilityDocument, QStringLiteral("/home/letter.odt"));
    EXPECT_EQ(windows[0].bounds, QRectF(10, 20, 800, 600));
}

TEST_F(WindowDiscoveryTest, WithoutTrustEveryPassingEntryIsKeptAndAccessibilityIsNotAsked)
{
    accessibility.trusted = false;
    windowServer.addWindow(entry(1, QStringLiteral("Report")));
    // Neither title nor frame matches, so with trust the entry would be dropped. Its minimised
    // state must not reach the item either.
    addElement(QRectF(500, 500, 800, 600), QStringLiteral("Unrelated"), true);

    const QList<WindowItem> windows = discover();
    ASSERT_EQ(windows.size(), 1);
    EXPECT_FALSE(windows[0].isMinimized);
    EXPECT_TRUE(accessibility.calls.isEmpty());
}

TEST_F(WindowDiscoveryTest, EachProcessIsAskedAtMostOncePerCall)
{
    workspace.addApplication(200);
    for (quint32 n = 1; n <= 3; ++n)
        windowServer.addWindow(entry(n, QStringLiteral("Doc %1").arg(n)));
    // Nothing is registered for process 200, so its windows cannot be read. The count of one below
    // shows that a failed read is remembered for the second entry as well.
    windowServer.addWindow(entry(4, QStringLiteral("Other 4"), QRectF(0, 0, 800, 600), 200));
    windowServer.addWindow(entry(5, QStringLiteral("Other 5"), QRectF(0, 0, 800, 600), 200));
    for (quint32 n = 1; n <= 3; ++n)
        addElement(QRectF(10, 20, 800, 600), QStringLiteral("Doc %1").arg(n));

    EXPECT_EQ(discover().size(), 5);
    EXPECT_EQ(accessibility.windowReads.value(appPid), 1);
    EXPECT_EQ(accessibility.windowReads.value(200), 1);

    // Nothing is remembered between calls.
    discover();
    // The count goes on from the first call, so 2 means one new read.
    EXPECT_EQ(accessibility.windowReads.value(appPid), 2);
}

TEST_F(WindowDiscoveryTest, EachProcessIsLookedUpOncePerCallWhateverTheAnswer)
{
    constexpr qint32 accessoryPid = 200;
    // Never registered with the workspace, so its lookup finds no application.
    constexpr qint32 goneProcess = 300;
    workspace.addApplication(accessoryPid, ActivationPolicy::accessory);
    // The three processes take turns in the list, so remembering just the last one looked up would
    // not be enough to pass.
    for (quint32 n = 1; n <= 3; ++n) {
        windowServer.addWindow(entry(n, QStringLiteral("Doc %1").arg(n)));
        windowServer.addWindow(entry(10 + n, QStringLiteral("Panel %1").arg(n), QRectF(0, 0, 800, 600), accessoryPid));
        windowServer.addWindow(entry(20 + n, QStringLiteral("Gone %1").arg(n), QRectF(0, 0, 800, 600), goneProcess));
    }

    // Trust must make no difference here, because the application is looked up before
    // Accessibility comes into play.
    for (const bool trusted : {true, false}) {
        SCOPED_TRACE(trusted ? "trusted" : "not trusted");
        accessibility.trusted = trusted;
        // Both passes share one workspace, so the counts have to start again from nothing.
        workspace.applicationLookups.clear();
        EXPECT_EQ(discover().size(), 3);
        // The whole map is compared: a process that is rejected or gone must be remembered as
        // well, and no other process may be looked up.
        EXPECT_EQ(workspace.applicationLookups, (QHash<qint32, int>{{appPid, 1}, {accessoryPid, 1}, {goneProcess, 1}}));
    }
}

// Trust that arrives while discovery runs: only the entries after it are checked.
class LateTrustAccessibility : public FakeAccessibility {
public:
    // The first check gives 1 > 1, which is false; the second gives 2 > 1, and from then on the
    // answer is true.
    bool isProcessTrusted() override { return ++trustChecks > 1; }
    int trustChecks = 0;
};

TEST_F(WindowDiscoveryTest, TrustIsAskedAnewForEachEntry)
{
    LateTrustAccessibility late;
    workspace.addApplication(200);
    windowServer.addWindow(entry(1, QStringLiteral("First")));
    windowServer.addWindow(entry(2, QStringLiteral("Second"), QRectF(0, 0, 800, 600), 200));
    // Each application has one usable element that matches nothing, so an entry that is checked
    // gets dropped. Entry 1 passes while trust is still missing, and entry 2 is checked and
    // dropped. Asking once for the whole call would keep both.
    late.addElement(appPid, {QPointF(500, 500), QSizeF(800, 600), false, QStringLiteral("Unrelated"), std::nullopt});
    late.addElement(200, {QPointF(500, 500), QSizeF(800, 600), false, QStringLiteral("Unrelated"), std::nullopt});

    const auto windows = WindowDiscovery::visibleWindows(ownPid, windowServer, late, workspace);
    ASSERT_EQ(windows.size(), 1);
    EXPECT_EQ(windows[0].id, 1u);
}

TEST_F(WindowDiscoveryTest, AccessibilityWindowsSkipUnusableElementsAndDefaultTheirAttributes)
{
    EXPECT_TRUE(WindowDiscovery::accessibilityWindows(appPid, accessibility).isEmpty()); // read fails

    accessibility.addElement(appPid,
                             {QPointF(1, 2), QSizeF(300, 200), true, QStringLiteral("One"), QStringLiteral("/one")});
    // An element without a position, or without a size as in the next one, has no frame and is
    // skipped even though it has a title.
    accessibility.addElement(appPid,
                             {std::nullopt, QSizeF(300, 200), false, QStringLiteral("No position"), std::nullopt});
    accessibility.addElement(appPid, {QPointF(0, 0), std::nullopt, false, QStringLiteral("No size"), std::nullopt});
    accessibility.addElement(appPid, {QPointF(0, 0), QSizeF(300, 49), false, QStringLiteral("Too low"), std::nullopt});
    // The size is exactly the minimum and the other attributes are missing. The minimised state
    // then defaults to false, while title and document stay without a value.
    accessibility.addElement(appPid, {QPointF(5, 6), QSizeF(80, 50), std::nullopt, std::nullopt, std::nullopt});

    const QList<AccessibilityWindowInfo> infos = WindowDiscovery::accessibilityWindows(appPid, accessibility);
    ASSERT_EQ(infos.size(), 2);
    EXPECT_EQ(infos[0],
              (AccessibilityWindowInfo{QRectF(1, 2, 300, 200), true, QStringLiteral("One"), QStringLiteral("/one")}));
    EXPECT_EQ(infos[1], (AccessibilityWindowInfo{QRectF(5, 6, 80, 50), false, std::nullopt, std::nullopt}));

    accessibility.trusted = false;
    // The reads above have already been recorded, so the log must be emptied before the silence
    // can be checked.
    accessibility.calls.clear();
    EXPECT_TRUE(WindowDiscovery::accessibilityWindows(appPid, accessibility).isEmpty());
    EXPECT_TRUE(accessibility.calls.isEmpty());
}

} // namespace
} // namespace tamso
