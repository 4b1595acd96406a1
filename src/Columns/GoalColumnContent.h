#pragma once

// The card face of a goal column; only GoalColumn makes it, tests reach it through the column.

#include "Columns/ColumnCardFace.h"
#include "Columns/GoalColumn.h"

namespace tamso {

class GoalColumnHeader;
class GoalDragModifier;
class GoalWindowArea;

// The card face of a column: background and outline, the header, the todo list and the window area;
// the drop target for windows and goals, and the goal's drag source.
class GoalColumnContent : public ColumnCardFace {
    Q_OBJECT
public:
    static constexpr int padding = 16;
    static constexpr int spacing = 18;

    explicit GoalColumnContent(GoalColumn* column);

    GoalColumnHeader* header() const { return m_header; }
    TodoListView* todoList() const { return m_list; }
    GoalWindowArea* windowArea() const { return m_windows; }
    GoalDragModifier* dragModifier() const { return m_drag; }
    void setParts(GoalColumnHeader* header, GoalWindowArea* windows);
    void setTodoList(TodoListView* list);

    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void layoutChildren() override;
    void clicked() override;
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    GoalColumn* m_column;
    GoalColumnHeader* m_header = nullptr;
    TodoListView* m_list = nullptr;
    GoalWindowArea* m_windows = nullptr;
    GoalDragModifier* m_drag = nullptr;
};

} // namespace tamso
