/*
 * Drives the sheet for choosing windows to move into a goal, from the plain filtering and sorting
 * of its list up to clicks, key presses and painted pixels. The fixture keeps goals and windows as
 * plain data; a test edits that data and passes a new values() to setValues to imitate a redraw. A
 * confirmed selection comes back through the onConfirm callback, whose answer decides whether the
 * sheet closes or stays open with a message. Near the end a WindowStore over a fake platform takes
 * the place of the plain data, and the last test saves pictures in two languages.
 */
#include "Board/WindowSelectionSheet.h"
#include "Board/WindowSelectionSheetList.h"
#include "Board/WindowSelectionSheetRow.h"
#include "Platform/Fake/FakePlatform.h"
#include "Store/WindowStore.h"
#include "WindowSelectionSheetGallery.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

namespace tamso {
namespace {

// The id is new on each call, so two goals with the same title are still different goals. Windows
// refer to a goal by this id, so keep the returned object instead of making it again.
Goal makeGoal(const QString& title)
{
    Goal goal;
    goal.id = QUuid::createUuid();
    goal.title = title;
    return goal;
}

// The process identifier is 100 + id, so window 2 belongs to process 102; the icon callbacks below
// rely on this. Without a goalID the window is unsorted.
WindowItem makeWindow(quint32 id, const QString& owner, const QString& title, std::optional<QUuid> goalID = {})
{
    WindowItem window;
    window.id = id;
    window.ownerName = owner;
    window.title = title;
    window.processIdentifier = qint32(100 + id);
    window.isOnScreen = true;
    window.goalID = goalID;
    return window;
}

// Keeps the order of the list, so comparing the result checks the sorting as well as the contents.
QList<quint32> ids(const QList<WindowItem>& windows)
{
    QList<quint32> numbers;
    for (const WindowItem& window : windows)
        numbers.append(window.id);
    return numbers;
}

QList<quint32> rowIDs(const WindowSelectionSheet& sheet)
{
    QList<quint32> numbers;
    for (const WindowSelectionSheetRow* row : sheet.rows())
        numbers.append(row->windowID());
    return numbers;
}

// Gives null when the window has no row, as when the search hides it. Callers use the result at
// once, so ask only for windows that are listed at that moment.
WindowSelectionSheetRow* rowFor(const WindowSelectionSheet& sheet, quint32 id)
{
    for (WindowSelectionSheetRow* row : sheet.rows()) {
        if (row->windowID() == id)
            return row;
    }
    return nullptr;
}

// A goal "Work" receiving windows; "Home" holds one; others are unsorted or in a deleted goal.
class WindowSelectionSheetTest : public ::testing::Test {
protected:
    // Ids run from 1 without gaps, so window n sits at index n - 1; tests edit windows by index on
    // that basis. work and home already have their ids here, because member initialisers run
    // before SetUp.
    void SetUp() override
    {
        windows = {
            makeWindow(1, "Terminal", "build 10", work.id),        makeWindow(2, "Terminal", "build 2"),
            makeWindow(3, "Browser", "  News\n", home.id),         makeWindow(4, "editor", "   "),
            makeWindow(5, "Browser", "Mail", QUuid::createUuid()), // its goal was deleted
        };
    }
    // Takes a fresh snapshot of the members on each call. Changing windows afterwards does not
    // reach a sheet until the test passes a new snapshot to setValues.
    WindowSelectionSheetValues values()
    {
        WindowSelectionSheetValues v;
        v.goal = work;
        v.goals = {work, home};
        v.windows = windows;
        v.copy = TamsoCopy(AppLanguage::english);
        // Reads storeAccepts when the user confirms, not when the values are built. It captures
        // the fixture, so a sheet must not confirm after its test has ended.
        v.onConfirm = [this](const QSet<quint32>& confirmed) {
            confirmations.append(confirmed);
            return storeAccepts;
        };
        return v;
    }
    // The sheet is shown as well as filled, because isVisible is false for a child label or button
    // while its window is hidden.
    std::unique_ptr<WindowSelectionSheet> openSheet()
    {
        auto sheet = std::make_unique<WindowSelectionSheet>();
        sheet->setValues(values());
        sheet->show();
        return sheet;
    }
    // Builds the list logic without a widget, so titles, search and order can be checked on their
    // own. The last argument is the location title for windows outside any existing goal.
    WindowSelectionSheetList list() const { return {work, goalsList, windows, QStringLiteral("Unsorted")}; }
    // Finds the label by its English text, so it works only for sheets using the English copy.
    // Null means that no label carries the message now.
    QLabel* errorLabel(WindowSelectionSheet& sheet)
    {
        for (QLabel* label : sheet.findChildren<QLabel*>()) {
            if (label->text() == TamsoCopy(AppLanguage::english).windowListChanged())
                return label;
        }
        return nullptr;
    }

    // work and home must stay above goalsList: members are initialised in the order of
    // declaration, and goalsList copies both.
    Goal work = makeGoal("Work");
    Goal home = makeGoal("Home");
    QList<Goal> goalsList{work, home};
    QList<WindowItem> windows;
    // Gets one entry per call of onConfirm, so its size counts the calls and an empty list proves
    // that nothing was handed over.
    QList<QSet<quint32>> confirmations;
    bool storeAccepts = true;
};

TEST_F(WindowSelectionSheetTest, DisplayTitleAndLocation)
{
    const WindowSelectionSheetList l = list();
    struct Case {
        quint32 id;
        QString displayTitle;
        QString location;
    };
    const Case cases[] = {
        {1, "build 10", "Work"},   {2, "build 2", "Unsorted"}, {3, "News", "Home"}, // trimmed of spaces and line breaks
        {4, "editor", "Unsorted"}, // a blank title shows the owner
        {5, "Mail", "Unsorted"}, // a goal that is gone reads as unsorted
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const WindowItem& window = windows[c.id - 1];
        EXPECT_EQ(WindowSelectionSheetList::displayTitle(window), c.displayTitle);
        EXPECT_EQ(l.currentLocationTitle(window), c.location);
    }
    // Window 5 counts as selectable although it has a goalID: only membership of this very goal
    // rules a window out, which is why 1 is missing.
    EXPECT_EQ(l.selectableWindowIDs(), (QSet<quint32>{2, 3, 4, 5}));
}

TEST_F(WindowSelectionSheetTest, SearchMatchesTitleOwnerOrLocationIgnoringCaseAndOuterSpace)
{
    struct Case {
        const char* query;
        QList<quint32> listed;
    };
    // The full order follows the owner without regard to case: Browser, editor, Terminal. By plain
    // character codes the small e would come after the T. Within Browser, Mail (5) precedes News
    // (3).
    const Case cases[] = {
        {"", {5, 3, 4, 2, 1}}, // all; the goal's own window last
        {"  MAIL \n", {5}}, // display title, trimmed query, any case
        {"news", {3}}, // the trimmed display title
        {"browser", {5, 3}}, // owner
        {"home", {3}}, // the current goal's title
        {"unsorted", {5, 4, 2}}, // no goal, or a goal that is gone
        {"work", {1}}, // this goal's own window is listed, not choosable
        {"nothing like it", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(ids(list().filteredWindows(QString::fromUtf8(c.query))), c.listed);
    }
}

TEST_F(WindowSelectionSheetTest, SortPutsChoosableFirstThenOwnerThenTitleComparingNumbersByValue)
{
    windows = {
        makeWindow(1, "Terminal", "build 10"), makeWindow(2, "Terminal", "build 2"),
        makeWindow(3, "terminal", "Build 3"),  makeWindow(4, "App 10", "x"),
        makeWindow(5, "App 9", "x"),           makeWindow(6, "Alpha", "z", work.id),
        makeWindow(7, "Terminal", "build 2"), // equal to 2 under every key: keeps its place after 2
    };
    // App 9 (5) precedes App 10 (4) because 9 is less than 10 as a number, though "1" sorts before
    // "9" as text. For the same reason build 2 and Build 3 come before build 10. Owner "terminal"
    // mixes with "Terminal", and Alpha, first by name, goes last because its window is already in
    // the goal.
    EXPECT_EQ(ids(list().filteredWindows({})), (QList<quint32>{5, 4, 2, 7, 3, 1, 6}));
}

TEST_F(WindowSelectionSheetTest, ListShowsRowsWithTheirStateAndAnEmptyListSaysSo)
{
    auto sheet = openSheet();
    EXPECT_EQ(rowIDs(*sheet), (QList<quint32>{5, 3, 4, 2, 1}));
    WindowSelectionSheetRow* own = rowFor(*sheet, 1);
    EXPECT_EQ(own->checkState(), WindowSelectionSheetRow::State::inGoal);
    EXPECT_EQ(own->values().secondLine, QStringLiteral("Already in this goal"));
    // The state is shown by a tick mark and the second line, so the row also has to tell it to
    // assistive technology.
    EXPECT_EQ(own->accessibleDescription(), QStringLiteral("Already in this goal"));
    EXPECT_EQ(rowFor(*sheet, 3)->values().secondLine, QStringLiteral("Current: Home"));
    EXPECT_EQ(rowFor(*sheet, 3)->accessibleName(), QStringLiteral("News"));
    // neither means choosable but not ticked, as distinct from inGoal, where a click has no
    // effect.
    EXPECT_EQ(rowFor(*sheet, 4)->checkState(), WindowSelectionSheetRow::State::neither);
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Add windows to \u201cWork\u201d"));

    sheet->setSearchText("nothing like it");
    EXPECT_TRUE(sheet->rows().isEmpty());
    // The label may exist all the time and only be hidden while there are rows, so the text alone
    // is not enough; it must also be visible.
    bool saysNoMatch = false;
    for (QLabel* label : sheet->findChildren<QLabel*>())
        saysNoMatch |= label->text() == QStringLiteral("No matching windows") && label->isVisible();
    EXPECT_TRUE(saysNoMatch);
}

TEST_F(WindowSelectionSheetTest, ClickingRowsTogglesChoosableWindowsOnly)
{
    auto sheet = openSheet();
    EXPECT_FALSE(sheet->confirmButton()->isEnabled());
    EXPECT_EQ(sheet->confirmButton()->text(), QStringLiteral("Add 0 windows"));

    QTest::mouseClick(rowFor(*sheet, 2), Qt::LeftButton);
    QTest::mouseClick(rowFor(*sheet, 4), Qt::LeftButton);
    QTest::mouseClick(rowFor(*sheet, 1), Qt::LeftButton); // in the goal: nothing
    EXPECT_EQ(sheet->selectedWindowIDs(), (QSet<quint32>{2, 4}));
    EXPECT_EQ(rowFor(*sheet, 2)->checkState(), WindowSelectionSheetRow::State::selected);
    EXPECT_TRUE(sheet->confirmButton()->isEnabled());
    EXPECT_EQ(sheet->confirmButton()->text(), QStringLiteral("Add 2 windows"));

    // A second click on the same row takes the tick away again, and both the selection and the
    // count label must follow.
    QTest::mouseClick(rowFor(*sheet, 4), Qt::LeftButton);
    EXPECT_EQ(sheet->selectedWindowIDs(), (QSet<quint32>{2}));
    bool counted = false;
    for (QLabel* label : sheet->findChildren<QLabel*>())
        counted |= label->text() == QStringLiteral("1 windows selected");
    EXPECT_TRUE(counted) << "a bare number, no plural forms";

    // Hidden by the search, still selected.
    sheet->setSearchText("browser");
    EXPECT_EQ(sheet->selectedWindowIDs(), (QSet<quint32>{2}));
    EXPECT_EQ(rowIDs(*sheet), (QList<quint32>{5, 3}));
}

TEST_F(WindowSelectionSheetTest, RedrawDropsTicksOfWindowsThatLeftOrJoinedTheGoal)
{
    auto sheet = openSheet();
    for (quint32 id : {2u, 3u, 4u})
        sheet->toggle(id);
    // All the owners here contain an e, so the filter is active and yet hides no row; window 2 can
    // still be looked up after the redraw.
    sheet->setSearchText("e");

    // Index 3 holds window 4. Removing it moves only the entries behind it, so index 1 is still
    // window 2 on the next line.
    windows.removeAt(3); // window 4 closed
    windows[1].goalID = work.id; // window 2 joined the goal meanwhile
    sheet->setValues(values());
    // Of the ticks on 2, 3 and 4, the last went with its window and the first because its window
    // is no longer choosable. Only 3 is left.
    EXPECT_EQ(sheet->selectedWindowIDs(), (QSet<quint32>{3}));
    EXPECT_EQ(sheet->searchText(), QStringLiteral("e")) << "view state survives redraws";
    EXPECT_EQ(rowFor(*sheet, 2)->checkState(), WindowSelectionSheetRow::State::inGoal);
    EXPECT_TRUE(sheet->isVisible());
    // Dropping ticks during a redraw must not count as a confirmation.
    EXPECT_TRUE(confirmations.isEmpty());
}

TEST_F(WindowSelectionSheetTest, ConfirmHandsOverTheSelectionAndClosesWhenCarriedOut)
{
    auto sheet = openSheet();
    // The spy has to be connected before the click, since it records only signals sent after its
    // creation.
    QSignalSpy finished(sheet.get(), &QDialog::finished);
    sheet->toggle(2);
    sheet->toggle(5);
    QTest::mouseClick(sheet->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(confirmations, (QList<QSet<quint32>>{{2, 5}}));
    EXPECT_FALSE(sheet->isVisible());
    // An assertion, because the next line reads the first recorded signal and would be out of
    // range without one. That signal's only argument is the dialog's result code.
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.at(0).at(0).toInt(), QDialog::Accepted);
}

TEST_F(WindowSelectionSheetTest, RefusedConfirmStaysOpenWithTheMessageUntilTheNextTick)
{
    storeAccepts = false;
    auto sheet = openSheet();
    sheet->toggle(2);
    sheet->toggle(3);
    sheet->confirmSelection();
    EXPECT_EQ(confirmations.size(), 1);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->errorMessage(), QStringLiteral("The window list changed. Please select again."));
    ASSERT_NE(errorLabel(*sheet), nullptr);
    EXPECT_TRUE(errorLabel(*sheet)->isVisible());
    // A refusal keeps the ticks, so the user can correct the selection instead of starting again.
    EXPECT_EQ(sheet->selectedWindowIDs(), (QSet<quint32>{2, 3}));

    // A redraw and a click on the goal's own window leave it; a real tick clears it.
    sheet->setValues(values());
    sheet->toggle(1);
    EXPECT_TRUE(sheet->errorMessage().has_value());
    sheet->toggle(3);
    EXPECT_FALSE(sheet->errorMessage().has_value());
    // The sheet may remove the label, change its text or just hide it; each of these counts as
    // cleared.
    EXPECT_FALSE(errorLabel(*sheet) && errorLabel(*sheet)->isVisible());
}

TEST_F(WindowSelectionSheetTest, AConfirmationThatRedrawsTheSheetRunsToItsEnd)
{
    struct Sentinel {
        bool* destroyed;
        ~Sentinel() { *destroyed = true; }
    };
    // Declared before the sheet, so it still exists when the sheet gives up the callback and the
    // sentinel writes through its pointer.
    bool destroyed = false;
    // Starts as true, so the expectation below also fails if the callback never runs.
    bool destroyedDuringCall = true;
    WindowSelectionSheet sheet;
    // Sentinel has no constructor, so make_shared depends on C++20, which lets an aggregate be
    // initialised with parentheses. It is built in place, so no temporary runs the destructor and
    // sets the flag early.
    auto sentinel = std::make_shared<Sentinel>(&destroyed);
    auto v = values();
    // Calls setValues on the sheet from inside the sheet's own callback, and the new values carry
    // a different onConfirm. The sheet must cope with its callback being replaced while it is
    // still running.
    v.onConfirm = [this, &sheet, sentinel, &destroyedDuringCall](const QSet<quint32>& confirmed) {
        windows[1].goalID = work.id; // the store moved the window and the board redraws at once
        sheet.setValues(values());
        destroyedDuringCall = *sentinel->destroyed;
        // Reads the set after the redraw, when window 2 has joined the goal and lost its tick. If
        // the set shrank along with the sheet's selection, this would answer false and the sheet
        // would stay open.
        return !confirmed.isEmpty();
    };
    sentinel.reset();
    sheet.setValues(v);
    sheet.show();
    sheet.toggle(2);
    sheet.confirmSelection();
    EXPECT_FALSE(destroyedDuringCall);
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
}

TEST_F(WindowSelectionSheetTest, CancelAndEscapeCloseWithoutConfirmingAndReturnDoesNeither)
{
    struct Case {
        const char* name;
        std::function<void(WindowSelectionSheet&)> act;
        bool closes;
    };
    const Case cases[] = {
        {"Cancel", [](WindowSelectionSheet& sheet) { QTest::mouseClick(sheet.cancelButton(), Qt::LeftButton); }, true},
        {"Escape", [](WindowSelectionSheet& sheet) { QTest::keyClick(sheet.searchField(), Qt::Key_Escape); }, true},
        // A dialog's default button would otherwise take Return typed into the search field.
        {"Return in the search field",
         [](WindowSelectionSheet& sheet) {
             // "term" matches Terminal, so window 2 stays listed while Return is pressed.
             QTest::keyClicks(sheet.searchField(), "term");
             QTest::keyClick(sheet.searchField(), Qt::Key_Return);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own sheet, because the first two close theirs. confirmations is
        // shared and must remain empty throughout.
        auto sheet = openSheet();
        // With a window ticked the confirm button is enabled, so a Return that reached it would
        // really confirm. With nothing ticked the button could not react and the case would prove
        // little.
        sheet->toggle(2);
        c.act(*sheet);
        EXPECT_EQ(sheet->isVisible(), !c.closes);
        if (c.closes) {
            EXPECT_EQ(sheet->result(), QDialog::Rejected);
        }
        EXPECT_TRUE(confirmations.isEmpty());
        EXPECT_EQ(sheet->selectedWindowIDs(), (QSet<quint32>{2}));
    }
}

TEST_F(WindowSelectionSheetTest, PreviewIsTheImageElseTheApplicationIconElseAWindowSymbol)
{
    // 160x90 is slightly wider in shape than the 70x42 frame. Scaled to fill the height of 42 it
    // becomes about 75 wide, so some of it has to be cut off at the sides.
    QImage preview(160, 90, QImage::Format_ARGB32_Premultiplied);
    preview.fill(Qt::darkCyan);
    QImage icon(64, 64, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::red);
    auto v = values();
    v.previews.insert(2, preview);
    v.previews.insert(4, QImage()); // a null image is no preview
    // Processes 102 and 103 are windows 2 and 3. Window 2 thus has both preview and icon, window 3
    // only an icon, and window 4 neither, which covers the three kinds.
    v.applicationIcon = [&](qint32 pid) -> std::optional<QImage> {
        return pid == 102 || pid == 103 ? std::optional(icon) : std::nullopt;
    };
    WindowSelectionSheet sheet;
    sheet.setValues(v);
    sheet.show();
    using Kind = WindowSelectionSheetRow::PreviewKind;
    EXPECT_EQ(rowFor(sheet, 2)->previewKind(), Kind::image) << "the preview wins over the icon";
    EXPECT_EQ(rowFor(sheet, 3)->previewKind(), Kind::icon);
    EXPECT_EQ(rowFor(sheet, 4)->previewKind(), Kind::symbol);

    // The image fills the 70x42 frame: its pixels are inside the frame, not beside it.
    const QImage drawn = rowFor(sheet, 2)->grab().toImage();
    // The preview follows the padding, the check mark and one gap. From this left edge, 35 is the
    // middle of the 70 wide frame, 2 is just inside it and 72 is just past its right edge.
    const int previewLeft =
        WindowSelectionSheetRow::padding + WindowSelectionSheetRow::checkWidth + WindowSelectionSheetRow::spacing;
    const int middle = drawn.height() / 2;
    EXPECT_EQ(drawn.pixelColor(previewLeft + 35, middle), QColor(Qt::darkCyan));
    EXPECT_EQ(drawn.pixelColor(previewLeft + 2, middle), QColor(Qt::darkCyan)) << "filled to the edge";
    EXPECT_NE(drawn.pixelColor(previewLeft + 72, middle), QColor(Qt::darkCyan)) << "cut at the frame";
}

TEST_F(WindowSelectionSheetTest, RedrawsKeepRowsAndConvertEachPreviewOnlyWhenItChanges)
{
    QImage first(160, 90, QImage::Format_ARGB32_Premultiplied);
    first.fill(Qt::darkCyan);
    int iconCalls = 0;
    // Only builds the values; the caller passes them to setValues. The callback is a new object
    // each time, so the sheet cannot tell from it that nothing has changed.
    auto redraw = [&](const QImage& preview) {
        auto v = values();
        v.previews.insert(2, preview);
        v.applicationIcon = [&iconCalls](qint32) {
            // Answers that there is no icon, so the count below also shows that an empty answer is
            // remembered and not asked for again.
            ++iconCalls;
            return std::optional<QImage>();
        };
        return v;
    };
    WindowSelectionSheet sheet;
    sheet.setValues(redraw(first));
    sheet.show();
    WindowSelectionSheetRow* row = rowFor(sheet, 2);
    // grab paints the row at once, so the conversion has been counted before the next line reads
    // it.
    row->grab();
    ASSERT_EQ(row->previewConversions(), 1);
    const int iconCallsAfterFirstPaint = iconCalls;

    for (int round = 0; round < 3; ++round) { // the store publishes; the preview is the same image
        // Copies of a QImage share pixels and cache key, so each round hands over the same image,
        // not merely an equal one.
        sheet.setValues(redraw(first));
        row->grab();
    }
    EXPECT_EQ(rowFor(sheet, 2), row) << "the row is kept by window number";
    EXPECT_EQ(row->previewConversions(), 1);
    EXPECT_EQ(iconCalls, iconCallsAfterFirstPaint) << "each row asks for its icon once";

    QImage second = first.copy();
    second.fill(Qt::darkMagenta);
    sheet.setValues(redraw(second));
    // Has to come before the count is read, because painting is what brings the new image into
    // use. The colour check then shows that the new image was drawn, not only converted.
    const QImage drawn = row->grab().toImage();
    EXPECT_EQ(row->previewConversions(), 2);
    EXPECT_EQ(drawn.pixelColor(WindowSelectionSheetRow::padding + WindowSelectionSheetRow::checkWidth
                                   + WindowSelectionSheetRow::spacing + 35,
                               drawn.height() / 2),
              QColor(Qt::darkMagenta));
}

// The sheet bound to a real store, as the board binds it.
TEST(WindowSelectionSheetWithStore, StoreRefusalForAVanishedWindowKeepsTheRestAndChangesNothing)
{
    // Declared before the store and the sheet, so the fake outlives both of them.
    FakePlatform fake;
    for (quint32 number : {7u, 8u, 9u}) {
        fake.windowServer.addWindow(FakeWindowServer::entry(number, qint32(number * 10), "xterm",
                                                            QStringLiteral("shell %1").arg(number), {0, 0, 800, 600}));
        fake.workspace.addApplication(qint32(number * 10));
    }
    WindowStore store(fake.platform(), false);
    store.refresh();
    store.createGoal("Work");
    ASSERT_EQ(store.goals().size(), 1);
    ASSERT_EQ(store.windows().size(), 3);
    const Goal goal = store.goals().first();

    WindowSelectionSheet sheet;
    // Nothing connects the store to the sheet here, so the sheet keeps old values until this is
    // called. That gap lets the test confirm a window the store has already lost.
    auto redraw = [&] {
        WindowSelectionSheetValues v;
        v.goal = goal;
        v.goals = store.goals();
        v.windows = store.windows();
        v.previews = store.previews();
        v.copy = TamsoCopy(store.language());
        // Holds the store by reference and copies the goal's id. The store's answer goes straight
        // back to the sheet and decides whether it closes.
        v.onConfirm = [&store, id = goal.id](const QSet<quint32>& windowIDs) { return store.assign(windowIDs, id); };
        sheet.setValues(v);
    };
    redraw();
    sheet.show();
    sheet.toggle(7);
    sheet.toggle(8);

    // Window 8 closes; the store learns it before the sheet is redrawn.
    fake.windowServer.allWindows->removeIf(
        [](const QVariant& entry) { return entry.toMap().value(WindowListKey::number).toUInt() == 8; });
    // The fake keeps all windows and on-screen windows in separate lists, so the closed window has
    // to leave both.
    fake.windowServer.onScreenWindows->removeIf(
        [](const QVariant& entry) { return entry.toMap().value(WindowListKey::number).toUInt() == 8; });
    store.refresh();
    ASSERT_EQ(store.windows().size(), 2);

    // The sheet still hands over 7 and 8. The store knows only 7 and 9 by now, so it refuses the
    // whole set, including 7, which it could have moved alone.
    sheet.confirmSelection();
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(sheet.errorMessage(), TamsoCopy(store.language()).windowListChanged());
    for (const WindowItem& window : store.windows())
        EXPECT_FALSE(window.goalID.has_value()) << "nothing moved";

    // The new values no longer contain window 8, so its tick goes and 7 can be confirmed without
    // ticking it again.
    redraw();
    EXPECT_EQ(sheet.selectedWindowIDs(), (QSet<quint32>{7}));
    sheet.confirmSelection();
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    // Window 7 was confirmed and now has a goal; window 9 was never ticked and must still have
    // none.
    for (const WindowItem& window : store.windows())
        EXPECT_EQ(window.goalID.has_value(), window.id == 7) << window.id;
}

TEST(WindowSelectionSheetGallery, RendersTheSheetInEnglishAndChinese)
{
    struct Case {
        const char* file;
        AppLanguage language;
        QString goal;
        QString other;
    };
    const Case cases[] = {
        {"sheet-en", AppLanguage::english, "Quarterly report", "Travel"},
        {"sheet-zh-Hans", AppLanguage::chinese, "季度报告", "旅行"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Goal goal = makeGoal(c.goal);
        Goal other = makeGoal(c.other);
        QImage preview(320, 200, QImage::Format_ARGB32_Premultiplied);
        preview.fill(QColor(0x2B, 0x2B, 0x2B));
        QImage icon(48, 48, QImage::Format_ARGB32_Premultiplied);
        icon.fill(QColor(0xFF, 0x95, 0x00));
        WindowSelectionSheetValues v;
        v.goal = goal;
        v.goals = {goal, other};
        // The entries differ in what they show: one already in the goal, a title too long for its
        // row, an empty title that falls back to the owner, and Chinese text in both languages.
        v.windows = {
            makeWindow(1, "xterm", "user@host: ~/src/tamso", goal.id),
            makeWindow(2, "xterm", "user@host: ~/notes"),
            makeWindow(3, "Firefox", "A very long page title that cannot fit in the row of the sheet at all", other.id),
            makeWindow(4, "gedit", ""),
            makeWindow(5, "Files", "文档 — 下载"),
            makeWindow(6, "xterm", "top"),
            makeWindow(7, "xterm", "make -j4"),
        };
        v.previews = {{1, preview}, {2, preview}, {3, preview}};
        // Process 104 is window 4, which has no preview, so it shows the icon. Windows 5 to 7 have
        // neither and show the symbol.
        v.applicationIcon = [&](qint32 pid) { return pid == 104 ? std::optional(icon) : std::nullopt; };
        v.copy = TamsoCopy(c.language);
        v.onConfirm = [](const QSet<quint32>&) { return false; };
        WindowSelectionSheet sheet;
        sheet.setValues(v);
        sheet.show();
        sheet.toggle(2);
        sheet.toggle(3);
        sheet.confirmSelection(); // refused: shows the inline message
        // The long title of window 3 must be shortened inside its row and not widen the sheet.
        EXPECT_EQ(sheet.width(), WindowSelectionSheet::sheetWidth);

        // Checks that the picture could be written, so a folder without write access fails the
        // test. How the picture looks is left to a person.
        EXPECT_TRUE(test::saveGalleryImage(sheet, QString::fromLatin1(c.file)));
        // The same sheet is used again for the state without matches, hence the suffix that keeps
        // the first picture from being overwritten.
        sheet.setSearchText(QStringLiteral("no such window"));
        EXPECT_TRUE(test::saveGalleryImage(sheet, QString::fromLatin1(c.file) + QStringLiteral("-no-match")));
    }
}

} // namespace
} // namespace tamso
