#pragma once

#include "Model/BoardValues.h"

#include <QAbstractButton>

namespace tamso {

class MarqueeGoalTitle;

// One goal of the rail: accent dot and scrolling title in a capsule that is outlined in the
// accent colour while the goal is the navigation target. Plain: no button chrome, no fill.
class GoalBreadcrumbRailChip : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int dotSize = 6;
    static constexpr int spacing = 7;
    static constexpr int horizontalPadding = 10;
    static constexpr int verticalPadding = 6;

    explicit GoalBreadcrumbRailChip(QWidget* parent = nullptr);

    void setGoal(const Goal& goal, bool selected);
    const Goal& goal() const { return m_goal; }
    bool isSelected() const { return m_selected; }
    MarqueeGoalTitle* title() const { return m_title; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Goal m_goal;
    bool m_selected = false;
    MarqueeGoalTitle* m_title;
};

} // namespace tamso
