#include "Columns/WindowCard.h"
#include "Columns/SymbolButton.h"
#include "Columns/TextDrag.h"
#include "Columns/WindowCardButtonStyle.h"
#include "Columns/WindowCardLines.h"
#include "support/FakeAppIcons.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QEnterEvent>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace tamso;

namespace {

// fromString() gives a null id for text it cannot parse. Both constants would then be equal and
// the menu tests could not tell the goals apart, so keep the format when editing them.
const QUuid goalA = QUuid::fromString(QStringLiteral("{11111111-1111-4111-8111-111111111111}"));
const QUuid goalB = QUuid::fromString(QStringLiteral("{22222222-2222-4222-8222-222222222222}"));

// The process number is the same for every window made here, so two values look like windows of
// one process unless a test changes it. The icon test relies on this.
WindowItem window(quint32 id, const QString& title, const QString& owner, std::optional<QUuid> goal = std::nullopt)
{
    WindowItem item;
    item.id = id;
    item.title = title;
    item.ownerName = owner;
    item.processIdentifier = 4242;
    item.goalID = goal;
    return item;
}

QImage solidImage(const QColor& color, QSize size = QSize(320, 180))
{
    // A new QImage has undefined pixels, so fill() is needed before use.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// Records what the card's callbacks were called with.
struct Calls {
    int focus = 0;
    int close = 0;
    int createGoal = 0;
    std::vector<std::pair<quint32, std::optional<QUuid>>> moves;
    test::FakeAppIcons icons;
};

WindowCardValue value(const WindowItem& item, Calls& calls, AppLanguage language = AppLanguage::english)
{
    WindowCardValue v;
    v.window = item;
    v.copy = TamsoCopy(language);
    v.onFocus = [&calls] { ++calls.focus; };
    v.onCloseProcess = [&calls] { ++calls.close; };
    v.onCreateGoal = [&calls] { ++calls.createGoal; };
    v.onMoveToTarget = [&calls](quint32 id, std::optional<QUuid> goal) { calls.moves.emplace_back(id, goal); };
    v.moveTargets = {
        {std::nullopt, QStringLiteral("Unsorted")}, {goalA, QStringLiteral("Write")}, {goalB, QStringLiteral("Read")}};
    v.appIcons = &calls.icons;
    return v;
}

class WindowCardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The starter is set by a free function and shared beyond this card, so the previous one
        // is kept and put back in TearDown(). It must be replaced before a test moves the mouse,
        // or a real drag would start.
        previousStarter = setTextDragStarter([this](QWidget*, const QString& text) { drags << text; });
        // This first value already triggers one icon lookup, which the icon test counts.
        card.setValue(value(window(42, QStringLiteral("Notes"), QStringLiteral("Editor")), calls));
        card.resize(180, WindowCard::cardHeight);
        // Has to be set before show(), so that the card counts as visible without opening on the
        // screen.
        card.setAttribute(Qt::WA_DontShowOnScreen);
        card.show();
    }
    void TearDown() override { setTextDragStarter(previousStarter); }

    // Sends the event straight to the card and returns once it is handled. The real mouse pointer
    // is not moved, so the hover state stays until the opposite event is sent.
    void hover(bool inside)
    {
        if (inside) {
            QEnterEvent enter(QPointF(50, 50), QPointF(50, 50), QPointF(50, 50));
            QCoreApplication::sendEvent(&card, &enter);
        } else {
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(&card, &leave);
        }
    }

    // Declared before the card, so it is destroyed after it and the card's callbacks never refer
    // to a dead record.
    Calls calls;
    QStringList drags;
    TextDragStarter previousStarter;
    WindowCard card;
};

TEST(WindowCardLines, TitleAndSubtitleFollowTheTrimmedTitle)
{
    struct Case {
        const char* name;
        QString title;
        AppLanguage language;
        QString titleLine;
        QString subtitleLine;
    };
    // A title with text left after trimming is the first line, with the owner below it. A title
    // that trims to nothing moves the owner up and puts the fallback text in the second line. Only
    // the ends are trimmed, so a break inside the title survives.
    const Case cases[]{
        {"titled", QStringLiteral("Notes"), AppLanguage::english, QStringLiteral("Notes"), QStringLiteral(" Editor ")},
        {"trimmed_ends_inner_break_kept", QStringLiteral("\n  Two\nlines \t"), AppLanguage::english,
         QStringLiteral("Two\nlines"), QStringLiteral(" Editor ")},
        {"empty", QString(), AppLanguage::english, QStringLiteral(" Editor "), QStringLiteral("Window")},
        {"only_spaces_and_breaks", QStringLiteral(" \n\t "), AppLanguage::chinese, QStringLiteral(" Editor "),
         TamsoCopy(AppLanguage::chinese).windowFallbackSubtitle()},
    };
    for (const Case& c : cases) {
        // The owner's name is shown as it comes, untrimmed.
        const WindowCardLines lines =
            windowCardLines(window(1, c.title, QStringLiteral(" Editor ")), TamsoCopy(c.language));
        EXPECT_EQ(lines.title, c.titleLine) << c.name;
        EXPECT_EQ(lines.subtitle, c.subtitleLine) << c.name;
    }
}

TEST(WindowCardLines, TitleKeepsInnerBreaksAndIsCutAfterTwoLinesWithAnEllipsis)
{
    QFont font;
    font.setPixelSize(11);
    const QString ellipsis(QChar(0x2026));
    EXPECT_EQ(elidedLines(QStringLiteral("One\nTwo"), font, 500, 2), (QStringList{"One", "Two"}));
    // "Two" would fit the width by itself. The ellipsis is there because a third line was dropped.
    EXPECT_EQ(elidedLines(QStringLiteral("One\nTwo\nThree"), font, 500, 2), (QStringList{"One", "Two" + ellipsis}));
    const QStringList wrapped =
        elidedLines(QStringLiteral("a long title that needs more than two lines of a narrow card"), font, 80, 2);
    // Guards the index below, which would be out of range if the text came back as one line.
    ASSERT_EQ(wrapped.size(), 2);
    EXPECT_TRUE(wrapped[1].endsWith(ellipsis));
    EXPECT_LE(QFontMetricsF(font).horizontalAdvance(wrapped[1]), 80);
    // With no width at all there is nothing to draw, so even one letter gives an empty list.
    EXPECT_TRUE(elidedLines(QStringLiteral("x"), font, 0, 2).isEmpty());
    // A hostile title of a million characters still gives two short lines.
    const QStringList huge = elidedLines(QString(1000000, QLatin1Char('w')), font, 500, 2);
    ASSERT_EQ(huge.size(), 2);
    EXPECT_TRUE(huge[1].endsWith(ellipsis));
}

TEST_F(WindowCardTest, AClickOnTheFaceFocusesAndOneOnTheCloseButtonOnlyCloses)
{
    QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(40, 100));
    EXPECT_EQ(calls.focus, 1);
    EXPECT_EQ(calls.close, 0);

    SymbolButton* close = card.findChild<SymbolButton*>(QStringLiteral("closeButton"));
    ASSERT_NE(close, nullptr);
    // The button is 22 wide and sits 8 from the top and right edges, so its left is 180 - 8 - 22 =
    // 150. The point (40, 100) used for the face is well clear of it.
    EXPECT_EQ(close->geometry(), QRect(180 - 8 - 22, 8, 22, 22));
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_EQ(calls.close, 1);
    // Qt passes a mouse event that a child ignores on to its parent, so a close click could also
    // focus the window. The unchanged count shows that it does not.
    EXPECT_EQ(calls.focus, 1);

    // A press released outside the card is no click.
    QTest::mousePress(&card, Qt::LeftButton, {}, QPoint(40, 100));
    QTest::mouseRelease(&card, Qt::LeftButton, {}, QPoint(400, 100));
    EXPECT_EQ(calls.focus, 1);
}

TEST_F(WindowCardTest, DraggingSendsTheDecimalWindowNumberAndDoesNotFocus)
{
    // The largest 32-bit unsigned number. Passing it through a signed int would send -1 as the
    // text.
    card.setValue(value(window(4294967295u, QStringLiteral("Notes"), QStringLiteral("Editor")), calls));
    QTest::mousePress(&card, Qt::LeftButton, {}, QPoint(40, 100));
    // The pointer moves 50 across and 10 down, well past Qt's default drag distance of 10 pixels,
    // so the press turns into a drag.
    QTest::mouseMove(&card, QPoint(90, 110));
    QTest::mouseRelease(&card, Qt::LeftButton, {}, QPoint(90, 110));
    EXPECT_EQ(drags, QStringList{QStringLiteral("4294967295")});
    EXPECT_EQ(calls.focus, 0);
    // Starting a drag ends the press. Otherwise the card would keep its pressed look and the
    // release above could count as a click.
    EXPECT_FALSE(card.isPressed());
}

TEST_F(WindowCardTest, ContextMenuMarksTheWindowsOwnDestinationAndCallsBackForEveryItem)
{
    struct Case {
        const char* name;
        std::optional<QUuid> goal;
        QStringList symbols; // Unsorted, Write, Read
    };
    // The mark goes to the target whose goal equals the window's own, and no goal matches the
    // unsorted entry. A goal that is not among the targets marks nothing and does not fall back to
    // unsorted.
    const Case cases[]{
        {"no_goal_marks_unsorted", std::nullopt, {"checkmark", "circle", "circle"}},
        {"goal_marks_its_goal", goalA, {"circle", "checkmark", "circle"}},
        {"unknown_goal_marks_nothing", QUuid::createUuid(), {"circle", "circle", "circle"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The record is shared by all cases, so the moves of the previous one must go before the
        // exact comparison below.
        calls.moves.clear();
        card.setValue(value(window(42, QStringLiteral("Notes"), QStringLiteral("Editor"), c.goal), calls));
        std::unique_ptr<QMenu> menu = card.makeContextMenu();
        const QList<QAction*> actions = menu->actions();
        // Heading, separator, three targets, separator, new goal: 1 + 1 + 3 + 1 + 1 = 7. The fixed
        // indexes below depend on this, so a wrong count stops the test.
        ASSERT_EQ(actions.size(), 7);
        EXPECT_EQ(actions[0]->text(), QStringLiteral("Move to goal"));
        EXPECT_TRUE(actions[1]->isSeparator());
        EXPECT_TRUE(actions[5]->isSeparator());
        EXPECT_EQ(actions[6]->text(), QStringLiteral("New goal"));
        for (int i = 0; i < 3; ++i) {
            QAction* item = actions[2 + i];
            EXPECT_EQ(item->property("symbol").toString(), c.symbols[i]) << i;
            EXPECT_EQ(item->icon().name(), c.symbols[i]) << i;
            item->trigger();
        }
        // Every item calls back, the marked one too, with the window's number.
        const std::vector<std::pair<quint32, std::optional<QUuid>>> expected{
            {42, std::nullopt}, {42, goalA}, {42, goalB}};
        EXPECT_EQ(calls.moves, expected);
        EXPECT_EQ(actions[2]->objectName(), QStringLiteral("unassigned"));
    }
    std::unique_ptr<QMenu> menu = card.makeContextMenu();
    menu->actions().back()->trigger();
    EXPECT_EQ(calls.createGoal, 1);
}

TEST_F(WindowCardTest, MenuOfACardDeletedWhileOpenDoesNothing)
{
    auto doomed = std::make_unique<WindowCard>();
    doomed->setValue(value(window(7, QStringLiteral("A"), QStringLiteral("B")), calls));
    // The test owns the menu, and it has to stay usable after the card is gone. A menu that was a
    // child of the card would be deleted along with it.
    std::unique_ptr<QMenu> menu = doomed->makeContextMenu();
    doomed.reset();
    // Triggers the heading and separators as well. The record is still alive, so a callback that
    // ran in spite of the deleted card would show up in the counts.
    for (QAction* action : menu->actions())
        action->trigger();
    EXPECT_TRUE(calls.moves.empty());
    EXPECT_EQ(calls.createGoal, 0);
}

TEST_F(WindowCardTest, TheContextMenuOpensWithoutANestedLoopAndGoesWhenClosed)
{
    // A right click as the platform delivers it: to the window, at the card found under the pointer.
    QWidget host;
    auto* shown = new WindowCard(&host);
    shown->setValue(value(window(7, QStringLiteral("A"), QStringLiteral("B")), calls));
    shown->setGeometry(0, 0, 180, WindowCard::cardHeight);
    host.resize(200, 200);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    const QPoint point(60, 100);
    ASSERT_EQ(host.childAt(point), shown);

    // A timer that fires while the event is still being handled means the menu ran its own loop.
    bool handling = true;
    bool ranInsideTheEvent = false;
    QTimer::singleShot(0, &host, [&] {
        if (!handling)
            return;
        ranInsideTheEvent = true;
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, point, host.mapToGlobal(point));
    QApplication::sendEvent(shown, &event);
    handling = false;
    EXPECT_FALSE(ranInsideTheEvent);

    QPointer<QWidget> menu = QApplication::activePopupWidget();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->objectName(), QStringLiteral("windowCardMenu"));
    // The card may go while its menu is open; the menu outlives it and deletes itself on closing.
    delete shown;
    static_cast<QMenu*>(menu.data())->actions().back()->trigger();
    EXPECT_EQ(calls.createGoal, 0);
    menu->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(menu);
}

TEST_F(WindowCardTest, HoverSetsThePointingHandAndGrowsTheFacePressedWins)
{
    hover(true);
    EXPECT_TRUE(card.isHovering());
    EXPECT_EQ(card.cursor().shape(), Qt::PointingHandCursor);
    // Hover alone changes the scale at once.
    EXPECT_DOUBLE_EQ(card.faceScale(), 1.012);

    QTest::mousePress(&card, Qt::LeftButton, {}, QPoint(40, 100));
    EXPECT_TRUE(card.isPressed());
    // Animated: it gets there once the short ease-out has run (a loaded machine may take longer).
    EXPECT_TRUE(QTest::qWaitFor([&] { return card.faceScale() == 0.985; }, 2000));
    EXPECT_DOUBLE_EQ(card.faceScale(), 0.985);
    EXPECT_DOUBLE_EQ(card.faceOpacity(), 0.82);
    QTest::mouseRelease(&card, Qt::LeftButton, {}, QPoint(40, 100));
    // The pointer is still inside, so releasing returns to the hover scale of 1.012 and not to 1.
    EXPECT_TRUE(QTest::qWaitFor([&] { return card.faceScale() == 1.012; }, 2000));
    EXPECT_DOUBLE_EQ(card.faceScale(), 1.012);
    EXPECT_DOUBLE_EQ(card.faceOpacity(), 1.0);

    hover(false);
    EXPECT_FALSE(card.isHovering());
    EXPECT_EQ(card.cursor().shape(), Qt::ArrowCursor);
    // There is no wait here: leaving, like entering, has to change the scale without an animation.
    EXPECT_DOUBLE_EQ(card.faceScale(), 1.0);
}

TEST(WindowCardButtonStyle, PressedWinsOverHovering)
{
    struct Case {
        bool hovering;
        bool pressed;
        qreal scale;
        qreal opacity;
    };
    const Case cases[]{
        {false, false, 1, 1}, {true, false, 1.012, 1}, {false, true, 0.985, 0.82}, {true, true, 0.985, 0.82}};
    for (const Case& c : cases) {
        // Hovering is stored in the style while pressed is passed to each call. The last case has
        // both set and must give the same numbers as pressed alone.
        const WindowCardButtonStyle style{c.hovering};
        EXPECT_DOUBLE_EQ(style.scale(c.pressed), c.scale) << c.hovering << c.pressed;
        EXPECT_DOUBLE_EQ(style.opacity(c.pressed), c.opacity) << c.hovering << c.pressed;
    }
}

// The outline's colour a few pixels in from the middle of the left edge.
QColor outlineColour(WindowCard& card)
{
    const QImage image = card.grab().toImage();
    // Reads the leftmost pixel column, 20 rows below the middle. Rows are counted in the grabbed
    // image, which is larger than the card on a screen with a higher pixel ratio.
    return image.pixelColor(0, image.height() / 2 + 20);
}

TEST_F(WindowCardTest, SelectedCardsKeepTheAccentOutlineWhileHovered)
{
    WindowCardValue selected = value(window(42, QStringLiteral("Notes"), QStringLiteral("Editor")), calls);
    selected.isSelected = true;
    card.setValue(selected);
    hover(true);
    const QColor selectedEdge = outlineColour(card);
    // Bounds are used in place of an exact colour, since an outline's edge pixels may be blended
    // with what lies around them.
    EXPECT_GT(selectedEdge.blue(), 200);
    EXPECT_LT(selectedEdge.red(), 120);
    EXPECT_DOUBLE_EQ(card.faceScale(), 1.012);

    selected.isSelected = false;
    // No new enter event is sent: the hover state has to survive a new value, so this compares the
    // same hovered card with and without selection.
    card.setValue(selected);
    const QColor hoveredEdge = outlineColour(card);
    EXPECT_LT(std::abs(hoveredEdge.red() - hoveredEdge.blue()), 10); // grey, not the accent
}

TEST_F(WindowCardTest, TheWindowSymbolStandsInUntilTheIconArrivesAndAMissIsAskedAgainOnChanges)
{
    // SetUp's ask found no icon yet: the window symbol is drawn.
    EXPECT_EQ(calls.icons.asks, 1);
    EXPECT_TRUE(card.appIconPixmap().isNull());

    // The same window again asks nothing; an icon of another process changes nothing.
    WindowItem same = window(42, QStringLiteral("Notes"), QStringLiteral("Editor"));
    card.setValue(value(same, calls));
    calls.icons.arrive(7, solidImage(Qt::blue, QSize(64, 64)));
    EXPECT_EQ(calls.icons.asks, 1);
    EXPECT_TRUE(card.appIconPixmap().isNull());

    // Its own icon arrives later, without a new value, and is drawn at 20 x 20.
    calls.icons.arrive(4242, solidImage(Qt::red, QSize(64, 64)));
    EXPECT_EQ(card.appIconPixmap().deviceIndependentSize(), QSizeF(20, 20));
    EXPECT_EQ(card.appIconPixmap().toImage().pixelColor(10, 10), QColor(Qt::red));

    // A miss is not final: a change of the window's properties asks for a new look-up.
    calls.icons.icons.clear();
    same.processIdentifier = 99;
    card.setValue(value(same, calls));
    EXPECT_TRUE(card.appIconPixmap().isNull());
    EXPECT_EQ(calls.icons.lookupsAgain, 0);
    same.title = QStringLiteral("Renamed");
    card.setValue(value(same, calls));
    EXPECT_EQ(calls.icons.lookupsAgain, 1);
    same.bundleIdentifier = QStringLiteral("org.example.editor");
    card.setValue(value(same, calls));
    EXPECT_EQ(calls.icons.lookupsAgain, 2);

    // A broken image is no icon.
    calls.icons.arrive(99, QImage());
    EXPECT_TRUE(card.appIconPixmap().isNull());
}

TEST_F(WindowCardTest, APreviewIsScaledOncePerImageChangeNotAtEveryPaint)
{
    WindowCardValue v = value(window(42, QStringLiteral("Notes"), QStringLiteral("Editor")), calls);
    v.preview = solidImage(Qt::darkGreen);
    card.setValue(v);
    card.grab();
    card.grab();
    // One scaling serves both grabs, although each grab paints the whole card.
    EXPECT_EQ(card.previewView().scaleCount(), 1);
    card.setValue(v); // the same image again
    card.grab();
    EXPECT_EQ(card.previewView().scaleCount(), 1);
    v.preview = solidImage(Qt::darkBlue);
    card.setValue(v);
    const QImage picture = card.grab().toImage();
    EXPECT_EQ(card.previewView().scaleCount(), 2);
    // The strip shows the new image.
    const QColor middle = picture.pixelColor(picture.width() / 2, 36);
    // Qt::darkBlue is (0, 0, 128) and Qt::darkGreen is (0, 128, 0), so a strip still showing the
    // old image would fail both checks.
    EXPECT_GT(middle.blue(), 100);
    EXPECT_LT(middle.green(), 40);
}

TEST(WindowPreviewView, PlaceholderShowsTheMessageVerbatimOrNoPreviewInEveryLanguage)
{
    WindowPreviewView view;
    // The view is never told a language, so this holds only while the text is the same in all of
    // them.
    for (AppLanguage language : allAppLanguages)
        EXPECT_EQ(view.placeholderText(), TamsoCopy(language).noPreview());
    EXPECT_EQ(view.placeholderText(), QStringLiteral("暂无预览"));
    EXPECT_TRUE(view.setMessage(QStringLiteral("needs Screen Recording")));
    EXPECT_EQ(view.placeholderText(), QStringLiteral("needs Screen Recording"));
    // A null image is no preview: the placeholder stays.
    EXPECT_FALSE(view.setImage(QImage()));
    EXPECT_FALSE(view.image().has_value());
}

TEST_F(WindowCardTest, AnEqualValueRepaintsNothing)
{
    int paints = 0;
    struct PaintCounter : QObject {
        int* count;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                ++*count;
            // Returning false lets the card still receive the event, so counting does not suppress
            // the painting.
            return false;
        }
    } counter;
    counter.count = &paints;
    // Handles the paint events left over from showing the card. Installed any earlier, the filter
    // would count those and the zero below would fail.
    QCoreApplication::processEvents();
    card.installEventFilter(&counter);
    // The callbacks are new objects, and two std::function values cannot be compared with each
    // other. Equality therefore has to rest on the other fields.
    WindowCardValue same = value(window(42, QStringLiteral("Notes"), QStringLiteral("Editor")), calls);
    card.setValue(same);
    // A repaint request is only queued by update(), so the loop must run before the count says
    // anything. After the change at least one paint is expected, as Qt may deliver more.
    QCoreApplication::processEvents();
    EXPECT_EQ(paints, 0);
    same.window.title = QStringLiteral("Other");
    card.setValue(same);
    QCoreApplication::processEvents();
    EXPECT_GE(paints, 1);
}

TEST_F(WindowCardTest, AccessibleNamesAndToolTipsAreTheCardTexts)
{
    const TamsoCopy copy(AppLanguage::english);
    EXPECT_EQ(card.toolTip(), copy.windowCardHelp());
    // A screen reader announces the card and its close control as buttons.
    for (QWidget* widget : {static_cast<QWidget*>(&card), static_cast<QWidget*>(card.closeButton())}) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->role(), QAccessible::Button);
    }
    // Qt keeps ownership of the interface, so it is not deleted here.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&card);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Notes"));
    // The press action switches to the window, like a click on the face.
    ASSERT_NE(accessible->actionInterface(), nullptr);
    ASSERT_TRUE(accessible->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(calls.focus, 1);
    EXPECT_EQ(calls.close, 0);
    EXPECT_EQ(card.accessibleName(), QStringLiteral("Notes"));
    EXPECT_EQ(card.accessibleDescription(), QStringLiteral("Editor"));
    EXPECT_EQ(card.closeButton()->toolTip(), copy.closeAppProcess());
    EXPECT_EQ(card.closeButton()->accessibleName(), copy.closeAppProcess());
    // Only the language differs from the fixture's value, so a card that took this for an equal
    // value would keep the English tooltip.
    card.setValue(value(window(42, QStringLiteral("Notes"), QStringLiteral("Editor")), calls, AppLanguage::chinese));
    EXPECT_EQ(card.closeButton()->toolTip(), TamsoCopy(AppLanguage::chinese).closeAppProcess());
}

} // namespace
