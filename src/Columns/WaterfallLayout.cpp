#include "Columns/WaterfallLayout.h"

#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tamso {

int waterfallColumnCount(const WaterfallSpec& spec, qreal width)
{
    if (spec.fixedColumnCount)
        return std::max(1, *spec.fixedColumnCount);
    // n columns need n minimum widths and n - 1 gaps, so adding one gap to the width lets a plain
    // division count them. For a width of 1000, a minimum of 300 and a gap of 20, 1020 / 320 =
    // 3.19 gives 3 columns.
    const qreal count = std::trunc((width + spec.spacing) / (spec.minimumColumnWidth + spec.spacing));
    // A width that is not a number, or absurdly large, still gives a count that fits.
    if (!(count >= 1))
        return 1;
    // The limit is tested before the cast, because converting a floating-point value that does not
    // fit an int is undefined.
    return count >= qreal(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : int(count);
}

qreal waterfallItemWidth(qreal width, int columnCount, qreal spacing)
{
    // The gaps are taken off first and the rest is shared equally: 1000 wide with 3 columns and
    // gaps of 20 gives (1000 - 40) / 3 = 320. The count must not be zero.
    return (width - spacing * (columnCount - 1)) / columnCount;
}

namespace {

// The width a pass works with; out-of-range widths fall back the way the size pass describes.
qreal passWidth(const WaterfallSpec& spec, std::optional<qreal> proposed)
{
    // A missing, infinite or NaN width becomes the minimum column width, while zero or a negative
    // width is raised to 1.
    if (!proposed || !std::isfinite(*proposed))
        return spec.minimumColumnWidth;
    return std::max<qreal>(*proposed, 1);
}

// Column with the smallest running height; a later column wins only if strictly lower.
int shortestColumn(const std::vector<qreal>& heights)
{
    int best = 0;
    for (int k = 1; k < int(heights.size()); ++k) {
        if (heights[k] < heights[best])
            best = k;
    }
    return best;
}

// Widths that leave no positive column width are outside the layout's invariants; columns then
// get no width rather than a negative one.
qreal safeColumnWidth(qreal width, int count, qreal spacing)
{
    // Five fixed columns with gaps of 20 in a width of 50 would come to (50 - 80) / 5 = -6, which
    // becomes 0 here.
    return std::max<qreal>(0, waterfallItemWidth(width, count, spacing));
}

// The running-height vector is sized by the column count; a count beyond the items is never used.
int trackedColumns(int columnCount, int itemCount)
{
    // Equal heights go to the leftmost column, so a column is first used only after those to its
    // left, and itemCount items reach at most itemCount columns. The cap matters because the count
    // can be as large as an int allows.
    return std::max(1, std::min(columnCount, itemCount));
}

} // namespace

WaterfallSize waterfallSize(const WaterfallSpec& spec, std::optional<qreal> proposedWidth, int itemCount,
                            const WaterfallMeasure& measure)
{
    WaterfallSize size;
    size.width = passWidth(spec, proposedWidth);
    size.columnCount = waterfallColumnCount(spec, size.width);
    size.columnWidth = safeColumnWidth(size.width, size.columnCount, spec.spacing);
    if (itemCount <= 0) {
        size.height = 1;
        return size;
    }
    if (spec.fixedItemHeight) {
        const qint64 n = size.columnCount;
        // This rounds up: 7 items in 3 columns give (7 + 2) / 3 = 3 rows, and with a height of 50
        // and gaps of 10 the total is 150 + 20 = 170. The 64-bit type keeps the sum from
        // overflowing when the column count is huge.
        const qint64 rows = (qint64(itemCount) + n - 1) / n;
        size.height = *spec.fixedItemHeight * rows + spec.spacing * (rows - 1);
        return size;
    }
    std::vector<qreal> heights(trackedColumns(size.columnCount, itemCount), 0);
    for (int i = 0; i < itemCount; ++i) {
        const int k = shortestColumn(heights);
        heights[k] += measure(i, size.columnWidth);
        if (i != itemCount - 1)
            heights[k] += spec.spacing;
    }
    size.height = std::max<qreal>(1, *std::max_element(heights.begin(), heights.end()));
    return size;
}

WaterfallPlacement waterfallPlace(const WaterfallSpec& spec, const QRectF& bounds, int itemCount,
                                  const WaterfallMeasure& measure)
{
    WaterfallPlacement placement;
    // The same fallbacks as in passWidth, so both passes arrive at the same column count for the
    // same width.
    const qreal width = std::isfinite(bounds.width()) ? std::max<qreal>(bounds.width(), 1) : spec.minimumColumnWidth;
    placement.columnCount = waterfallColumnCount(spec, width);
    placement.columnWidth = safeColumnWidth(width, placement.columnCount, spec.spacing);
    if (itemCount <= 0)
        return placement;
    placement.frames.reserve(itemCount);
    const int n = placement.columnCount;
    std::vector<qreal> tops(trackedColumns(n, itemCount), bounds.top());
    for (int i = 0; i < itemCount; ++i) {
        // With i below itemCount, i % n also stays inside the capped vector. Without a fixed
        // height, two columns, a gap of 10 and heights of 100, 50 and 30 put the third item in the
        // second column at 60, since 60 is less than 110.
        const int k = spec.fixedItemHeight ? i % n : shortestColumn(tops);
        const qreal x = bounds.left() + (placement.columnWidth + spec.spacing) * k;
        const qreal height = measure(i, placement.columnWidth);
        placement.frames.emplace_back(x, tops[k], placement.columnWidth, height);
        // With a fixed height the step down ignores the measured height, which keeps the rows
        // aligned; the frame itself still has the measured height.
        tops[k] += (spec.fixedItemHeight ? *spec.fixedItemHeight : height) + spec.spacing;
    }
    return placement;
}

WaterfallLayout::WaterfallLayout(const WaterfallSpec& spec, QWidget* parent) : QLayout(parent), m_spec(spec)
{
    setContentsMargins(0, 0, 0, 0);
    // The gaps come from the spec; this layout does not read QLayout's own spacing.
    setSpacing(0);
}

WaterfallLayout::~WaterfallLayout()
{
    // takeAt returns null once the list is empty, which ends the loop. The layout owns its items,
    // but deleting a widget's item does not delete the widget.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void WaterfallLayout::setSpec(const WaterfallSpec& spec)
{
    if (spec == m_spec)
        return;
    m_spec = spec;
    invalidate();
}

void WaterfallLayout::moveWidget(QWidget* widget, int index)
{
    const int from = indexOf(widget);
    if (from < 0)
        return;
    // The index counts hidden items too, since m_items holds them all. One out of range is moved
    // to the nearest end.
    const int to = std::clamp(index, 0, int(m_items.size()) - 1);
    if (from == to)
        return;
    m_items.move(from, to);
    invalidate();
}

void WaterfallLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
}

int WaterfallLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem* WaterfallLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem* WaterfallLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    // Ownership of the item passes to the caller.
    QLayoutItem* item = m_items.takeAt(index);
    invalidate();
    return item;
}

Qt::Orientations WaterfallLayout::expandingDirections() const
{
    return Qt::Horizontal;
}

bool WaterfallLayout::hasHeightForWidth() const
{
    return true;
}

QList<QLayoutItem*> WaterfallLayout::shownItems() const
{
    // Hidden widgets take no cell, the way a view that is not in the body takes none.
    QList<QLayoutItem*> shown;
    shown.reserve(m_items.size());
    for (QLayoutItem* item : m_items) {
        if (!item->isEmpty())
            shown.append(item);
    }
    return shown;
}

WaterfallMeasure WaterfallLayout::measure(const QList<QLayoutItem*>& items)
{
    // The lambda holds the list by reference, so the caller's list must outlive it; heightForWidth
    // and setGeometry both keep theirs in a local variable during the call.
    return [&items](int index, qreal width) -> qreal {
        QLayoutItem* item = items.at(index);
        const int w = std::max(0, int(std::floor(width)));
        const int height = item->hasHeightForWidth() ? item->heightForWidth(w) : item->sizeHint().height();
        return std::max(0, height);
    };
}

int WaterfallLayout::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    const int inner = width - margins.left() - margins.right();
    const QList<QLayoutItem*> items = shownItems();
    const WaterfallSize size = waterfallSize(m_spec, inner, int(items.size()), measure(items));
    qreal height = size.height;
    if (m_spec.fixedItemHeight) {
        // The rows keep their pitch, but an item taller than it (an expanded card in the last rows)
        // reaches below them; the layout's height takes it in, so a scroll area can show all of it.
        const WaterfallPlacement placement =
            waterfallPlace(m_spec, QRectF(0, 0, inner, size.height), int(items.size()), measure(items));
        for (const QRectF& frame : placement.frames)
            height = std::max(height, frame.bottom());
    }
    return int(std::ceil(height)) + margins.top() + margins.bottom();
}

QSize WaterfallLayout::sizeHint() const
{
    const QMargins margins = contentsMargins();
    const int width = int(std::ceil(m_spec.minimumColumnWidth)) + margins.left() + margins.right();
    return QSize(width, heightForWidth(width));
}

QSize WaterfallLayout::minimumSize() const
{
    const QMargins margins = contentsMargins();
    // Fixed counts need a positive width per column; derived counts need one minimum column.
    const int columns = m_spec.fixedColumnCount.value_or(1);
    const qreal columnWidth = m_spec.fixedColumnCount ? 1 : m_spec.minimumColumnWidth;
    // Three fixed columns with gaps of 20 need 1 * 3 + 20 * 2 = 43 before margins.
    const int width =
        int(std::ceil(columnWidth * columns + m_spec.spacing * (columns - 1))) + margins.left() + margins.right();
    return QSize(width, 1 + margins.top() + margins.bottom());
}

void WaterfallLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const QRect inner = rect.marginsRemoved(contentsMargins());
    const QList<QLayoutItem*> items = shownItems();
    const WaterfallPlacement placement = waterfallPlace(m_spec, inner, int(items.size()), measure(items));
    for (int i = 0; i < items.size(); ++i) {
        const QRectF& frame = placement.frames[i];
        QLayoutItem* item = items.at(i);
        // Pixel edges are rounded, so neighbouring columns keep their gap exactly.
        const int left = qRound(frame.left());
        // The width is the difference of two rounded edges and so can vary by a pixel: columns of
        // 100.5 with gaps of 10 run from 0 to 101 and from 111 to 211.
        const int right = qRound(frame.left() + frame.width());
        // An item with a smaller maximum width stays at the left edge of its column.
        const int width = std::min(right - left, item->maximumSize().width());
        item->setGeometry(QRect(left, qRound(frame.top()), std::max(0, width), qRound(frame.height())));
    }
}

} // namespace tamso
