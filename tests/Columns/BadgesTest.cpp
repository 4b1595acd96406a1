/*
 * Exercises the count badges, the identity and hashing of a window move target, and dragging from
 * a goal header, with synthetic mouse events sent straight to the widgets. Drags are observed by
 * replacing the text drag starter with a recorder, which notes the source and text of each one and
 * puts the previous starter back when it goes. The recorder therefore has to be in place before
 * the first mouse event of a drag test.
 */
#include "Columns/GoalActionBadge.h"
#include "Columns/GoalDragModifier.h"
#include "Columns/GoalMetricBadge.h"
#include "Columns/TextDrag.h"
#include "Columns/WindowMoveTarget.h"

#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

using namespace tamso;

namespace {

TEST(GoalMetricBadge, ShowsTheBareCountAndGrowsWithItsDigits)
{
    struct Case {
        qint64 value;
        const char* text;
    };
    const Case cases[]{{0, "0"}, {7, "7"}, {1234567, "1234567"}, {-3, "-3"}};
    GoalMetricBadge reference(QStringLiteral("checklist"), 0);
    for (const Case& c : cases) {
        GoalMetricBadge badge(QStringLiteral("checklist"), c.value);
        EXPECT_EQ(badge.valueText(), QString::fromLatin1(c.text));
        EXPECT_EQ(badge.accessibleName(), QString::fromLatin1(c.text));
        // The reference shows one digit, so a one-digit badge such as 7 may tie with it; hence "at
        // least" and not "wider".
        EXPECT_GE(badge.sizeHint().width(), reference.sizeHint().width()) << c.text;
    }
    // Many digits are never cut: the badge asks for their full width.
    GoalMetricBadge wide(QStringLiteral("macwindow"), 1234567);
    // Seven digits against one: the six extra digits together must add more than 20 pixels, a
    // little over 3 each.
    EXPECT_GT(wide.sizeHint().width(), reference.sizeHint().width() + 20);
    // A badge updated in place must ask for the same size as one built with that value, so the
    // hint cannot stay at its earlier width.
    reference.setValue(1234567);
    EXPECT_EQ(reference.sizeHint(), wide.sizeHint());
}

TEST(WindowMoveTarget, IdentityEqualityAndHashFollowGoalAndTitle)
{
    // Fixed, in lower case and with braces, so that the id check below proves the upper-case form
    // without braces.
    const QUuid goal = QUuid::fromString(QStringLiteral("{0f8fad5b-d9cb-469f-a165-70867728950e}"));
    const QUuid other = QUuid::createUuid();
    const WindowMoveTarget unsorted{std::nullopt, QStringLiteral("Unsorted")};
    EXPECT_EQ(unsorted.id(), QStringLiteral("unassigned"));
    EXPECT_EQ((WindowMoveTarget{goal, QStringLiteral("Write")}).id(),
              QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E"));

    struct Case {
        const char* name;
        WindowMoveTarget a;
        WindowMoveTarget b;
        bool equal;
    };
    const Case cases[]{
        {"two_unsorted_same_title", unsorted, {std::nullopt, QStringLiteral("Unsorted")}, true},
        {"unsorted_other_title", unsorted, {std::nullopt, QStringLiteral("未分类")}, false},
        {"unsorted_and_goal", unsorted, {goal, QStringLiteral("Unsorted")}, false},
        {"same_goal_same_title", {goal, QStringLiteral("Write")}, {goal, QStringLiteral("Write")}, true},
        {"same_goal_renamed", {goal, QStringLiteral("Write")}, {goal, QStringLiteral("Edit")}, false},
        {"other_goal_same_title", {goal, QStringLiteral("Write")}, {other, QStringLiteral("Write")}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.name;
        // Only equal pairs must agree in their hash; unequal ones may collide by chance, so they
        // are not compared here.
        if (c.equal) {
            EXPECT_EQ(qHash(c.a, 7), qHash(c.b, 7)) << c.name;
        }
    }
    // Presence is hashed, so an absent goal and the null UUID do not collide by construction.
    EXPECT_NE(qHash(unsorted), qHash(WindowMoveTarget{QUuid(), QStringLiteral("Unsorted")}));
}

// The installed starter captures this object's address, so a recorder must stay where it was built
// until its destructor has run.
class DragRecorder {
public:
    DragRecorder()
    {
        m_previous = setTextDragStarter([this](QWidget* source, const QString& text) {
            sources << source;
            texts << text;
        });
    }
    ~DragRecorder() { setTextDragStarter(m_previous); }
    QList<QWidget*> sources;
    QStringList texts;

private:
    TextDragStarter m_previous;
};

// The pointer travels 35 across and 25 down, 60 in Qt's Manhattan measure, far beyond the usual
// drag start distance of 10.
void dragAcross(QWidget& widget)
{
    QTest::mousePress(&widget, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(&widget, QPoint(40, 30));
    QTest::mouseRelease(&widget, Qt::LeftButton, {}, QPoint(40, 30));
}

TEST(GoalDragModifier, DragsThePayloadOnlyWhileEnabled)
{
    DragRecorder recorder;
    QWidget header;
    header.resize(200, 60);
    auto* modifier = new GoalDragModifier(&header, false, QStringLiteral("tamso-goal:ABC"));
    dragAcross(header);
    EXPECT_TRUE(recorder.texts.isEmpty());

    modifier->setEnabled(true);
    dragAcross(header);
    // Fatal on purpose: with no drag recorded, reading the first source below would access an
    // empty list.
    ASSERT_EQ(recorder.texts, QStringList{QStringLiteral("tamso-goal:ABC")});
    EXPECT_EQ(recorder.sources.front(), &header);

    // A press that barely moves is a click, not a drag.
    QTest::mousePress(&header, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(&header, QPoint(6, 5));
    QTest::mouseRelease(&header, Qt::LeftButton, {}, QPoint(6, 5));
    EXPECT_EQ(recorder.texts.size(), 1);

    // Disabled mid-press: the move that follows starts nothing.
    QTest::mousePress(&header, Qt::LeftButton, {}, QPoint(5, 5));
    modifier->setEnabled(false);
    QTest::mouseMove(&header, QPoint(60, 40));
    EXPECT_EQ(recorder.texts.size(), 1);
}

TEST(GoalActionBadge, OpensItsMenuOnClick)
{
    QWidget host;
    auto* badge = new GoalActionBadge(QStringLiteral("macwindow"), 3, &host);
    QMenu menu;
    menu.addAction(QStringLiteral("item"));
    badge->setMenu(&menu);
    // No layout manages the badge, so it needs a size by hand before a click at its centre can
    // land on it.
    badge->resize(badge->sizeHint());
    host.setAttribute(Qt::WA_DontShowOnScreen);
    host.show();
    QTest::mouseClick(badge, Qt::LeftButton);
    // The click has already returned while the menu is still open, so opening it must not block in
    // a nested event loop.
    EXPECT_TRUE(menu.isVisible());
    menu.hide();
    EXPECT_EQ(badge->accessibleName(), QStringLiteral("3"));
    // Label, divider and a 22-point accessory fit inside.
    EXPECT_GE(badge->sizeHint().height(), 22);
}

} // namespace
