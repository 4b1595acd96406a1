#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>

#include <optional>

class QPainter;

namespace tamso {

// The 72-high preview strip at the top of a window card, or its placeholder. It paints into the
// card (so the card's press scaling covers it); the image is scaled to a pixmap once per image
// change and per strip size, never at every paint.
class WindowPreviewView {
public:
    static constexpr int height = 72;

    // Returns whether anything shown changed.
    bool setImage(const std::optional<QImage>& image);
    bool setMessage(const std::optional<QString>& message);
    const std::optional<QImage>& image() const { return m_image; }
    // The placeholder's text: the message, or "暂无预览" without one.
    QString placeholderText() const;

    void paint(QPainter& painter, const QRectF& strip) const;

    // How many times the image was scaled; for tests and benchmarks.
    int scaleCount() const { return m_scaleCount; }

private:
    const QPixmap& scaled(const QSize& pixelSize) const;

    std::optional<QImage> m_image;
    std::optional<QString> m_message;
    mutable QPixmap m_pixmap;
    mutable QSize m_pixmapSize;
    mutable int m_scaleCount = 0;
};

// A preview as scaling wants it. The store keeps opaque previews at three bytes a pixel, which
// Qt scales by a slow path (and, smoothly at some ratios, by another one): widened to the
// screen's format first they scale to the same pixels in a third of the time.
QImage widenedForScaling(const QImage& preview);

} // namespace tamso
