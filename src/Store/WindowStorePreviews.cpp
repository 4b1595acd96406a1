#include "Store/WindowStore.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace tamso {

namespace {

// The longest a board draws a preview, in points: a one-column board's card strip is about
// 300 points wide, the window-selection sheet's 70. Kept larger, a preview costs memory the
// board cannot show.
constexpr double previewPointSide = 300;
constexpr qreal largestDevicePixelRatio = 4;
constexpr double scrollPauseSeconds = 0.2;

// The longer side of a preview in pixels, at that device pixel ratio.
int previewPixelSide(qreal devicePixelRatio)
{
    return int(std::ceil(previewPointSide * devicePixelRatio));
}

// An opaque preview is kept at three bytes a pixel: the fourth byte of a 32-bit capture holds
// nothing, and the store keeps a preview of every window for as long as the window lives. The
// cards and the sheet scale it to a pixmap of the screen's own format, so they show the same
// pixels. A capture with an alpha channel (or already smaller) is kept as it is.
QImage compactPreview(const QImage& image)
{
    // A converted copy costs less than converting in place, which goes pixel by pixel.
    if (!image.hasAlphaChannel() && image.depth() > 24)
        return image.convertToFormat(QImage::Format_RGB888);
    return image;
}

// Scales a capture so that its longer side is at most previewLongerSide pixels (keeping its
// aspect ratio); smaller captures stay as they are.
std::optional<QImage> previewImage(const QImage& capture, int previewLongerSide)
{
    const int width = capture.width();
    const int height = capture.height();
    if (capture.isNull() || width <= 0 || height <= 0)
        return std::nullopt;
    const double scale = std::min(1.0, double(previewLongerSide) / double(std::max(width, height)));
    const QSize size(std::max(1, int(std::lround(width * scale))), std::max(1, int(std::lround(height * scale))));
    if (size == capture.size())
        return compactPreview(capture);
    return compactPreview(capture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

} // namespace

void WindowStore::refreshPreviews(double now)
{
    if (!m_isScreenCaptureTrusted) {
        abandonTask(m_previewCaptureTask);
        abandonTask(m_previewRefreshTask);
        if (!m_previews.isEmpty())
            publishPreviews({});
        return;
    }
    if (now < m_previewRefreshSuspendedUntil)
        return;
    if (m_previewRefreshTask)
        return;

    const qsizetype count = m_windows.size();
    if (count == 0) {
        m_previewCaptureCursor = 0;
        if (!m_previews.isEmpty())
            publishPreviews({});
        return;
    }
    const qsizetype index = qsizetype(m_previewCaptureCursor % count);
    m_previewCaptureCursor = (index + 1) % count;
    const quint32 number = m_windows.at(index).id;

    const TaskHandle captureTask = makeTaskHandle();
    const TaskHandle mergeTask = makeTaskHandle();
    m_previewCaptureTask = captureTask;
    m_previewRefreshTask = mergeTask;

    QPointer<WindowStore> self(this);
    WindowServer* windowServer = &m_platform.windowServer;
    const int previewLongerSide = previewPixelSide(m_previewDevicePixelRatio);
    m_platform.executor.run<PreviewCaptureBatch>(
        [captureTask, windowServer, number, previewLongerSide] {
            PreviewCaptureBatch batch;
            if (captureTask->isCancelled())
                return batch;
            const auto capture = windowServer->captureWindow(number, previewLongerSide);
            if (!capture)
                return batch;
            if (auto image = previewImage(*capture, previewLongerSide))
                batch.images.insert(number, std::move(*image));
            return batch;
        },
        [self, captureTask, mergeTask](PreviewCaptureBatch batch) {
            if (!self)
                return;
            if (!mergeTask->isCancelled()) {
                QSet<quint32> live;
                live.reserve(self->m_windows.size());
                for (const WindowItem& window : self->m_windows)
                    live.insert(window.id);
                QHash<quint32, QImage> merged;
                merged.reserve(self->m_previews.size() + batch.images.size());
                for (auto it = self->m_previews.cbegin(); it != self->m_previews.cend(); ++it) {
                    if (live.contains(it.key()))
                        merged.insert(it.key(), it.value());
                }
                for (auto it = batch.images.cbegin(); it != batch.images.cend(); ++it) {
                    if (live.contains(it.key()))
                        merged.insert(it.key(), it.value());
                }
                self->publishPreviews(std::move(merged));
                if (!self)
                    return;
            }
            // Only this capture's own fields: after a permission loss cleared them, a newer capture
            // may already stand there.
            if (self->m_previewCaptureTask == captureTask)
                self->m_previewCaptureTask.reset();
            if (self->m_previewRefreshTask == mergeTask)
                self->m_previewRefreshTask.reset();
        });
}

void WindowStore::noteScrollActivity(double now)
{
    m_previewRefreshSuspendedUntil = now + scrollPauseSeconds;
    // The fields stay set, so no capture starts until the cancelled merge has cleared them.
    cancelTask(m_previewCaptureTask);
    cancelTask(m_previewRefreshTask);
}

void WindowStore::setPreviewDevicePixelRatio(qreal ratio)
{
    // A screen that reports nonsense must not make previews huge or empty.
    m_previewDevicePixelRatio = std::isfinite(ratio) ? std::clamp<qreal>(ratio, 1, largestDevicePixelRatio) : 1;
}

std::optional<QString> WindowStore::previewMessage(const WindowItem& window) const
{
    if (m_previews.contains(window.id))
        return std::nullopt;
    const TamsoCopy texts = copy();
    if (!m_isScreenCaptureTrusted)
        return texts.previewNeedsScreenRecording();
    if (window.isOnScreen)
        return texts.previewNotCapturable();
    return texts.previewMinimized();
}

} // namespace tamso
