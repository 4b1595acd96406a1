#pragma once

#include "Model/BoardValues.h"
#include "Model/Navigation.h"

#include <QHash>
#include <QList>
#include <QUuid>
#include <QWidget>

#include <functional>

namespace tamso {

class GoalBreadcrumbRailChip;

// What the board hands the rail at each redraw.
struct GoalBreadcrumbRailValues {
    QList<Goal> goals; // the goals on the board, in order
    TargetSelection selectedTarget; // the navigation target
    std::function<void(const Goal&)> onSelect; // a chip was clicked
};

// The narrow strip beside the board with one chip per goal: its colour, "(open todos)title" and
// a mark on the navigation target. Chips are kept by goal identifier, so a scrolling title keeps
// running while its goal moves. Clicks on the rail's background stay in the rail.
class GoalBreadcrumbRail : public QWidget {
    Q_OBJECT

public:
    static constexpr int railWidth = 116;
    static constexpr int padding = 10;
    static constexpr int chipSpacing = 4;
    static constexpr int cornerRadius = 14;

    explicit GoalBreadcrumbRail(QWidget* parent = nullptr);
    ~GoalBreadcrumbRail() override;

    void setValues(GoalBreadcrumbRailValues values);
    const GoalBreadcrumbRailValues& values() const { return m_values; }

    // The chip's text, tooltip and accessibility label: "(" open todos ")" title, no spaces.
    static QString breadcrumbTitle(const Goal& goal);

    // The chips in display order (for the board's tests and the rail's own).
    QList<GoalBreadcrumbRailChip*> chips() const;

    // Other windows cover the rail's window entirely: every scrolling title pauses, also of
    // chips made meanwhile, until it can be seen again.
    bool isWindowCovered() const { return m_windowCovered; }
    void setWindowCovered(bool covered);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    GoalBreadcrumbRailValues m_values;
    QHash<QUuid, GoalBreadcrumbRailChip*> m_chipsByGoal;
    QList<GoalBreadcrumbRailChip*> m_order;
    bool m_windowCovered = false;
    bool m_laidOutRightToLeft = false;
};

} // namespace tamso
