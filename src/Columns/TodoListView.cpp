#include "Columns/TodoListView.h"
#include "Columns/ColumnCardFace.h"
#include "Columns/ColumnText.h"
#include "Columns/ExpandableGoalCard.h"
#include "Columns/ExposedPart.h"
#include "Columns/ExposureWatcher.h"

#include "Columns/Symbols.h"
#include "Columns/TodoAddRow.h"
#include "Columns/TodoRow.h"

#include <QApplication>
#include <QEasingCurve>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QPainter>
#include <QSet>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tamso {

TodoListView::TodoListView(TodoRowKind kind, const TodoRowActions& actions, QWidget* parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_actions(actions)
{
    // A field that hands the focus to another field of this list has not lost it.
    m_actions.focusLost = [this, lost = actions.focusLost] {
        // The given callback is captured on its own because this wrapper takes its place in
        // m_actions. Rows and the add row are handed m_actions, so their fields all report through
        // the wrapper.
        if (!holdsFocus() && lost)
            lost();
    };
    setObjectName(QStringLiteral("todoList"));
    setAttribute(Qt::WA_StaticContents); // see resizeEvent
    new ExposureWatcher(this, [this] { updateMadeRows(); });
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

qreal TodoListView::springProgress(qreal normalized)
{
    if (normalized <= 0)
        return 0;
    if (normalized >= 1)
        return 1;
    // A damped spring released from rest: omega from the response, zeta the damping fraction.
    const qreal t = normalized * springMilliseconds / 1000.0;
    const qreal omega = 2 * std::numbers::pi / springResponse;
    const qreal zeta = springDamping;
    // Valid for a damping fraction below 1; at 1 this is zero and the division below breaks down.
    // At t = 0 the offset is 1, so progress starts at 0. The cosine can turn the offset negative,
    // which takes progress past 1 before it settles.
    const qreal damped = omega * std::sqrt(1 - zeta * zeta);
    const qreal offset =
        std::exp(-zeta * omega * t) * (std::cos(damped * t) + zeta * omega / damped * std::sin(damped * t));
    return 1 - offset;
}

// Gives the slot for a value, reusing what the old slot knows. The height is kept only while
// title, status, goal title, arrow and editing state are the same; otherwise -1 makes measure take
// it again. Both flags are only set here and never cleared, so a caller can gather them over a
// whole loop.
TodoListView::Slot TodoListView::nextSlot(Slot* before, const TodoRowValue& value, bool& changed, bool& moved)
{
    if (!before) {
        changed = moved = true;
        return Slot{value};
    }
    if (before->value == value)
        return std::move(*before);
    changed = true;
    const bool sameHeight = before->value.todo.title == value.todo.title
        && before->value.todo.status == value.todo.status && before->value.goalTitle == value.goalTitle
        && before->value.showsArrow == value.showsArrow && before->value.isEditing == value.isEditing;
    if (!sameHeight)
        moved = true;
    return Slot{value, sameHeight ? before->height : -1, sameHeight ? before->measuredWidth : -1};
}

bool TodoListView::setRows(const std::vector<TodoRowValue>& values, const QString& draft)
{
    m_draft = draft;
    bool changed = false;
    bool moved = false; // rows came, went or changed height: the list is laid out again

    // The new slots, each keeping the old one's height when its value stayed; only what changed is
    // measured again. Identities are distinct; a repeated one is shown once. The rows before the
    // first that came, went, moved or changed height stay where they are.
    qsizetype firstMoved = -1;
    qsizetype marked = 0;
    std::vector<Slot> nextSlots;
    nextSlots.reserve(values.size());
    QHash<QUuid, qsizetype> index;
    index.reserve(qsizetype(values.size()));
    QList<QUuid> order;
    order.reserve(qsizetype(values.size()));
    for (const TodoRowValue& value : values) {
        if (index.contains(value.todo.id))
            continue;
        const qsizetype position = qsizetype(nextSlots.size());
        index.insert(value.todo.id, position);
        order << value.todo.id;
        // Mostly a todo stays where it was; look it up only when it moved.
        const qsizetype old =
            position < qsizetype(m_slots.size()) && m_slots[size_t(position)].value.todo.id == value.todo.id
            ? position
            : m_slotIndex.value(value.todo.id, -1);
        const bool movedBefore = moved;
        marked += isMarked(value) ? 1 : 0;
        nextSlots.push_back(nextSlot(old >= 0 ? &m_slots[size_t(old)] : nullptr, value, changed, moved));
        if (firstMoved < 0 && (old != position || moved != movedBefore))
            firstMoved = position;
    }
    // Rows cut from the end shift no other row, so the loop finds nothing: A, B, C becoming A, B
    // leaves firstMoved at -1, and it is set to 2, where C stood.
    if (nextSlots.size() != m_slots.size()) {
        changed = moved = true;
        if (firstMoved < 0)
            firstMoved = qsizetype(nextSlots.size());
    }

    m_slots = std::move(nextSlots);
    m_slotIndex = std::move(index);
    m_markedSlots = marked;
    const bool reordered = order != m_order;
    // The first filling of an empty list has no earlier places to move from, so it is not
    // animated.
    const bool animate = reordered && !m_order.isEmpty();
    m_order = std::move(order);
    return finishRowChange(changed, moved, reordered, animate, std::max<qsizetype>(firstMoved, 0));
}

// Swaps one range of rows and keeps the slots outside it. An empty result means that a value
// repeats or belongs to a row outside the range; the list is then unchanged, as that check comes
// before any member is written. Otherwise the result means the same as that of setRows. The range
// is clamped: with 5 rows, first 4 and count 3 cover just the last row.
std::optional<bool> TodoListView::replaceRows(qsizetype first, qsizetype count, const std::vector<TodoRowValue>& values,
                                              const QString& draft)
{
    const auto size = qsizetype(m_slots.size());
    first = std::clamp<qsizetype>(first, 0, size);
    count = std::clamp<qsizetype>(count, 0, size - first);
    const auto inserted = qsizetype(values.size());
    // A todo may stay in the range, move in it or leave it; one from outside it may not come in.
    QSet<QUuid> incoming;
    incoming.reserve(inserted);
    for (const TodoRowValue& value : values) {
        const qsizetype at = m_slotIndex.value(value.todo.id, -1);
        if ((at >= 0 && (at < first || at >= first + count)) || incoming.contains(value.todo.id))
            return std::nullopt;
        incoming.insert(value.todo.id);
    }

    m_draft = draft;
    bool changed = false;
    bool moved = inserted != count;
    std::vector<Slot> range;
    range.reserve(size_t(inserted));
    QList<QUuid> ids;
    ids.reserve(inserted);
    for (const TodoRowValue& value : values) {
        const qsizetype at = m_slotIndex.value(value.todo.id, -1);
        range.push_back(nextSlot(at >= 0 ? &m_slots[size_t(at)] : nullptr, value, changed, moved));
        ids << value.todo.id;
    }
    const bool reordered = ids != m_order.mid(first, count);
    const bool animate = reordered && !m_order.isEmpty();
    if (inserted != count)
        changed = true;

    for (qsizetype i = first; i < first + count; ++i) {
        m_slotIndex.remove(m_slots[size_t(i)].value.todo.id);
        m_markedSlots -= isMarked(m_slots[size_t(i)].value) ? 1 : 0;
    }
    for (const TodoRowValue& value : values)
        m_markedSlots += isMarked(value) ? 1 : 0;
    // Has to run after the old range has left the index and before the new one enters it. If 3
    // rows replace the 2 from position 1, the rows at 3 and 4 move to 4 and 5; a new row already
    // entered at 3 would be shifted along with them.
    if (const qsizetype shift = inserted - count; shift != 0) {
        for (auto it = m_slotIndex.begin(); it != m_slotIndex.end(); ++it) {
            if (it.value() >= first + count)
                it.value() += shift;
        }
    }
    for (qsizetype i = 0; i < inserted; ++i)
        m_slotIndex.insert(ids[i], first + i);
    const auto from = m_slots.begin() + first;
    m_slots.erase(from, from + count);
    m_slots.insert(m_slots.begin() + first, std::make_move_iterator(range.begin()), std::make_move_iterator(range.end()));
    m_order.remove(first, count);
    for (qsizetype i = 0; i < inserted; ++i)
        m_order.insert(first + i, ids[i]);
    return finishRowChange(changed, moved, reordered, animate, first);
}

bool TodoListView::finishRowChange(bool changed, bool moved, bool reordered, bool animate, qsizetype firstMoved)
{
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        const qsizetype position = m_slotIndex.value(it.key(), -1);
        if (position < 0) {
            releaseRow(it.value());
            it = m_rows.erase(it);
            changed = moved = true;
            continue;
        }
        TodoRow* row = it.value();
        const Slot& slot = m_slots[size_t(position)];
        const int before = row->heightForWidth(row->width());
        if (row->setValue(slot.value, m_draft) && row->heightForWidth(row->width()) != before) {
            moved = true;
            firstMoved = std::min(firstMoved, position);
        }
        ++it;
    }

    // Where the first row that may have moved was placed, before the slots are placed again.
    int movedTop = 0;
    // m_tops still holds the old places here. An index past its end means rows were added at the
    // bottom, so the old rows' full height is used. Without a valid placement, or when the first
    // row moved, the repaint starts at 0.
    if (firstMoved > 0 && m_placedWidth >= 0)
        movedTop = verticalPadding
            + (firstMoved < qsizetype(m_tops.size()) ? m_tops[size_t(firstMoved)] : m_rowsHeight);
    // Makes measure compute the tops again, which would otherwise describe the old rows. Slots
    // measured for the same width keep their heights, so this costs little more than adding them
    // up.
    m_placedWidth = -1;
    animate = animate && m_kind == TodoRowKind::goal && isVisible();
    // A row whose look changed repaints itself; the list moves rows only when their places changed,
    // and repaints from the first of them down: the rows above stay where they were.
    if (moved || reordered) {
        updateGeometry();
        placeRows(animate);
        update(QRect(0, movedTop, width(), height() - movedTop));
    } else {
        // Nothing moved, but a slot may have become marked and need a row, or may no longer be and
        // let its row go.
        updateMadeRows();
    }
    return changed || reordered;
}

// Caches the tops and the total for one width at a time. Asking for another width overwrites them,
// so code that reads m_tops calls this with the current width first. The total includes a gap
// after the last row: with a spacing of 4, heights of 20 and 30 give tops 0 and 24 and a total of
// 58.
int TodoListView::measure(int width) const
{
    const int inner = std::max(1, width - 2 * horizontalPadding);
    if (m_placedWidth == inner)
        return m_rowsHeight;
    m_tops.resize(m_slots.size());
    int y = 0;
    for (size_t i = 0; i < m_slots.size(); ++i) {
        Slot& slot = m_slots[i];
        if (slot.measuredWidth != inner) {
            // A made row knows its own height (its field while edited); the others are measured.
            const TodoRow* row = m_rows.value(slot.value.todo.id);
            slot.height = row ? row->heightForWidth(inner) : TodoRow::measuredHeight(slot.value, inner);
            slot.measuredWidth = inner;
        }
        m_tops[i] = y;
        y += slot.height + rowSpacing;
    }
    m_placedWidth = inner;
    m_rowsHeight = y;
    return y;
}

// Only makes and registers the row. The caller places and shows it, as a child added to a visible
// widget stays hidden until then.
TodoRow* TodoListView::makeRow(const Slot& slot, const QString& draft)
{
    auto* row = new TodoRow(m_actions, this);
    m_rows.insert(slot.value.todo.id, row);
    row->setValue(slot.value, draft);
    return row;
}

// Leaves the entry in m_rows for the caller to erase. The reports are cut before the focus is
// cleared, since clearing it would otherwise report a lost focus. Deletion is deferred, so a row
// can be released from within its own event handler.
void TodoListView::releaseRow(TodoRow* row)
{
    // A field that goes with its row reports nothing, and hands the focus to nobody.
    if (TodoField* field = row->field()) {
        field->disconnectReports();
        if (field->hasFocus())
            field->clearFocus();
    }
    row->hide();
    row->deleteLater();
}

bool TodoListView::mustStayMade(const TodoRow* row) const
{
    const TodoRowValue& value = row->value();
    return isMarked(value) || row->underMouse() || (row->field() && row->field()->hasFocus());
}

QRect TodoListView::rowFrame(const QUuid& todoID) const
{
    const qsizetype position = m_slotIndex.value(todoID, -1);
    if (position < 0)
        return {};
    measure(width());
    const int inner = std::max(1, width() - 2 * horizontalPadding);
    return QRect(horizontalPadding, verticalPadding + m_tops[size_t(position)], inner,
                 m_slots[size_t(position)].height);
}

void TodoListView::updateMadeRows()
{
    const int viewMargin = 200;
    const QRect exposed = exposedPart(*this, viewMargin, int(ExpandableGoalCard::collapsedHeight));
    // Rows are let go only well outside what is made, so a small scroll back and forth keeps them.
    const QRect kept = exposed.isEmpty() ? QRect() : exposed.adjusted(0, -2 * viewMargin, 0, 2 * viewMargin);
    measure(width());
    const int inner = std::max(1, width() - 2 * horizontalPadding);

    for (auto it = m_rows.begin(); it != m_rows.end();) {
        TodoRow* row = it.value();
        const qsizetype position = m_slotIndex.value(it.key(), -1);
        const QRect frame = position < 0 ? QRect()
                                         : QRect(horizontalPadding, verticalPadding + m_tops[size_t(position)], inner,
                                                 m_slots[size_t(position)].height);
        // With nothing exposed, kept is empty and meets no frame, so all rows go except those that
        // must stay.
        if (!frame.intersects(kept) && !mustStayMade(row)) {
            releaseRow(row);
            it = m_rows.erase(it);
        } else {
            ++it;
        }
    }

    // The slots whose places meet the exposed part: found by halving, as the tops ascend.
    std::vector<size_t> wanted;
    if (!exposed.isEmpty() && !m_slots.empty()) {
        const int top = exposed.top() - verticalPadding;
        const int bottom = exposed.bottom() - verticalPadding;
        // Finds the first top below the exposed edge, then steps back to the row that may straddle
        // it. With tops 0, 50 and 100 and an exposed part from 60 to 120, the search lands on 100,
        // steps back to 50, and the last two rows are wanted.
        auto first = std::upper_bound(m_tops.begin(), m_tops.end(), top);
        if (first != m_tops.begin())
            --first;
        for (auto i = size_t(first - m_tops.begin()); i < m_slots.size() && m_tops[i] <= bottom; ++i)
            wanted.push_back(i);
    }
    // Edited rows and drop targets are made wherever they are.
    for (size_t i = 0; m_markedSlots > 0 && i < m_slots.size(); ++i) {
        const TodoRowValue& value = m_slots[i].value;
        if (isMarked(value) && !m_rows.contains(value.todo.id))
            wanted.push_back(i);
    }
    for (size_t i : wanted) {
        const Slot& slot = m_slots[i];
        // A marked slot inside the exposed part is listed twice in wanted; the second time its row
        // exists already.
        if (m_rows.contains(slot.value.todo.id))
            continue;
        TodoRow* row = makeRow(slot, m_draft);
        row->setGeometry(horizontalPadding, verticalPadding + m_tops[i], inner, slot.height);
        row->show();
    }
}

// True only when this call made the add row, so a caller can tell a new field from one already
// open. A repeated call just refreshes the accent and the texts, without a new layout.
bool TodoListView::setAddRowShown(bool shown, const QColor& accent, const TamsoCopy& copy)
{
    bool made = false;
    if (shown && !m_addRow) {
        m_addRow = new TodoAddRow(m_kind, this);
        m_addRow->show();
        made = true;
    } else if (!shown && m_addRow) {
        m_addRow->field()->disconnectReports();
        if (m_addRow->field()->hasFocus())
            m_addRow->field()->clearFocus();
        m_addRow->hide();
        m_addRow->deleteLater();
        m_addRow = nullptr;
    } else {
        if (m_addRow) {
            m_addRow->setAccent(accent);
            // The placeholder stands in for all the texts: while it is the same, they are not set
            // again.
            if (m_addRow->field()->placeholderText() != copy.todoPlaceholder())
                m_addRow->setCopy(copy);
        }
        return false;
    }
    if (m_addRow) {
        m_addRow->setAccent(accent);
        m_addRow->setCopy(copy);
        wireAddRow();
    }
    updateGeometry();
    placeRows(false);
    update();
    return made;
}

void TodoListView::setFooterText(const std::optional<QString>& text)
{
    if (text == m_footer)
        return;
    m_footer = text;
    updateGeometry();
    placeRows(false);
    update();
}

// Called once for each new add row; a second call would connect the signals twice.
void TodoListView::wireAddRow()
{
    TodoField* field = m_addRow->field();
    field->onReturn = m_actions.commitAdd;
    field->onEscape = m_actions.escapeAdd;
    field->onFocusLost = m_actions.focusLost;
    field->onFocusGained = m_actions.focusGained;
    // textEdited is emitted for the user's typing but not for setText, so showDraft does not come
    // back here as an edit.
    connect(field, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_actions.textEdited)
            m_actions.textEdited(text);
    });
    connect(m_addRow->closeButton(), &QAbstractButton::clicked, this, [this] {
        if (m_actions.closeAdd)
            m_actions.closeAdd();
    });
}

bool TodoListView::holdsFocus() const
{
    auto* focused = qobject_cast<TodoField*>(QApplication::focusWidget());
    return focused && isAncestorOf(focused);
}

void TodoListView::showDraft(const QString& draft)
{
    // Equal text is not set again, because setText would send the cursor to the end while the user
    // types.
    if (m_addRow && m_addRow->field()->text() != draft)
        m_addRow->field()->setText(draft);
    for (TodoRow* row : std::as_const(m_rows)) {
        if (row->field() && row->field()->text() != draft)
            row->field()->setText(draft);
    }
}

// Prefers the edited row's field; when that row is not made or has none, the add row's field is
// given, or null without an add row.
TodoField* TodoListView::openField(const std::optional<QUuid>& editing) const
{
    if (editing) {
        if (TodoRow* row = m_rows.value(*editing); row && row->field())
            return row->field();
    }
    return m_addRow ? m_addRow->field() : nullptr;
}

void TodoListView::disconnectFields()
{
    if (m_addRow)
        m_addRow->field()->disconnectReports();
    for (TodoRow* row : std::as_const(m_rows)) {
        if (row->field())
            row->field()->disconnectReports();
    }
}

std::vector<QRect> TodoListView::targetFrames(int width) const
{
    // The frames of the made rows are found through rowFrame(); only the add row or footer is here.
    std::vector<QRect> frames;
    const int inner = std::max(1, width - 2 * horizontalPadding);
    // The measured height already ends with a row gap, so the add row or footer needs no spacing
    // of its own.
    const int y = verticalPadding + measure(width);
    if (m_addRow) {
        frames.emplace_back(horizontalPadding, y, inner, m_addRow->sizeHint().height());
    } else if (m_footer) {
        const int h = wrappedHeight(*m_footer, boardFont(11), inner, 3);
        frames.emplace_back(horizontalPadding, y, inner, h);
    }
    return frames;
}

int TodoListView::heightForWidth(int width) const
{
    const std::vector<QRect> frames = targetFrames(width);
    // m_rowsHeight is current here because targetFrames has just measured this width. The gap
    // after the last row is taken off, as nothing follows it.
    if (frames.empty())
        return m_slots.empty() ? 2 * verticalPadding : verticalPadding + m_rowsHeight - rowSpacing + verticalPadding;
    // QRect::bottom() is the last row of pixels inside, hence the 1: a frame at 100 with height 24
    // has its bottom at 123 and ends at 124.
    return frames.back().bottom() + 1 + verticalPadding;
}

QSize TodoListView::sizeHint() const
{
    return heightForWidthHint(*this, 280);
}
QSize TodoListView::minimumSizeHint() const
{
    return {2 * horizontalPadding + 60, 2 * verticalPadding};
}

bool TodoListView::isAnimating() const
{
    return m_animation && m_animation->state() == QAbstractAnimation::Running;
}

void TodoListView::placeRows(bool animate)
{
    const std::vector<QRect> frames = targetFrames(width());
    if (m_addRow)
        m_addRow->setGeometry(frames.back());

    if (animate) {
        m_animationStart.clear();
        // Taken from where the widgets are now, so a new order that arrives during an animation
        // continues from there without a jump.
        for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it)
            m_animationStart.insert(it.key(), it.value()->geometry());
        if (!m_animation) {
            m_animation = new QVariantAnimation(this);
            QEasingCurve curve;
            curve.setCustomType(&TodoListView::springProgress);
            m_animation->setEasingCurve(curve);
            m_animation->setDuration(springMilliseconds);
            m_animation->setStartValue(0.0);
            m_animation->setEndValue(1.0);
            connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
                const qreal p = value.toReal();
                for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it) {
                    const QRect end = rowFrame(it.key());
                    // A row made after the start places were stored has none, so it starts at its
                    // end and stands still.
                    const QRect start = m_animationStart.value(it.key(), end);
                    // The progress can pass 1: from 100 to 40, a progress of 0.5 gives 70 and one
                    // of 1.05 gives 37, a short overshoot.
                    const int y = int(std::lround(start.y() + (end.y() - start.y()) * p));
                    it.value()->setGeometry(end.x(), y, end.width(), end.height());
                }
            });
        }
        m_animation->stop();
        updateMadeRows();
        m_animation->start();
        return;
    }
    if (isAnimating())
        m_animation->stop();
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it) {
        const QRect target = rowFrame(it.key());
        if (it.value()->geometry() != target)
            it.value()->setGeometry(target);
    }
    updateMadeRows();
}

void TodoListView::resizeEvent(QResizeEvent* event)
{
    // The list keeps what it painted when it changes height (its contents stay where they are):
    // only the rounded lower corners move, from the old bottom to the new one. Qt paints what a
    // taller list uncovers; a new width, or a footer that sits at the bottom, repaints it all.
    const QSize old = event->oldSize();
    if (old.width() != width() || (m_footer && !m_addRow)) {
        update();
    } else {
        // The repaint begins above the higher of the two bottoms by the corner radius and a pixel,
        // and runs to the lower one. Growing from 300 to 400 thus covers the old corners near 300
        // as well as the new ones near 400.
        const int top = std::min(old.height(), height()) - int(std::ceil(cornerRadius)) - 1;
        update(QRect(0, top, width(), std::max(old.height(), height()) - top));
    }
    placeRows(false);
}

void TodoListView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor fill(0, 0, 0, int(std::lround(0.025 * 255)));
    // Drawn from the shared pieces in bands: a list thousands of rows long is neither rasterized as a
    // rounded shape nor blended in one fill spread over the raster engine's threads.
    RoundedRectPainter::shared().paint(painter, size(), rect(), cornerRadius, fill, Qt::NoPen, event->region());
    if (m_footer && !m_addRow) {
        const std::vector<QRect> frames = targetFrames(width());
        // There is a frame here, as targetFrames gives one whenever a footer is set. The font size
        // of 11 and the limit of 3 lines must match those in targetFrames, or the text would not
        // fit the height reserved for it.
        const QRect frame = frames.back();
        drawLines(painter, frame.topLeft(), wrappedLines(*m_footer, boardFont(11), frame.width(), 3), boardFont(11),
                  SystemColor::tertiary());
    }
}

} // namespace tamso
