#include "Columns/ColumnCardFace.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace tamso {

QColor withAlpha(QColor color, qreal alpha)
{
    // Scales the alpha instead of replacing it: a colour at 0.5 with alpha 0.4 ends at 0.2.
    color.setAlphaF(float(color.alphaF() * alpha));
    return color;
}

QSize heightForWidthHint(const QWidget& widget, int fallbackWidth)
{
    const int width = widget.width() > 1 ? widget.width() : fallbackWidth;
    return {width, widget.heightForWidth(width)};
}

ColumnCardFace::ColumnCardFace(QWidget* parent) : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAttribute(Qt::WA_StaticContents); // see resizeEvent
}

namespace {

QPainterPath roundedPath(const QRectF& rect, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

void paintPath(QPainter& painter, const QRectF& shape, qreal radius, const QColor& fill, const QPen& outline)
{
    const QPainterPath path = roundedPath(shape, radius);
    painter.fillPath(path, fill);
    if (outline.style() != Qt::NoPen) {
        painter.setPen(outline);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    }
}

// Whether images drawn at whole pixels blend exactly as the path would.
bool drawsUnscaled(const QPainter& painter)
{
    const QTransform transform = painter.deviceTransform();
    return transform.type() <= QTransform::TxTranslate && transform.dx() == std::floor(transform.dx())
        && transform.dy() == std::floor(transform.dy()) && painter.opacity() == 1
        && painter.compositionMode() == QPainter::CompositionMode_SourceOver && painter.device()
        && painter.device()->devicePixelRatio() == 1;
}

// Rows past the rounded corners and the outline's reach are alike down to the other end.
qreal reach(qreal lineWidth)
{
    return std::max<qreal>(lineWidth, 1) + 2;
}

int endRows(qreal inset, qreal radius, qreal lineWidth)
{
    return int(std::ceil(inset + radius + reach(lineWidth)));
}

} // namespace

void RoundedRectPainter::fill(QPainter& painter, const QRectF& shape, qreal radius, const QColor& color)
{
    // Moved by whole pixels, the shape keeps its place within its pixels and so its pieces.
    const QPointF offset(std::floor(shape.left()), std::floor(shape.top()));
    const QRectF local = shape.translated(-offset);
    const QSize size(int(std::ceil(local.right())), int(std::ceil(local.bottom())));
    painter.translate(offset);
    paint(painter, size, local, radius, color, Qt::NoPen, QRect(QPoint(), size));
    painter.translate(-offset);
}

RoundedRectPainter& RoundedRectPainter::shared()
{
    static RoundedRectPainter painter;
    return painter;
}

const RoundedRectPainter::Pieces& RoundedRectPainter::pieces(const Key& key)
{
    const auto kept = std::find_if(m_kept.begin(), m_kept.end(), [&](const auto& entry) { return entry.first == key; });
    if (kept != m_kept.end()) {
        std::rotate(m_kept.begin(), kept, kept + 1);
        return m_kept.front().second;
    }
    Pieces pieces;
    pieces.top = endRows(key.insets.top(), key.radius, key.lineWidth);
    pieces.bottom = endRows(key.insets.height(), key.radius, key.lineWidth);
    pieces.side =
        std::min(key.width / 2, int(std::ceil(std::max(key.insets.left(), key.insets.width()) + reach(key.lineWidth))));
    if (key.height > 0) {
        pieces.top = key.height;
        pieces.bottom = 0;
    }
    // A shape of the same width and insets, just high enough for its ends and one band.
    const int height = key.height > 0 ? key.height : pieces.top + bandHeight + pieces.bottom;
    const QRectF shape(key.insets.left(), key.insets.top(), key.width - key.insets.left() - key.insets.width(),
                       height - key.insets.top() - key.insets.height());
    const auto render = [&](bool outline, QImage& top, QImage& bottom, QImage& left, QImage& right) {
        QImage image(key.width, height, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPainterPath path = roundedPath(shape, key.radius);
        if (outline) {
            painter.setPen(QPen(QColor::fromRgba64(key.outline), key.lineWidth));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(path);
        } else {
            painter.fillPath(path, QColor::fromRgba64(key.fill));
        }
        painter.end();
        if (key.height > 0) {
            top = image;
            return;
        }
        top = image.copy(0, 0, key.width, pieces.top);
        bottom = image.copy(0, height - pieces.bottom, key.width, pieces.bottom);
        left = image.copy(0, pieces.top, pieces.side, bandHeight);
        right = image.copy(key.width - pieces.side, pieces.top, pieces.side, bandHeight);
    };
    render(false, pieces.fillTop, pieces.fillBottom, pieces.fillLeft, pieces.fillRight);
    if (key.hasOutline)
        render(true, pieces.outlineTop, pieces.outlineBottom, pieces.outlineLeft, pieces.outlineRight);
    ++m_renderCount;
    m_kept.insert(m_kept.begin(), std::make_pair(key, std::move(pieces)));
    if (m_kept.size() > size_t(keptShapes))
        m_kept.pop_back();
    return m_kept.front().second;
}

void RoundedRectPainter::paint(QPainter& painter, const QSize& size, const QRectF& shape, qreal radius,
                               const QColor& fill, const QPen& outline, const QRegion& exposed)
{
    const bool hasOutline = outline.style() != Qt::NoPen;
    const bool plain = !hasOutline
        || (outline.style() == Qt::SolidLine && !outline.isCosmetic() && outline.brush().style() == Qt::SolidPattern);
    if (!plain || !drawsUnscaled(painter) || size.width() <= 0 || exposed.isEmpty()) {
        paintPath(painter, shape, radius, fill, outline);
        return;
    }
    // The raster engine draws lines of a pixel or less with a stroker of its own that blends some pixels
    // twice where segments meet; pieces rendered ahead would blend them once. Such an outline is stroked
    // over the pieces of the fill.
    const bool outlineInPieces = hasOutline && outline.widthF() > 1;
    const qreal lineWidth = outlineInPieces ? outline.widthF() : 0;
    const bool isShort = size.height()
        < endRows(shape.top(), radius, lineWidth) + endRows(size.height() - shape.bottom(), radius, lineWidth);
    const Key key{.width = size.width(),
                  .height = isShort ? size.height() : 0,
                  .insets =
                      QRectF(shape.left(), shape.top(), size.width() - shape.right(), size.height() - shape.bottom()),
                  .radius = radius,
                  .fill = fill.rgba64(),
                  .outline = outlineInPieces ? outline.color().rgba64() : QRgba64(),
                  .lineWidth = lineWidth,
                  .hasOutline = outlineInPieces};
    const Pieces& p = pieces(key);
    if (isShort) {
        painter.drawImage(0, 0, p.fillTop);
        if (outlineInPieces) {
            painter.drawImage(0, 0, p.outlineTop);
        } else if (hasOutline) {
            painter.setPen(outline);
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(roundedPath(shape, radius));
        }
        return;
    }
    const int width = size.width();
    const int bandEnd = size.height() - p.bottom;
    const QRect bounds = exposed.boundingRect();
    const auto drawBands = [&](const QImage& top, const QImage& bottom, const QImage& left, const QImage& right,
                               bool inside) {
        if (bounds.top() < p.top)
            painter.drawImage(0, 0, top);
        const int first = p.top + std::max(0, bounds.top() - p.top) / bandHeight * bandHeight;
        for (int y = first; y < bandEnd && y <= bounds.bottom(); y += bandHeight) {
            const int rows = std::min(bandHeight, bandEnd - y);
            if (bounds.left() < p.side)
                painter.drawImage(QPoint(0, y), left, QRect(0, 0, p.side, rows));
            if (inside && width > 2 * p.side)
                painter.fillRect(QRect(p.side, y, width - 2 * p.side, rows), fill);
            if (bounds.right() >= width - p.side)
                painter.drawImage(QPoint(width - p.side, y), right, QRect(0, 0, p.side, rows));
        }
        if (bounds.bottom() >= bandEnd)
            painter.drawImage(0, bandEnd, bottom);
    };
    drawBands(p.fillTop, p.fillBottom, p.fillLeft, p.fillRight, true);
    if (outlineInPieces) {
        drawBands(p.outlineTop, p.outlineBottom, p.outlineLeft, p.outlineRight, false);
        return;
    }
    if (!hasOutline)
        return;
    // A thin outline is stroked where it is exposed, each part from a shape just high enough for the
    // ends and the exposed rows between them, moved down by whole rows: the lines it strokes there
    // are the tall shape's.
    const qreal bottomInset = size.height() - shape.bottom();
    painter.setPen(outline);
    painter.setBrush(Qt::NoBrush);
    const auto stroke = [&](int shift, int middle, const QRect& rows) {
        if (!rows.intersects(bounds))
            return;
        painter.save();
        painter.setClipRect(rows, Qt::IntersectClip);
        const qreal height = p.top + middle + p.bottom - shape.top() - bottomInset;
        painter.drawPath(roundedPath(QRectF(shape.left(), shape.top() + shift, shape.width(), height), radius));
        painter.restore();
    };
    stroke(0, bandHeight, QRect(0, 0, width, p.top));
    const int first = std::max(p.top, bounds.top());
    const int last = std::min(bandEnd, bounds.bottom() + 1);
    if (first < last)
        stroke(first - p.top, last - first, QRect(0, first, width, last - first));
    stroke(bandEnd - p.top - bandHeight, bandHeight, QRect(0, bandEnd, width, p.bottom));
}

void ColumnCardFace::paintCard(QPainter& painter, const QRegion& exposed, const QColor& fill, const QColor& outline,
                               qreal lineWidth)
{
    // A repaint inside the card (a row, a badge) meets neither the outline nor the rounded
    // corners: there the card is its plain fill.
    const int margin = int(std::ceil(lineWidth)) + 1;
    const int corner = int(std::ceil(cornerRadius)) + margin;
    const QRect acrossCorners = rect().adjusted(margin, corner, -margin, -corner);
    const QRect betweenCorners = rect().adjusted(corner, margin, -corner, -margin);
    if ((exposed - acrossCorners).isEmpty() || (exposed - betweenCorners).isEmpty()) {
        for (const QRect& part : exposed)
            painter.fillRect(part, fill);
        return;
    }
    const qreal inset = lineWidth / 2;
    RoundedRectPainter::shared().paint(painter, size(), QRectF(rect()).adjusted(inset, inset, -inset, -inset),
                                       cornerRadius, fill, QPen(outline, lineWidth), exposed);
}

bool ColumnCardFace::event(QEvent* event)
{
    // A part asks for a new size (rows, cards or texts changed): lay out again and tell the card around.
    if (event->type() == QEvent::LayoutRequest) {
        layoutChildren();
        updateGeometry();
    }
    return QWidget::event(event);
}

void ColumnCardFace::resizeEvent(QResizeEvent* event)
{
    // The face keeps what it painted when only its height changes (its rows and texts grow and
    // shrink downwards): the lower corners and outline move from the old bottom to the new one.
    // Qt paints what a taller face uncovers; a new width lays out and repaints it all.
    const QSize old = event->oldSize();
    if (old.width() != width()) {
        update();
    } else {
        const int top = std::min(old.height(), height()) - int(std::ceil(cornerRadius)) - 3;
        update(QRect(0, top, width(), std::max(old.height(), height()) - top));
    }
    layoutChildren();
}

void ColumnCardFace::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_pressPosition = event->position().toPoint();
}

void ColumnCardFace::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressPosition)
        return;
    // Taken and cleared before the checks below, so one press gives at most one click.
    const QPoint press = *m_pressPosition;
    m_pressPosition.reset();
    // A press that became a drag (of the goal) is no click.
    if ((event->position().toPoint() - press).manhattanLength() >= QApplication::startDragDistance())
        return;
    if (rect().contains(event->position().toPoint()))
        clicked();
}

} // namespace tamso
