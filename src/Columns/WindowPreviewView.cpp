#include "Columns/WindowPreviewView.h"

#include "Columns/Symbols.h"
#include "Model/TamsoCopy.h"

#include <QPainter>
#include <QPixmapCache>

#include <cmath>

namespace tamso {

namespace {
bool sameImage(const std::optional<QImage>& a, const std::optional<QImage>& b)
{
    if (a.has_value() != b.has_value())
        return false;
    // A stored image keeps its cache key until its pixels change; comparing pixels would cost a full read.
    return !a || a->cacheKey() == b->cacheKey();
}
} // namespace

bool WindowPreviewView::setImage(const std::optional<QImage>& image)
{
    // A null image shows nothing; it is the placeholder's case.
    std::optional<QImage> usable = image && !image->isNull() ? image : std::nullopt;
    if (sameImage(usable, m_image))
        return false;
    m_image = std::move(usable);
    m_pixmap = QPixmap();
    m_pixmapSize = QSize();
    return true;
}

bool WindowPreviewView::setMessage(const std::optional<QString>& message)
{
    if (message == m_message)
        return false;
    m_message = message;
    return !m_image;
}

QString WindowPreviewView::placeholderText() const
{
    return m_message ? *m_message : TamsoCopy(AppLanguage::english).noPreview();
}

const QPixmap& WindowPreviewView::scaled(const QSize& pixelSize) const
{
    if (m_pixmapSize != pixelSize) {
        // A card made again for a window (it scrolled back into view, a search let it back) finds the
        // picture its last card scaled, while the capture and the size are the same.
        const QString key = QStringLiteral("tamso-preview:%1:%2x%3")
                                .arg(m_image->cacheKey())
                                .arg(pixelSize.width())
                                .arg(pixelSize.height());
        if (!QPixmapCache::find(key, &m_pixmap)) {
            // Stretched to the 16:9 box (no aspect of its own is kept), low quality: previews are small captures.
            m_pixmap = QPixmap::fromImage(
                widenedForScaling(*m_image).scaled(pixelSize, Qt::IgnoreAspectRatio, Qt::FastTransformation));
            QPixmapCache::insert(key, m_pixmap);
            ++m_scaleCount;
        }
        m_pixmapSize = pixelSize;
    }
    return m_pixmap;
}

void WindowPreviewView::paint(QPainter& painter, const QRectF& strip) const
{
    painter.save();
    painter.setClipRect(strip);
    painter.fillRect(strip, QColor(0, 0, 0, qRound(255 * 0.05)));
    if (m_image) {
        // At aspect 16:9 in fill mode: the picture covers a 16:9 box as wide as the strip (or as high),
        // centred, and the strip's clip cuts what overflows.
        QSizeF box(strip.width(), strip.width() * 9 / 16);
        if (box.height() < strip.height())
            box = QSizeF(strip.height() * 16 / 9, strip.height());
        QRectF target(QPointF(), box);
        target.moveCenter(strip.center());
        const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        const QSize pixels(std::max(1, qRound(target.width() * ratio)), std::max(1, qRound(target.height() * ratio)));
        painter.drawPixmap(target, scaled(pixels), QRectF(QPointF(), QSizeF(pixels)));
    } else {
        painter.fillRect(strip, QColor(0, 0, 0, qRound(255 * 0.06)));
        const QString text = placeholderText();
        QFont font = painter.font();
        font.setPixelSize(10);
        font.setWeight(QFont::Normal);
        QFontMetricsF metrics(font);
        const QRectF textBounds =
            metrics.boundingRect(strip.adjusted(8, 0, -8, 0), Qt::AlignHCenter | Qt::TextWordWrap, text);
        const qreal symbolHeight = 22;
        const qreal total = symbolHeight + 5 + textBounds.height();
        const qreal top = strip.center().y() - total / 2;
        paintSymbol(painter, QRectF(strip.left(), top, strip.width(), symbolHeight),
                    QStringLiteral("rectangle.on.rectangle"), 20, SystemColor::tertiary(), font);
        painter.setFont(font);
        painter.setPen(SystemColor::tertiary());
        painter.drawText(QRectF(strip.left() + 8, top + symbolHeight + 5, strip.width() - 16, textBounds.height() + 1),
                         Qt::AlignHCenter | Qt::TextWordWrap, text);
    }
    painter.restore();
}

QImage widenedForScaling(const QImage& preview)
{
    return preview.format() == QImage::Format_RGB888 ? preview.convertToFormat(QImage::Format_RGB32) : preview;
}

} // namespace tamso
