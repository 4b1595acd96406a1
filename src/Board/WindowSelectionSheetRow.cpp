/*
 * Paints one selectable window row from a set of values and caches the two costly parts, the
 * scaled preview and the application icon. New values only request a repaint; the pixmaps are made
 * when painting or a query of the preview kind first needs them. The preview cache follows the
 * image's key and the pixel ratio, while the icon cache follows the process identifier. An image
 * is preferred to an icon, and an icon to the plain symbol.
 */
#include "Board/WindowSelectionSheetRow.h"

#include "Board/WindowSelectionSheetStyle.h"
#include "Columns/Symbols.h"
#include "Columns/WindowPreviewView.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace tamso {

namespace {
constexpr int iconSide = 28;
constexpr qreal previewRadius = 6;
constexpr int lineSpacing = 3;
} // namespace

WindowSelectionSheetRow::WindowSelectionSheetRow(QWidget* parent) : QAbstractButton(parent)
{
    // Neither a click nor the Tab key moves the keyboard focus here, so it stays where it was.
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void WindowSelectionSheetRow::setValues(Values values)
{
    // This must come before the move below, which overwrites the old identifier. With the same
    // process the icon is kept, even if the new values bring another lookup function.
    if (values.window.processIdentifier != m_values.window.processIdentifier)
        m_iconLooked = false;
    m_values = std::move(values);
    setAccessibleName(m_values.displayTitle);
    setAccessibleDescription(m_values.secondLine);
    update();
}

WindowSelectionSheetRow::State WindowSelectionSheetRow::checkState() const
{
    if (m_values.inGoal)
        return State::inGoal;
    return m_values.selected ? State::selected : State::neither;
}

WindowSelectionSheetRow::PreviewKind WindowSelectionSheetRow::previewKind() const
{
    // A preview that is present but null counts as missing. The icon is then looked up right here,
    // so even this const query can call the owner's lookup function.
    if (m_values.preview && !m_values.preview->isNull())
        return PreviewKind::image;
    return iconPixmap().isNull() ? PreviewKind::symbol : PreviewKind::icon;
}

QSize WindowSelectionSheetRow::sizeHint() const
{
    // The width is 9 + 20 + 11 + 70 + 11 + 120 + 9 = 250, with 120 for the text, and the height is
    // 9 + 42 + 9 = 60.
    return {padding + checkWidth + spacing + previewSize.width() + spacing + 120 + padding,
            padding + previewSize.height() + padding};
}

const QPixmap& WindowSelectionSheetRow::previewPixmap()
{
    // The optional is read unchecked, so call this only when previewKind() says image, as
    // paintEvent() does.
    const QImage& image = *m_values.preview;
    const qreal ratio = devicePixelRatioF();
    // The ratio is compared too, so a move to a screen of another density rebuilds the pixmap:
    // 70x42 pixels at a ratio of 1, 140x84 at 2.
    if (image.cacheKey() == m_previewKey && !m_previewPixmap.isNull() && m_previewPixmap.devicePixelRatio() == ratio)
        return m_previewPixmap;
    // Fill the frame keeping the aspect ratio, cut to the frame and its rounded corners.
    const QSize pixels = (QSizeF(previewSize) * ratio).toSize();
    const QImage scaled =
        widenedForScaling(image).scaled(pixels, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    QPixmap pixmap(pixels);
    pixmap.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is copied into the cache. The pixmap
        // has no ratio of its own yet, so everything here is in device pixels, and the corner
        // radius is multiplied by hand.
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(pixels)), previewRadius * ratio, previewRadius * ratio);
        painter.setClipPath(clip);
        // The overhang is split evenly between both sides. At a ratio of 1 a 1600x800 image scales
        // to 84x42 and is drawn at x = -7, losing 7 pixels left and right.
        painter.drawImage(QPointF((pixels.width() - scaled.width()) / 2.0, (pixels.height() - scaled.height()) / 2.0),
                          scaled);
    }
    pixmap.setDevicePixelRatio(ratio);
    m_previewPixmap = pixmap;
    m_previewKey = image.cacheKey();
    ++m_previewConversions;
    return m_previewPixmap;
}

const QPixmap& WindowSelectionSheetRow::iconPixmap() const
{
    const qint32 pid = m_values.window.processIdentifier;
    if (!m_iconLooked || m_iconPid != pid) {
        // Set before the lookup, so that a process without an icon is remembered as well and not
        // asked about at every repaint.
        m_iconLooked = true;
        m_iconPid = pid;
        m_iconPixmap = {};
        if (m_values.applicationIcon) {
            ++m_iconLookups;
            const std::optional<QImage> icon = m_values.applicationIcon(pid);
            if (icon && !icon->isNull()) {
                const qreal ratio = devicePixelRatioF();
                m_iconPixmap = QPixmap::fromImage(
                    icon->scaled(QSize(iconSide, iconSide) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation));
                m_iconPixmap.setDevicePixelRatio(ratio);
            }
        }
    }
    return m_iconPixmap;
}

void WindowSelectionSheetRow::paintEvent(QPaintEvent*)
{
    using namespace WindowSelectionSheetStyle;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    const State state = checkState();
    QColor background = blackAt(0.045);
    if (m_values.selected) // also for the moment a selected window has joined the goal
        background = accentAt(0.1);
    else if (state == State::inGoal)
        background = blackAt(0.025);
    painter.setPen(Qt::NoPen);
    painter.setBrush(background);
    painter.drawRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);

    // Check symbol.
    const QRectF check(padding, 0, checkWidth, height());
    const QString symbol = state == State::inGoal ? QStringLiteral("checkmark.circle.fill")
        : state == State::selected                ? QStringLiteral("checkmark.square.fill")
                                                  : QStringLiteral("square");
    paintSymbol(painter, check, symbol, 19, state == State::neither ? SystemColor::secondary() : SystemColor::accent(),
                systemFont(16, QFont::Medium));

    // Preview.
    const QRectF preview(check.right() + spacing, (height() - previewSize.height()) / 2.0, previewSize.width(),
                         previewSize.height());
    switch (previewKind()) {
    case PreviewKind::image: painter.drawPixmap(preview.topLeft(), previewPixmap()); break;
    case PreviewKind::icon: {
        const QPixmap& icon = iconPixmap();
        // The pixmap's size is in device pixels, so dividing by its ratio gives the size for
        // centring: 56 pixels at a ratio of 2 take 28 units.
        const QSizeF size = QSizeF(icon.size()) / icon.devicePixelRatio();
        painter.drawPixmap(QPointF(preview.center().x() - size.width() / 2, preview.center().y() - size.height() / 2),
                           icon);
        break;
    }
    case PreviewKind::symbol:
        paintSymbol(painter, preview, QStringLiteral("macwindow"), 24, SystemColor::secondary(),
                    systemFont(20, QFont::Normal));
        break;
    }

    // Title and second line, one line each.
    const qreal textLeft = preview.right() + spacing;
    // The text starts at 9 + 20 + 11 + 70 + 11 = 121, so a row 250 wide leaves 120 for it. Below
    // 130 the width is held at 0 instead of turning negative.
    const qreal textWidth = std::max<qreal>(width() - textLeft - padding, 0);
    const QFont titleFont = systemFont(12, QFont::DemiBold);
    const QFont lineFont = systemFont(10, QFont::Normal);
    const QFontMetricsF titleMetrics(titleFont);
    const QFontMetricsF lineMetrics(lineFont);
    // Both lines are centred as one block, so the pair stays in the middle whatever heights the
    // fonts have.
    const qreal block = titleMetrics.height() + lineSpacing + lineMetrics.height();
    const qreal top = (height() - block) / 2.0;
    painter.setFont(titleFont);
    painter.setPen(SystemColor::primary());
    painter.drawText(QRectF(textLeft, top, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(m_values.displayTitle, Qt::ElideRight, textWidth));
    painter.setFont(lineFont);
    painter.setPen(SystemColor::secondary());
    painter.drawText(QRectF(textLeft, top + titleMetrics.height() + lineSpacing, textWidth, lineMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     lineMetrics.elidedText(m_values.secondLine, Qt::ElideRight, textWidth));
}

} // namespace tamso
