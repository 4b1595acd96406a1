#include "App/AppDelegate.h"

#include "Platform/Fake/FakePlatform.h"
#include "Store/WindowStore.h"
#include "support/FakeKeyMonitor.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace tamso {
namespace {

// A widget that takes focus and records the keys that reach it.
class KeySink final : public QWidget {
public:
    KeySink() { setFocusPolicy(Qt::StrongFocus); }
    QList<int> keys;

protected:
    // The base handler is not called, so the event stays accepted and goes no further up to the
    // parent. Releases are not recorded.
    void keyPressEvent(QKeyEvent* event) override { keys.append(event->key()); }
};

// A text field that records the keys that reach it, then handles them as any field does: a key
// it takes without a visible effect (Return, Escape) still shows as received.
class RecordingField final : public QLineEdit {
public:
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        keys.append(event->key());
        QLineEdit::keyPressEvent(event);
    }
};

class AppDelegateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        field = new RecordingField;
        sink = new KeySink;
        button = new QPushButton(QStringLiteral("Button"));
        sink->setMinimumHeight(80);
        layout->addWidget(field);
        layout->addWidget(sink);
        layout->addWidget(button);
        window.setWindowTitle(QStringLiteral("Tamso"));
        window.resize(400, 300);

        store = std::make_unique<WindowStore>(fake.platform(), false);
        store->setTargetGridColumnCount(4);
        goal = addGoal(QStringLiteral("Write"));
        for (quint32 number : {11u, 12u})
            fake.windowServer.addWindow(
                FakeWindowServer::entry(number, 300, QStringLiteral("Term"), QStringLiteral("w%1").arg(number)));
        fake.workspace.addApplication(300, ActivationPolicy::regular, std::nullopt);
        store->refresh();
        store->clearTargetSelection(); // a new goal is selected; the tests start from nothing selected

        delegate = std::make_unique<AppDelegate>(&keys, [this](QWidget* w) { activations.append(w); });
        delegate->applicationDidFinishLaunching();
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QCoreApplication::processEvents(); // the launch's deferred summon
        activations.clear();
        delegate->setStore(store.get());
        sink->setFocus();
    }

    QUuid addGoal(const QString& title)
    {
        store->createGoal(title);
        // The new goal is taken from the end of the list, which holds here because the fixture
        // creates a single goal.
        return store->goals().last().id;
    }

    // Clicks a key on the given window, else on the active one, else on the fixture's window. The
    // handle is used instead of a widget so that Qt picks the receiver by focus.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, QWidget* target = nullptr)
    {
        QWidget* to = target ? target : QApplication::activeWindow() ? QApplication::activeWindow() : &window;
        QTest::keyClick(to->windowHandle(), Qt::Key(key), modifiers);
    }

    FakePlatform fake;
    test::FakeKeyMonitor keys;
    std::unique_ptr<WindowStore> store;
    QUuid goal;
    QWidget window;
    RecordingField* field = nullptr;
    KeySink* sink = nullptr;
    QPushButton* button = nullptr;
    std::unique_ptr<AppDelegate> delegate;
    QList<QWidget*> activations;
};

// The state the board is in when the key arrives.
enum class Start { idle, goalTarget, unsortedTarget, unsortedWindows };

class BoardKeyTest : public AppDelegateTest {
protected:
    void enter(Start start)
    {
        switch (start) {
        case Start::idle: break;
        case Start::goalTarget: store->activateTarget(TargetSelection::goal(goal), false); break;
        case Start::unsortedTarget: store->activateTarget(TargetSelection::unassigned(), false); break;
        case Start::unsortedWindows: store->activateTarget(TargetSelection::unassigned(), true); break;
        }
    }
};

// Declared early so that the printing function is known before GoogleTest uses the type; failures
// then show the case's name instead of raw bytes.
struct KeyCase;
void PrintTo(const KeyCase& c, std::ostream* out);

// One key press: the state before it, whether the delegate should keep the key, and the state
// expected afterwards.
struct KeyCase {
    const char* name;
    Start start;
    // Puts the focus in the text field instead of the sink, which changes who has first claim on
    // the key.
    bool textFocused;
    int key;
    Qt::KeyboardModifiers modifiers;
    // True when the delegate takes the key, so that no widget receives it.
    bool consumed;
    // Afterwards: the layer and target, and whether the todo editor was requested for the goal.
    BoardNavigationLayer layer;
    TargetSelection::Kind target;
    bool editorRequested;
};

void PrintTo(const KeyCase& c, std::ostream* out)
{
    *out << c.name;
}

class KeyOrderTest : public BoardKeyTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyOrderTest, HandlesKeysInTheBoardsOrder)
{
    const KeyCase& c = GetParam();
    enter(c.start);
    ASSERT_EQ(c.start == Start::unsortedWindows, store->boardNavigation().layer == BoardNavigationLayer::windows);
    if (c.textFocused)
        field->setFocus();
    const qint64 requestsBefore = store->todoEditorRequestID();

    press(c.key, c.modifiers);

    const bool reachedWidget = (c.textFocused ? field->keys : sink->keys).contains(c.key);
    EXPECT_EQ(!reachedWidget, c.consumed) << (c.consumed ? "the key reached the widget" : "the key was swallowed");
    if (c.textFocused && c.consumed) {
        EXPECT_TRUE(field->text().isEmpty() && !field->hasFocus()) << "the field kept the key or its focus";
    }
    EXPECT_EQ(store->boardNavigation().layer, c.layer);
    EXPECT_EQ(store->boardNavigation().target.kind, c.target);
    EXPECT_EQ(store->todoEditorRequestID() != requestsBefore, c.editorRequested);
}

using L = BoardNavigationLayer;
using K = TargetSelection::Kind;
INSTANTIATE_TEST_SUITE_P(
    AppDelegate, KeyOrderTest,
    ::testing::Values(
        KeyCase{"ArrowFromIdleSelectsFirstColumn",
                Start::idle,
                false,
                Qt::Key_Right,
                {},
                true,
                L::targets,
                K::unifiedTodos,
                false},
        KeyCase{"ArrowMovesBetweenColumns",
                Start::unsortedTarget,
                false,
                Qt::Key_Right,
                {},
                true,
                L::targets,
                K::goal,
                false},
        KeyCase{"ReturnOnGoalOpensItsEditor",
                Start::goalTarget,
                false,
                Qt::Key_Return,
                {},
                true,
                L::targets,
                K::goal,
                true},
        KeyCase{"KeypadEnterOnGoalOpensItsEditor", Start::goalTarget, false, Qt::Key_Enter, Qt::KeypadModifier, true,
                L::targets, K::goal, true},
        KeyCase{"ReturnOnUnsortedPassesThrough",
                Start::unsortedTarget,
                false,
                Qt::Key_Return,
                {},
                false,
                L::targets,
                K::unassigned,
                false},
        KeyCase{"ReturnInWindowsLayerPassesThrough",
                Start::unsortedWindows,
                false,
                Qt::Key_Return,
                {},
                false,
                L::windows,
                K::unassigned,
                false},
        KeyCase{"SpaceWhenIdleIsConsumed", Start::idle, false, Qt::Key_Space, {}, true, L::targets, K::none, false},
        KeyCase{"SpaceEntersTheColumnsWindows",
                Start::unsortedTarget,
                false,
                Qt::Key_Space,
                {},
                true,
                L::windows,
                K::unassigned,
                false},
        KeyCase{"EscapeInWindowsLayerSteps back",
                Start::unsortedWindows,
                false,
                Qt::Key_Escape,
                {},
                true,
                L::targets,
                K::unassigned,
                false},
        KeyCase{"EscapeInTargetsLayerPassesThrough",
                Start::goalTarget,
                false,
                Qt::Key_Escape,
                {},
                false,
                L::targets,
                K::goal,
                false},
        KeyCase{"OtherKeyPassesThrough", Start::goalTarget, false, Qt::Key_A, {}, false, L::targets, K::goal, false},
        KeyCase{"SpaceGoesToTheFocusedField",
                Start::unsortedTarget,
                true,
                Qt::Key_Space,
                {},
                false,
                L::targets,
                K::unassigned,
                false},
        KeyCase{"ReturnGoesToTheFocusedField",
                Start::goalTarget,
                true,
                Qt::Key_Return,
                {},
                false,
                L::targets,
                K::goal,
                false},
        KeyCase{"EscapeGoesToTheFocusedField",
                Start::unsortedWindows,
                true,
                Qt::Key_Escape,
                {},
                false,
                L::windows,
                K::unassigned,
                false},
        KeyCase{"ArrowInTheFieldEndsEditingAndMoves",
                Start::unsortedTarget,
                true,
                Qt::Key_Right,
                {},
                true,
                L::targets,
                K::goal,
                false}),
    [](const ::testing::TestParamInfo<KeyCase>& info) {
        std::string name = info.param.name;
        // GoogleTest accepts letters, digits and underscores in these names, so the space in
        // "EscapeInWindowsLayerSteps back" has to go.
        std::erase(name, ' ');
        return name;
    });

TEST_F(AppDelegateTest, ArrowInTheAddTodoFieldClosesTheEditor)
{
    store->requestAddTodo(goal);
    field->setFocus();
    // Confirms the editor is open for the goal, so that finding it closed later means the key
    // closed it.
    ASSERT_EQ(store->todoEditorGoalID(), goal);

    press(Qt::Key_Down);

    EXPECT_EQ(store->todoEditorGoalID(), std::nullopt);
    EXPECT_FALSE(field->hasFocus());
    EXPECT_TRUE(field->text().isEmpty());
}

// With no store set, Space and Right must reach the focused widget in the order pressed, and the
// store, which still exists, must stay idle.
TEST_F(AppDelegateTest, KeysPassThroughUntilTheBoardIsUp)
{
    delegate->setStore(nullptr);
    press(Qt::Key_Space);
    press(Qt::Key_Right);
    EXPECT_EQ(sink->keys, (QList<int>{Qt::Key_Space, Qt::Key_Right}));
    EXPECT_EQ(store->boardNavigation(), BoardNavigationState::idle());
}

// An open menu gets every key, whatever the board would make of it.
struct MenuKeyCase {
    const char* name;
    Start start;
    QList<int> keys;
    // Afterwards: whether the menu is still open and whether its first item was chosen; Space
    // chooses as Return does where the style says so, and is ignored otherwise.
    bool menuOpen;
    bool chosen;
    bool asTheStyleSays = false;
};

void PrintTo(const MenuKeyCase& c, std::ostream* out)
{
    *out << c.name;
}

class MenuKeyTest : public BoardKeyTest, public ::testing::WithParamInterface<MenuKeyCase> {};

TEST_P(MenuKeyTest, AnOpenMenuGetsItsKeys)
{
    const MenuKeyCase& c = GetParam();
    enter(c.start);
    const BoardNavigationState before = store->boardNavigation();
    const qint64 requestsBefore = store->todoEditorRequestID();
    QMenu menu(&window);
    QSignalSpy chosen(menu.addAction(QStringLiteral("First")), &QAction::triggered);
    menu.addAction(QStringLiteral("Second"));
    menu.popup(window.mapToGlobal(QPoint(20, 20)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    ASSERT_EQ(QApplication::activePopupWidget(), &menu);

    // The keys arrive at the main window, as the window system delivers them while a menu is up.
    for (int key : c.keys)
        QTest::keyClick(window.windowHandle(), Qt::Key(key));

    EXPECT_EQ(store->boardNavigation(), before) << "the board moved behind the menu";
    EXPECT_EQ(store->todoEditorRequestID(), requestsBefore) << "Return opened an add-todo field";
    EXPECT_TRUE(sink->keys.isEmpty());
    const bool styleChooses =
        !c.asTheStyleSays || menu.style()->styleHint(QStyle::SH_Menu_SpaceActivatesItem, nullptr, &menu);
    EXPECT_EQ(menu.isVisible(), styleChooses ? c.menuOpen : true);
    EXPECT_EQ(chosen.count(), styleChooses && c.chosen ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    AppDelegate, MenuKeyTest,
    ::testing::Values(
        MenuKeyCase{"DownAndReturnChooseTheFirstItem", Start::goalTarget, {Qt::Key_Down, Qt::Key_Return}, false, true},
        MenuKeyCase{"DownAndSpaceGoToTheMenu", Start::unsortedTarget, {Qt::Key_Down, Qt::Key_Space}, false, true, true},
        MenuKeyCase{"EscapeClosesTheMenu", Start::unsortedWindows, {Qt::Key_Escape}, false, false},
        MenuKeyCase{"ArrowsMoveInTheMenu", Start::idle, {Qt::Key_Right, Qt::Key_Down, Qt::Key_Left}, true, false}),
    [](const ::testing::TestParamInfo<MenuKeyCase>& info) { return std::string(info.param.name); });

TEST_F(AppDelegateTest, AModalWindowGetsItsKeys)
{
    for (const Qt::WindowModality modality : {Qt::WindowModal, Qt::ApplicationModal}) {
        SCOPED_TRACE(modality == Qt::WindowModal ? "a sheet over the board" : "an application-modal dialog");
        QDialog dialog(&window);
        dialog.setWindowModality(modality);
        auto* dialogSink = new KeySink;
        (new QVBoxLayout(&dialog))->addWidget(dialogSink);
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        dialogSink->setFocus();

        press(Qt::Key_Right, Qt::NoModifier, &dialog);
        press(Qt::Key_Space, Qt::NoModifier, &dialog);
        EXPECT_EQ(dialogSink->keys, (QList<int>{Qt::Key_Right, Qt::Key_Space}));
        // Sent to the main window behind it, a key goes nowhere near the board either.
        QTest::keyClick(window.windowHandle(), Qt::Key_Right);
        EXPECT_EQ(store->boardNavigation(), BoardNavigationState::idle());

        auto* dialogField = new RecordingField;
        dialog.layout()->addWidget(dialogField);
        dialogField->show();
        dialogField->setFocus();
        press(Qt::Key_Down, Qt::NoModifier, &dialog);
        EXPECT_EQ(dialogField->keys, QList<int>{Qt::Key_Down}) << "an arrow in a dialog's field stays there";
        EXPECT_TRUE(dialogField->hasFocus());
        EXPECT_EQ(store->boardNavigation(), BoardNavigationState::idle());
    }
    // Once it is gone, the board has its keys again.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    press(Qt::Key_Right);
    EXPECT_EQ(store->boardNavigation().target, TargetSelection::unifiedTodos());
}

TEST_F(AppDelegateTest, DoubleSuperTapSummonsAndKeysCancelIt)
{
    // Arguments are the times in seconds at which Super goes down and up. Two short taps 0.1
    // seconds apart make one summon.
    keys.tap(10.0, 10.1);
    keys.tap(10.2, 10.3);
    EXPECT_EQ(activations, (QList<QWidget*>{&window}));

    // Two spoiled pairs follow, one broken by a key sent to this window and one by a key the
    // monitor reports at 30.15. The taps at 20.2 and 30.0 are too far apart to pair with each
    // other, so the count stays at 1.
    keys.tap(20.0, 20.1);
    press(Qt::Key_A); // a key this application receives cancels the pair as well
    keys.tap(20.2, 20.3);
    keys.tap(30.0, 30.1);
    keys.keyDown(30.15); // another application's key
    keys.tap(30.2, 30.3);
    EXPECT_EQ(activations.size(), 1);

    // A modifier key this application receives is no key press.
    keys.tap(40.0, 40.1);
    press(Qt::Key_Super_L);
    // Completes the pair begun at 40.0, which shows that the Super press in between did not cancel
    // it.
    keys.tap(40.2, 40.3);
    EXPECT_EQ(activations.size(), 2);
}

// A modifier key as this application receives it, with its own timestamp.
void sendModifier(QWidget& window, QEvent::Type type, int key, double seconds)
{
    QKeyEvent event(type, key, Qt::NoModifier);
    // Qt's event timestamps are in milliseconds, so 2.0 seconds becomes 2000.
    event.setTimestamp(quint64(seconds * 1000));
    // Sent by hand so that the event keeps the chosen timestamp; the spacing of the taps then does
    // not depend on how fast the test runs.
    QCoreApplication::sendEvent(window.windowHandle(), &event);
}

TEST_F(AppDelegateTest, WithoutAGlobalMonitorOurOwnModifierKeysFeedTheRecogniser)
{
    // One tap is a press and a release of the same key, the left Super key unless another is
    // given.
    auto localTap = [&](double down, double up, int key = Qt::Key_Super_L) {
        sendModifier(window, QEvent::KeyPress, key, down);
        sendModifier(window, QEvent::KeyRelease, key, up);
    };
    // With the global monitor running it reports these keys; counting them again would be wrong.
    localTap(1.0, 1.1);
    localTap(1.2, 1.3);
    EXPECT_TRUE(activations.isEmpty());

    test::FakeKeyMonitor unavailable;
    // A monitor that cannot run leaves the window's own key events as the delegate's one source of
    // taps.
    unavailable.available = false;
    // This delegate is never given a store, so the summon below also shows that tap recognition
    // works without one.
    delegate = std::make_unique<AppDelegate>(&unavailable, [this](QWidget* w) { activations.append(w); });
    delegate->applicationDidFinishLaunching();
    QCoreApplication::processEvents(); // the launch's summon
    activations.clear();

    localTap(2.0, 2.1);
    // The two halves of a pair may come from different Super keys.
    localTap(2.2, 2.3, Qt::Key_Super_R);
    EXPECT_EQ(activations.size(), 1) << "left then right Super";

    // The spacing equals that of the pair at 2.0, so Shift is the one thing that can prevent the
    // summon. The tap at 3.2 is then left without a partner.
    sendModifier(window, QEvent::KeyPress, Qt::Key_Super_L, 3.0);
    sendModifier(window, QEvent::KeyPress, Qt::Key_Shift, 3.05);
    sendModifier(window, QEvent::KeyRelease, Qt::Key_Shift, 3.07);
    sendModifier(window, QEvent::KeyRelease, Qt::Key_Super_L, 3.1);
    localTap(3.2, 3.3);
    EXPECT_EQ(activations.size(), 1) << "Shift during the press spoils it";
}

// Restoring the window is the delegate's own work: the callback in this fixture only records, so
// it could not have undone the minimising.
TEST_F(AppDelegateTest, SummonWorksBeforeTheBoardIsUpAndRestoresAMinimisedWindow)
{
    delegate->setStore(nullptr);
    window.showMinimized();
    keys.tap(1.0, 1.1);
    keys.tap(1.2, 1.3);
    EXPECT_EQ(activations, (QList<QWidget*>{&window}));
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(window.isVisible());
}

TEST_F(AppDelegateTest, TerminationRemovesTheMonitors)
{
    // The three monitors must be present first, or their absence after termination would show
    // nothing.
    ASSERT_TRUE(delegate->hasGlobalMonitor() && delegate->hasLocalMonitor() && delegate->hasMouseMonitor());
    delegate->applicationWillTerminate();
    EXPECT_FALSE(delegate->hasGlobalMonitor() || delegate->hasLocalMonitor() || delegate->hasMouseMonitor());
    EXPECT_FALSE(keys.isRunning());
    // Space would be consumed on an idle board while the local monitor runs, so its arrival at the
    // sink shows the monitor is gone.
    press(Qt::Key_Space);
    EXPECT_EQ(sink->keys, QList<int>{Qt::Key_Space}); // no longer consumed
}

// The local monitor does not depend on the global one: it is installed even when the global one
// cannot start.
TEST_F(AppDelegateTest, AMissingGlobalMonitorLeavesItsFieldAbsent)
{
    test::FakeKeyMonitor unavailable;
    unavailable.available = false;
    AppDelegate other(&unavailable, {});
    other.applicationDidFinishLaunching();
    EXPECT_FALSE(other.hasGlobalMonitor());
    EXPECT_TRUE(other.hasLocalMonitor());
    other.applicationWillTerminate();
    // A monitor that did not start must not be stopped on termination either.
    EXPECT_EQ(unavailable.stops, 0);
}

TEST_F(AppDelegateTest, ClicksEndEditingOnlyOutsideTheField)
{
    field->setFocus();
    // The field's centre is mapped to window coordinates because the click goes to the window, and
    // Qt finds the widget under it.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, field->mapTo(&window, field->rect().center()));
    EXPECT_TRUE(field->hasFocus()) << "a click inside the edited field keeps the editing";

    // Counts the button's clicks, to show that ending the edit does not swallow the click that
    // caused it.
    QSignalSpy clicks(button, &QPushButton::clicked);
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, button->mapTo(&window, button->rect().center()));
    EXPECT_FALSE(field->hasFocus()) << "a click elsewhere ends it";
    EXPECT_EQ(clicks.count(), 1) << "and still reaches the interface";

    // Repeats the click with no text focus: the button must react just the same, raising the count
    // from 1 to 2.
    sink->setFocus();
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, button->mapTo(&window, button->rect().center()));
    EXPECT_EQ(clicks.count(), 2);
    EXPECT_FALSE(AppDelegate::resignTextInputFocusIfOutside(&window, QPoint(1, 1))) << "no text focus: nothing to end";
}

TEST_F(AppDelegateTest, DeactivationEndsEditingInTheMainWindow)
{
    field->setFocus();
    // The signal is emitted directly and the window stays active, so the loss of focus comes from
    // the delegate and not from the desktop.
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_FALSE(field->hasFocus());
    // Qt gives focus back to a window's remembered focus widget on activation, so this must be
    // empty too or the editing would resume.
    EXPECT_EQ(window.focusWidget(), nullptr);
}

TEST_F(AppDelegateTest, MainWindowIsTheOneTitledTamso)
{
    // A second visible window makes the title matter, since the choice would otherwise be trivial.
    QWidget panel;
    panel.setWindowTitle(QStringLiteral("Panel"));
    panel.show();
    EXPECT_EQ(delegate->mainWindow(), &window);
    window.setWindowTitle(QStringLiteral("Other"));
    EXPECT_NE(delegate->mainWindow(), nullptr) << "without the title, the first ordinary window";
}

TEST_F(AppDelegateTest, FirstSummonFillsTheAvailableAreaLaterOnesKeepTheUsersFrame)
{
    const QRect available = window.screen()->availableGeometry();
    // The fixture's delegate has already summoned once at launch, so a new one is needed to see a
    // first summon. It gets no key monitor and an empty callback.
    AppDelegate fresh(nullptr, {});
    fresh.showMainWindow();
    // The first sizing is measured with the window frame, whereas the later check uses the inner
    // geometry, because that is what setGeometry sets.
    EXPECT_EQ(window.frameGeometry(), available);

    // Starts 30 and 40 pixels inside the available area, so the window is on screen and a later
    // summon has no reason to move it.
    const QRect chosen(available.topLeft() + QPoint(30, 40), QSize(300, 200));
    window.setGeometry(chosen);
    fresh.showMainWindow();
    EXPECT_EQ(window.geometry(), chosen);
}

TEST_F(AppDelegateTest, AWindowTheUserActivatesWhileTheFrameIsFittedKeepsTheFocus)
{
    // Tamso is shown in its frame; the user turns to another window (here one of this process,
    // the only kind a test can activate) before the frame stands where it belongs. Once it is
    // fitted, the watch over the frame must not pull the focus back.
    AppDelegate fresh(nullptr, [this](QWidget* w) { activations.append(w); });
    fresh.showMainWindow();
    ASSERT_TRUE(window.isActiveWindow());
    ASSERT_FALSE(window.windowHandle()->frameMargins().isNull()) << "the platform frames no window";
    const QList<QWidget*> asked = activations;

    QWidget other;
    other.setWindowTitle(QStringLiteral("Other"));
    other.resize(200, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_FALSE(QTest::qWaitFor([&] { return activations.size() > asked.size() || !other.isActiveWindow(); }, 1500))
        << "Tamso took the focus back";
    EXPECT_EQ(window.frameGeometry(), window.screen()->availableGeometry()) << "the frame was still fitted";
}

// Positions relative to the available screen area, chosen around the border between touching it
// and missing it.
enum class Place { overlapsLeftByOne, justOffLeft, justOffRight, farBelow };

// If centred is false, the window must stay exactly where the test put it.
struct OffScreenCase {
    const char* name;
    Place place;
    bool centred;
};

void PrintTo(const OffScreenCase& c, std::ostream* out)
{
    *out << c.name;
}

class OffScreenTest : public AppDelegateTest, public ::testing::WithParamInterface<OffScreenCase> {};

// Places the window at or beyond an edge, summons it again and checks where it ends up. Its size
// must survive in either case.
TEST_P(OffScreenTest, WindowEntirelyOffTheAvailableAreaIsCentred)
{
    delegate->showMainWindow(); // past the first sizing
    const QRect available = window.screen()->availableGeometry();
    const QSize size(250, 200);
    window.resize(size);
    // Read after the resize and with the frame included, since move also positions the outer
    // frame.
    const int frameWidth = window.frameGeometry().width();
    QPoint position;
    switch (GetParam().place) {
    // With the area starting at 0 and a frame 250 wide, x is -249 and the last pixel column lies
    // at 0, just inside. One pixel further left, at -250, it ends at -1 and is fully outside.
    case Place::overlapsLeftByOne: position = QPoint(available.left() - frameWidth + 1, available.top()); break;
    case Place::justOffLeft: position = QPoint(available.left() - frameWidth, available.top()); break;
    // QRect's right is the last column inside, so on an area from 0 to 1919 the first column
    // outside is 1920.
    case Place::justOffRight: position = QPoint(available.right() + 1, available.top()); break;
    case Place::farBelow: position = QPoint(available.left(), available.bottom() + 5000); break;
    }
    window.move(position);
    delegate->showMainWindow();
    if (GetParam().centred) {
        // Centres are whole pixels, so odd and even sizes can differ by one in x and in y, which
        // gives the allowance of 2.
        const QPoint off = window.frameGeometry().center() - available.center();
        EXPECT_LE(std::abs(off.x()) + std::abs(off.y()), 2) << "centred up to rounding";
    } else
        EXPECT_EQ(window.pos(), position);
    EXPECT_EQ(window.size(), size);
}

INSTANTIATE_TEST_SUITE_P(AppDelegate, OffScreenTest,
                         ::testing::Values(OffScreenCase{"OverlapsByOnePointStays", Place::overlapsLeftByOne, false},
                                           OffScreenCase{"JustOffToTheLeftIsCentred", Place::justOffLeft, true},
                                           OffScreenCase{"JustOffToTheRightIsCentred", Place::justOffRight, true},
                                           OffScreenCase{"FarBelowIsCentred", Place::farBelow, true}),
                         [](const ::testing::TestParamInfo<OffScreenCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace tamso
