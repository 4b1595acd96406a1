#pragma once

#include "Columns/SymbolButton.h"
#include "Columns/TodoField.h"
#include "Columns/TodoRowActions.h"
#include "Columns/TodoRowStyle.h"
#include "Model/BoardValues.h"
#include "Model/TamsoCopy.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>
#include <utility>

class QVariantAnimation;

namespace tamso {

class TodoDragHandle;

struct TodoRowValue {
    TodoItem todo;
    TodoRowKind kind = TodoRowKind::goal;
    QColor accent; // the goal's colour; blue in the All-todos list
    TamsoCopy copy{AppLanguage::chinese};
    std::optional<QString> goalTitle; // the All-todos row's second line
    bool showsArrow = false; // the All-todos row of a todo in a goal
    bool isHighlighted = false; // the goal list's jump highlight
    bool isDropTarget = false;
    bool isEditing = false;

    friend bool operator==(const TodoRowValue& a, const TodoRowValue& b)
    {
        return a.todo == b.todo && a.kind == b.kind && a.accent == b.accent && a.copy.language() == b.copy.language()
            && a.goalTitle == b.goalTitle && a.showsArrow == b.showsArrow && a.isHighlighted == b.isHighlighted
            && a.isDropTarget == b.isDropTarget && a.isEditing == b.isEditing;
    }
};

// One todo: a painted widget whose children are its drag handle and status button, and, only while
// it is edited, the field and its close or confirm button.
class TodoRow : public QWidget {
    Q_OBJECT
public:
    TodoRow(const TodoRowActions& actions, QWidget* parent);
    ~TodoRow() override;

    // Returns whether anything shown changed. Entering edit mode makes the field with `draft`.
    bool setValue(const TodoRowValue& value, const QString& draft = QString());
    const TodoRowValue& value() const { return m_value; }
    QUuid todoID() const { return m_value.todo.id; }

    TodoField* field() const { return m_field; }
    TodoDragHandle* dragHandle() const { return m_handle; }
    SymbolButton* statusButton() const { return m_status; }
    SymbolButton* editButton() const { return m_editButton; } // close or confirm, while editing
    QRect titleRect() const;
    QRect arrowRect() const; // empty without an arrow

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // The height a row with this value has at that width, without a row: what a list places rows by.
    static int measuredHeight(const TodoRowValue& value, int width);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void applyEditing(const QString& draft);
    void layoutChildren();
    void updateTexts();
    int textWidth(int width) const;
    QFont titleFont() const;

    TodoRowActions m_actions;
    TodoRowValue m_value;
    bool m_hasValue = false;
    TodoDragHandle* m_handle = nullptr;
    SymbolButton* m_status = nullptr;
    QPointer<TodoField> m_field;
    QPointer<SymbolButton> m_editButton;
    std::optional<QPoint> m_pressPosition;
    qreal m_dropHighlight = 0; // 0...1, eased in the goal list
    QVariantAnimation* m_dropAnimation = nullptr;
    mutable std::optional<std::pair<int, int>> m_heightCache; // width, height
};

} // namespace tamso
