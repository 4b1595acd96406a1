#pragma once

#include "Columns/TodoAddRow.h"
#include "Columns/TodoRow.h"
#include "Columns/TodoRowActions.h"
#include "Columns/TodoRowStyle.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QString>
#include <QUuid>
#include <QWidget>

#include <optional>
#include <vector>

class QVariantAnimation;

namespace tamso {

class TodoField;
class TodoRow;

struct TodoRowValue;

// The list container of both columns: its rows in the given order, the add row or a line of text after
// them, on a faint rounded fill. Rows are reused by todo identity; in the goal list a change of their
// order slides them into place with a damped spring.
//
// Only the rows that can be seen are made: the list keeps every value with its measured height and
// makes a row when its place comes into the part of the list that its card and the scroll areas
// around it show (and a little beyond), and lets it go when it is far out of view. A row that is
// edited or under a drag stays made.
class TodoListView : public QWidget {
    Q_OBJECT
public:
    static constexpr int rowSpacing = 6;
    static constexpr int horizontalPadding = 14;
    static constexpr int verticalPadding = 10;
    static constexpr qreal cornerRadius = 10;
    // The spring the rows move with: response and damping fraction.
    static constexpr qreal springResponse = 0.18;
    static constexpr qreal springDamping = 0.86;
    static constexpr int springMilliseconds = 320;

    TodoListView(TodoRowKind kind, const TodoRowActions& actions, QWidget* parent);

    // Brings the rows to `values`, in order; returns whether anything shown changed. `draft` fills a
    // field that opens with this call.
    bool setRows(const std::vector<TodoRowValue>& values, const QString& draft);
    // Replaces the `count` rows from `first` on with `values`, leaving the rest as they are: for an
    // owner that knows which part of its list changed. Returns whether anything shown changed, or
    // nothing (and changes nothing) when a todo of `values` would then be in the list twice.
    std::optional<bool> replaceRows(qsizetype first, qsizetype count, const std::vector<TodoRowValue>& values,
                                    const QString& draft);
    qsizetype rowCount() const { return qsizetype(m_slots.size()); }
    // Where a todo is in the list's order; -1 for a todo not in it.
    qsizetype rowIndex(const QUuid& todoID) const { return m_slotIndex.value(todoID, -1); }
    // Shows or hides the add row; returns whether it was made by this call.
    bool setAddRowShown(bool shown, const QColor& accent, const TamsoCopy& copy);
    void setFooterText(const std::optional<QString>& text);

    // Shows the one draft in every open field (the add row's and the edit row's share it).
    void showDraft(const QString& draft);
    // The field of the edit row of `editing` when it is open, else the add row's; null without either.
    TodoField* openField(const std::optional<QUuid>& editing) const;
    // Cuts the reports of every open field, before the list's owner goes.
    void disconnectFields();

    // The made row of a todo; null when its row is out of view or the list has no such todo.
    TodoRow* row(const QUuid& todoID) const { return m_rows.value(todoID); }
    // The rows that are made, in no particular order.
    QList<TodoRow*> madeRows() const { return m_rows.values(); }
    // Every todo of the list, in order, made or not.
    QList<QUuid> rowOrder() const { return m_order; }
    // Where the row of a todo is (or would be) in the list; empty for a todo not in it.
    QRect rowFrame(const QUuid& todoID) const;
    // Makes the rows whose places can be seen now and lets far ones go.
    void updateMadeRows();
    TodoAddRow* addRow() const { return m_addRow; }
    std::optional<QString> footerText() const { return m_footer; }
    bool isAnimating() const;
    // The running reorder animation, for tests and benchmarks; null when none runs.
    QVariantAnimation* animation() const { return m_animation; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Position of the spring (0 at the start, settling at 1) after `normalized` of the animation's time.
    static qreal springProgress(qreal normalized);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // One todo of the list: its value and its height at `measuredWidth` (-1: not measured).
    struct Slot {
        TodoRowValue value;
        int height = -1;
        int measuredWidth = -1;
    };
    // The slot of `value`, made from the one its todo had (`before`, or null): kept whole when the
    // value stayed, keeping its height when nothing that sets the height changed. Notes on the
    // flags what changed and whether the height may have.
    static Slot nextSlot(Slot* before, const TodoRowValue& value, bool& changed, bool& moved);
    // With the slots, their index and the order new: brings the made rows to their values, lets
    // the rows of todos that left go, and places and repaints what moved, from `firstMoved` on
    // (sliding the rows there when `animate` and the goal list can be seen).
    bool finishRowChange(bool changed, bool moved, bool reordered, bool animate, qsizetype firstMoved);
    // Measures what is not measured at `width` and places every slot; returns the list's height.
    int measure(int width) const;
    std::vector<QRect> targetFrames(int width) const;
    void placeRows(bool animate);
    TodoRow* makeRow(const Slot& slot, const QString& draft);
    void releaseRow(TodoRow* row);
    bool mustStayMade(const TodoRow* row) const;
    void wireAddRow();
    bool holdsFocus() const;

    TodoRowKind m_kind;
    TodoRowActions m_actions;
    mutable std::vector<Slot> m_slots;
    mutable std::vector<int> m_tops; // of each slot at m_placedWidth
    mutable int m_placedWidth = -1;
    mutable int m_rowsHeight = 0; // rows and their spacing at m_placedWidth
    QHash<QUuid, qsizetype> m_slotIndex;
    qsizetype m_markedSlots = 0; // edited rows and drop targets, which stay made wherever they are
    static bool isMarked(const TodoRowValue& value) { return value.isEditing || value.isDropTarget; }
    QHash<QUuid, TodoRow*> m_rows; // the made rows
    QList<QUuid> m_order;
    QString m_draft;
    QPointer<TodoAddRow> m_addRow;
    std::optional<QString> m_footer;
    QVariantAnimation* m_animation = nullptr;
    QHash<QUuid, QRect> m_animationStart;
};

} // namespace tamso
