/*
 * Draws one window as a clickable, draggable card: a preview strip on top, and below it an icon, a
 * title, a subtitle and an arrow. setValue() is the entry for data; it compares the new value with
 * the held one and repaints only when something visible changed. Mouse and hover events change the
 * press and hover state, which sets the scale and opacity that paintEvent() applies to the face.
 * Actions leave through the callbacks in m_value, read at the moment they are needed, so a new
 * value takes effect without reconnecting anything.
 */
#include "Columns/WindowCard.h"

#include "Columns/AccessibleRole.h"
#include "Columns/PopupMenu.h"
#include "Columns/SymbolButton.h"
#include "Columns/Symbols.h"
#include "Columns/TextDrag.h"
#include "Columns/WindowCardButtonStyle.h"
#include "Columns/WindowCardLines.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QVariantAnimation>

namespace tamso {

namespace {

constexpr int inset = 8;
constexpr int iconSize = 20;
constexpr int rowSpacing = 7;
constexpr int lineSpacing = 3;
constexpr int closeSize = 22;

// Changes only size and weight, so the family still comes from the widget's font. paintEvent()
// compares the resulting font with the cached one to notice a change.
QFont titleFont(const QFont& base)
{
    QFont font = base;
    font.setPixelSize(11);
    font.setWeight(QFont::Medium);
    return font;
}

QFont subtitleFont(const QFont& base)
{
    QFont font = base;
    font.setPixelSize(9);
    font.setWeight(QFont::Normal);
    return font;
}

} // namespace

WindowCard::WindowCard(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("windowCard"));
    setAccessibleRole(this, QAccessible::Button);
    // Hover is followed through enterEvent() and leaveEvent(), which call update() themselves, so
    // Qt's own hover repaints are not needed.
    setAttribute(Qt::WA_Hover, false);
    // Without tracking, move events arrive only while a button is held, which is all that drag
    // detection needs.
    setMouseTracking(false);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The card is the parent and so deletes the button. As a child widget it takes its own clicks,
    // which therefore do not start a press on the card.
    m_close = new SymbolButton(QStringLiteral("xmark"), 9, SystemColor::secondary(), this);
    m_close->setObjectName(QStringLiteral("closeButton"));
    m_close->setFrameSize(QSize(closeSize, closeSize));
    m_close->setCircle(QColor(255, 255, 255, qRound(255 * 0.9)), QColor(0, 0, 0, qRound(255 * 0.08)));
    {
        QFont bold = m_close->font();
        bold.setBold(true);
        m_close->setFont(bold);
    }
    // The callback is looked up at click time, so the button uses the latest value and does
    // nothing when none is set.
    connect(m_close, &QAbstractButton::clicked, this, [this] {
        if (m_value.onCloseProcess)
            m_value.onCloseProcess();
    });
    m_pressAnimation = new QVariantAnimation(this);
    {
        // The platform's ease-out: control points (0, 0) and (0.58, 1).
        QEasingCurve easeOut(QEasingCurve::BezierSpline);
        easeOut.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
        m_pressAnimation->setEasingCurve(easeOut);
    }
    // One animated point carries both properties: x is the scale and y the opacity. They thus
    // share one curve and duration and cannot drift apart.
    connect(m_pressAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const QPointF scaleAndOpacity = value.toPointF();
        m_scale = scaleAndOpacity.x();
        m_opacity = scaleAndOpacity.y();
        update();
    });
    // Fills in the names and tooltips from the default value, so they exist before the first
    // setValue().
    updateAccessibility();
}

WindowCard::~WindowCard() = default;

// Takes over a new value and works out which parts of the card it affects. All comparisons must
// come before the move into m_value, since afterwards the old value is gone.
void WindowCard::setValue(WindowCardValue value)
{
    // A reference into m_value, not a copy: it must not be read after the assignment below, when
    // it would show the new window.
    const WindowItem& old = m_value.window;
    // The language counts too, because lines() builds its text from the window and the copy
    // together.
    const bool linesChanged = value.window.title != old.title || value.window.ownerName != old.ownerName
        || value.copy.language() != m_value.copy.language();
    // The same window with other properties: its application may show another icon by now.
    const bool propertiesChanged = m_hasValue && value.window.id == old.id
        && (value.window.title != old.title || value.window.ownerName != old.ownerName
            || value.window.bundleIdentifier != old.bundleIdentifier);
    // The icon is asked for on the first value, after a property change, for another process or
    // from another source. Other updates, such as a new preview, skip the look-up.
    const bool iconAsked = !m_hasValue || propertiesChanged || value.window.processIdentifier != old.processIdentifier
        || value.appIcons != m_iconSource;
    bool repaint = linesChanged || value.isSelected != m_value.isSelected;
    // The operator |= does not short-circuit, so both setters run even when repaint is already
    // true. With || the preview could keep an old image or message.
    repaint |= m_preview.setImage(value.preview);
    repaint |= m_preview.setMessage(value.previewMessage);
    m_value = std::move(value);
    m_hasValue = true;
    if (iconAsked) {
        // The source must be set before updateIcon(), which reads the icon from m_iconSource.
        setIconSource(m_value.appIcons);
        // Comparing keys before and after avoids a repaint when the look-up returns the icon
        // already shown.
        const qint64 before = m_iconImageKey;
        updateIcon(propertiesChanged);
        repaint |= m_iconImageKey != before;
    }
    if (linesChanged || repaint)
        updateAccessibility();
    if (repaint)
        update();
}

// Follows one source at a time: the old connection is cut first, so a late signal from the former
// source cannot change the icon. With a null source the card stays unconnected and updateIcon()
// clears the icon.
void WindowCard::setIconSource(AppIconSource* source)
{
    if (source == m_iconSource)
        return;
    disconnect(m_iconConnection);
    m_iconSource = source;
    if (!source)
        return;
    // Icons arrive from the source's look-ups; the card takes one meant for its process when it comes.
    m_iconConnection = connect(source, &AppIconSource::iconChanged, this, [this](qint32 processIdentifier) {
        // The process is compared with the current value, so a card that now shows another process
        // ignores icons for the earlier one.
        if (processIdentifier != m_value.window.processIdentifier)
            return;
        const qint64 before = m_iconImageKey;
        // The window itself has not changed here, only the icon available for it, hence false.
        updateIcon(false);
        if (m_iconImageKey != before)
            update();
    });
}

WindowCardLines WindowCard::lines() const
{
    return windowCardLines(m_value.window, m_value.copy);
}

// Keeps m_icon and m_iconImageKey in step. With no usable image the pixmap is null and the key 0,
// and paintEvent() draws a symbol instead.
void WindowCard::updateIcon(bool propertiesChanged)
{
    const std::optional<QImage> image =
        m_iconSource ? m_iconSource->icon(m_value.window, propertiesChanged) : std::nullopt;
    if (!image || image->isNull()) {
        m_icon = QPixmap();
        m_iconImageKey = 0;
        return;
    }
    // The same image is already scaled and held, so the scaling and cache look-up are skipped.
    if (image->cacheKey() == m_iconImageKey)
        return;
    // The icon is scaled to device pixels to stay sharp: at ratio 2 the 20 point icon becomes 40
    // by 40 pixels.
    const qreal ratio = devicePixelRatioF();
    // Cards of one application show one icon: a card made again finds it scaled.
    const QSize pixels = QSize(iconSize, iconSize) * ratio;
    // The pixel size is part of the key, so screens with different ratios do not share a wrongly
    // scaled pixmap.
    const QString key =
        QStringLiteral("tamso-icon:%1:%2x%3").arg(image->cacheKey()).arg(pixels.width()).arg(pixels.height());
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap = QPixmap::fromImage(image->scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        QPixmapCache::insert(key, pixmap);
    }
    // The ratio is set after the cache step because the cached pixmap does not carry it; both a
    // found and a new pixmap need it.
    pixmap.setDevicePixelRatio(ratio);
    m_icon = pixmap;
    m_iconImageKey = image->cacheKey();
}

// Writes each text only when it differs, so repeated calls from setValue() cost little.
void WindowCard::updateAccessibility()
{
    const WindowCardLines text = lines();
    setAccessibleNameIfChanged(this, text.title);
    if (accessibleDescription() != text.subtitle)
        setAccessibleDescription(text.subtitle);
    setToolTipIfChanged(this, m_value.copy.windowCardHelp());
    setToolTipIfChanged(m_close, m_value.copy.closeAppProcess());
    setAccessibleNameIfChanged(m_close, m_value.copy.closeAppProcess());
}

// Does what a mouse click does, without the press feedback.
void WindowCard::accessiblePress()
{
    if (m_value.onFocus)
        m_value.onFocus();
}

// The dragged text is the window's id in decimal digits, so id 42 gives "42".
QString WindowCard::dragText() const
{
    return QString::number(m_value.window.id);
}

QSize WindowCard::sizeHint() const
{
    return QSize(180, cardHeight);
}

QSize WindowCard::minimumSizeHint() const
{
    // Room for the close button with an inset on each side: 22 + 2 * 8 = 38 wide.
    return QSize(closeSize + 2 * inset, cardHeight);
}

void WindowCard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Pins the button to the top right corner over the preview. On a card 180 wide it sits at x =
    // 180 - 8 - 22 = 150, y = 8.
    m_close->move(width() - inset - closeSize, inset);
}

void WindowCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    QPainterPath clip;
    clip.addRoundedRect(bounds, cornerRadius, cornerRadius);
    // Set before the scaling, so this clip stays at the card's true edge and cuts off whatever a
    // grown face pushes past it.
    painter.setClipPath(clip);

    // The face, scaled about its centre by the press and hover feedback.
    painter.translate(bounds.center());
    // The translations around it make the centre the fixed point; without them the face would
    // scale from the top left corner.
    painter.scale(m_scale, m_scale);
    painter.translate(-bounds.center());
    painter.setOpacity(m_opacity);

    QPainterPath face;
    face.addRoundedRect(bounds, cornerRadius, cornerRadius);
    painter.fillPath(face, Qt::white);

    // The extra clip rounds the strip's upper corners along with the scaled face. Restoring drops
    // it but keeps the scale and opacity for the row below.
    painter.save();
    painter.setClipPath(face, Qt::IntersectClip);
    m_preview.paint(painter, QRectF(bounds.left(), bounds.top(), bounds.width(), WindowPreviewView::height));
    painter.restore();

    // The row below the strip: icon, two lines, arrow.
    const QRectF row(bounds.left() + inset, bounds.top() + WindowPreviewView::height + inset,
                     bounds.width() - 2 * inset, bounds.height() - WindowPreviewView::height - 2 * inset);
    const QRectF iconRect(row.left(), row.center().y() - iconSize / 2.0, iconSize, iconSize);
    // The source rectangle is in the pixmap's own pixels, for example 40 by 40 at ratio 2, while
    // the target is 20 by 20 in card units.
    if (!m_icon.isNull())
        painter.drawPixmap(iconRect, m_icon, QRectF(QPointF(), QSizeF(m_icon.size())));
    else
        paintSymbol(painter, iconRect, QStringLiteral("macwindow"), 15, SystemColor::primary(), font());

    const qreal arrowWidth = 12;
    const QRectF arrowRect(row.right() - arrowWidth, row.center().y() - 6, arrowWidth, 12);
    paintSymbol(painter, arrowRect, QStringLiteral("arrow.up.forward"), 10, SystemColor::tertiary(), font());

    const qreal textLeft = iconRect.right() + rowSpacing;
    // The text gets what the icon, arrow and gaps leave. On a card 180 wide the icon ends at 28,
    // the text starts at 35 and the arrow at 160, so 160 - 7 - 35 = 118 remains.
    const qreal textWidth = arrowRect.left() - rowSpacing - textLeft;
    const WindowCardLines text = lines();
    const QFont title = titleFont(font());
    const QFont subtitle = subtitleFont(font());
    // Animation frames repaint the card often, so the title is broken into its at most two lines
    // again only when text, width or font differ.
    if (m_titleCache.text != text.title || m_titleCache.width != textWidth || m_titleCache.font != title) {
        m_titleCache = {text.title, textWidth, title, elidedLines(text.title, title, textWidth, 2)};
    }
    const QStringList& titleLines = m_titleCache.lines;
    const QFontMetricsF titleMetrics(title);
    const QFontMetricsF subtitleMetrics(subtitle);
    // The height uses the actual number of title lines, so a one-line title and its subtitle are
    // still centred in the row as a block.
    const qreal blockHeight = titleLines.size() * titleMetrics.lineSpacing() + lineSpacing + subtitleMetrics.height();
    qreal y = row.center().y() - blockHeight / 2;
    painter.setPen(SystemColor::primary());
    painter.setFont(title);
    for (const QString& line : titleLines) {
        painter.drawText(QRectF(textLeft, y, textWidth, titleMetrics.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter,
                         line);
        y += titleMetrics.lineSpacing();
    }
    y += lineSpacing;
    painter.setPen(SystemColor::secondary());
    painter.setFont(subtitle);
    if (m_subtitleCache.text != text.subtitle || m_subtitleCache.width != textWidth
        || m_subtitleCache.font != subtitle) {
        // Line breaks become spaces before eliding, because the subtitle has a single line to draw
        // in.
        m_subtitleCache = {
            text.subtitle,
            textWidth,
            subtitle,
            {subtitleMetrics.elidedText(QString(text.subtitle).replace(QLatin1Char('\n'), QLatin1Char(' ')),
                                        Qt::ElideRight, textWidth)}};
    }
    painter.drawText(QRectF(textLeft, y, textWidth, subtitleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     m_subtitleCache.lines.constFirst());

    // The outline, centred on the card's edge so the clip cuts its outer half. It is drawn unscaled: on the
    // grown face it would sit past the clip and a hovered card would lose its selection outline.
    painter.resetTransform();
    // Resetting the transform leaves clip and opacity as they were, so the outline fades together
    // with the face.
    QColor stroke;
    qreal lineWidth;
    // Selection wins over hover. Since the clip hides the outer half, a width of 2.5 shows as
    // about 1.25.
    if (m_value.isSelected) {
        stroke = SystemColor::accent();
        lineWidth = 2.5;
    } else if (m_hovering) {
        stroke = QColor(0, 0, 0, qRound(255 * 0.16));
        lineWidth = 1.2;
    } else {
        stroke = QColor(0, 0, 0, qRound(255 * 0.07));
        lineWidth = 1.0;
    }
    painter.setPen(QPen(stroke, lineWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(face);
}

// Applies the hover state to cursor, scale, opacity and outline. The early return keeps repeated
// events from repainting.
void WindowCard::setHovering(bool hovering)
{
    if (hovering == m_hovering)
        return;
    m_hovering = hovering;
    setCursor(hovering ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // Hover alone changes the scale at once; only the pressed state animates.
    if (m_pressAnimation->state() != QAbstractAnimation::Running) {
        m_scale = WindowCardButtonStyle{m_hovering}.scale(m_pressed);
        m_opacity = WindowCardButtonStyle{m_hovering}.opacity(m_pressed);
    } else {
        // A running press animation is not interrupted; only its target moves, so it ends at the
        // values for the new hover state.
        m_pressAnimation->setEndValue(QPointF(WindowCardButtonStyle{m_hovering}.scale(m_pressed),
                                              WindowCardButtonStyle{m_hovering}.opacity(m_pressed)));
    }
    update();
}

// Animates between the pressed and released looks, with a separate duration for each direction.
void WindowCard::setPressed(bool pressed)
{
    if (pressed == m_pressed)
        return;
    m_pressed = pressed;
    const WindowCardButtonStyle style{m_hovering};
    m_pressAnimation->stop();
    m_pressAnimation->setDuration(pressed ? WindowCardButtonStyle::pressBeginMilliseconds
                                          : WindowCardButtonStyle::pressEndMilliseconds);
    // Starts from the values on screen, not from the full pressed or released ones, so a quick
    // release in mid-animation does not make the face jump.
    m_pressAnimation->setStartValue(QPointF(m_scale, m_opacity));
    m_pressAnimation->setEndValue(QPointF(style.scale(pressed), style.opacity(pressed)));
    m_pressAnimation->start();
}

void WindowCard::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    setHovering(true);
}

void WindowCard::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    setHovering(false);
}

void WindowCard::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // A stored position means a left press is in progress; the move and release handlers do
    // nothing of their own without it.
    m_pressPosition = event->position().toPoint();
    setPressed(true);
}

void WindowCard::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressPosition || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint position = event->position().toPoint();
    // Below the drag distance the press continues, and its look follows whether the pointer is
    // over the card. The distance adds both axes: 6 across and 5 down count as 11, which starts a
    // drag if the limit is 10.
    if ((position - *m_pressPosition).manhattanLength() < QApplication::startDragDistance()) {
        setPressed(rect().contains(position));
        return;
    }
    // A drag, not a click: the press ends without focusing the window.
    m_pressPosition.reset();
    setPressed(false);
    startTextDrag(this, dragText());
}

void WindowCard::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_pressPosition) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_pressPosition.reset();
    setPressed(false);
    // Releasing outside the card cancels the click. The callback comes last, after the press state
    // is cleared, so no code here touches the card once it has run.
    if (rect().contains(event->position().toPoint()) && m_value.onFocus)
        m_value.onFocus();
}

// Builds the menu from the current value and hands ownership to the caller. The menu has no
// parent, so it can outlive the card.
std::unique_ptr<QMenu> WindowCard::makeContextMenu()
{
    auto menu = std::make_unique<QMenu>();
    menu->setObjectName(QStringLiteral("windowCardMenu"));
    // Serves as a heading, which is why it is disabled and has its own font.
    QAction* header = menu->addAction(m_value.copy.moveToGoal());
    QFont headerFont = menu->font();
    headerFont.setPixelSize(12);
    headerFont.setWeight(QFont::DemiBold);
    header->setFont(headerFont);
    header->setEnabled(false);
    menu->addSeparator();
    // Becomes null when the card is deleted, and the actions check it before using the card.
    QPointer<WindowCard> self(this);
    for (const WindowMoveTarget& target : m_value.moveTargets) {
        // The goal the window already belongs to gets the check mark, the others a circle.
        const bool marked = target.goalID == m_value.window.goalID;
        const QString symbol = marked ? QStringLiteral("checkmark") : QStringLiteral("circle");
        QAction* action = menu->addAction(symbolIcon(symbol), target.title);
        action->setObjectName(target.id());
        action->setProperty("symbol", symbol);
        action->setData(target.id());
        // The target is captured by value, so it survives a change of m_value.moveTargets. The
        // window id is read when the action fires and so comes from the card's value at that time.
        QObject::connect(action, &QAction::triggered, menu.get(), [self, target] {
            if (self && self->m_value.onMoveToTarget)
                self->m_value.onMoveToTarget(self->m_value.window.id, target.goalID);
        });
    }
    menu->addSeparator();
    QAction* newGoal = menu->addAction(symbolIcon(QStringLiteral("plus")), m_value.copy.newGoal());
    newGoal->setObjectName(QStringLiteral("newGoal"));
    newGoal->setProperty("symbol", QStringLiteral("plus"));
    // The menu is the connection's context, so the connection ends with the menu.
    QObject::connect(newGoal, &QAction::triggered, menu.get(), [self] {
        if (self && self->m_value.onCreateGoal)
            self->m_value.onCreateGoal();
    });
    return menu;
}

void WindowCard::contextMenuEvent(QContextMenuEvent* event)
{
    // Not exec(): a redraw inside a nested loop may delete this card while its menu is open.
    popupMenu(makeContextMenu(), event->globalPos());
}

} // namespace tamso
