#pragma once

#include "Columns/ColumnCardFace.h"
#include "Columns/UnifiedTodoColumn.h"

#include <QWidget>

#include <optional>

namespace tamso {

class AddIconButton;
class GoalMetricBadge;

// The card face of the All-todos column; only UnifiedTodoColumn makes it.
class UnifiedTodoContent : public ColumnCardFace {
    Q_OBJECT
public:
    static constexpr int padding = 16;
    static constexpr int spacing = 14;

    explicit UnifiedTodoContent(UnifiedTodoColumn* column);
    void apply(const UnifiedTodoColumnValue& value);

    TodoListView* todoList() const { return m_list; }
    GoalMetricBadge* countBadge() const { return m_badge; }
    AddIconButton* addButton() const { return m_add; }
    void setTodoList(TodoListView* list);

    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void layoutChildren() override;
    void clicked() override;
    void paintEvent(QPaintEvent* event) override;

private:
    int headerHeight(int width) const;
    int headerTextWidth(int width) const;

    UnifiedTodoColumn* m_column;
    QString m_title;
    QString m_subtitle;
    // The wrapped height of title and subtitle at m_textHeightWidth (-1: not measured).
    mutable int m_textHeightWidth = -1;
    // Holds good only for the width in m_textHeightWidth. Mutable, so const height queries can
    // fill it.
    mutable int m_textHeight = 0;
    bool m_selected = false;
    GoalMetricBadge* m_badge = nullptr;
    AddIconButton* m_add = nullptr;
    TodoListView* m_list = nullptr;
};

} // namespace tamso
