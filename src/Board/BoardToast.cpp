/*
 * Shows a short text in a rounded capsule and eases it in and out through one number, the
 * presence. A message arriving or leaving starts an animation from the current presence; each step
 * clamps the value, moves the widget and repaints it. Geometry comes from the last area handed to
 * place(), so new texts and animation steps can reposition the toast without asking the parent.
 */
#include "Board/BoardToast.h"

#include <QEasingCurve>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>

#include <cmath>

namespace tamso {

BoardToast::BoardToast(int fadeMilliseconds, QWidget* parent)
    : QWidget(parent)
    , m_animation(new QPropertyAnimation(this, "presence", this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    QFont font;
    font.setPixelSize(12);
    font.setWeight(QFont::Medium);
    setFont(font);
    m_animation->setDuration(fadeMilliseconds);
    QEasingCurve easeOut(QEasingCurve::BezierSpline);
    easeOut.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    m_animation->setEasingCurve(easeOut);
    // The widget stays visible through the fade-out and is hidden at its end; the check spares a
    // toast whose message has come back meanwhile.
    connect(m_animation, &QPropertyAnimation::finished, this, [this] {
        if (!m_message)
            hide();
    });
    hide();
}

void BoardToast::setMessage(const std::optional<QString>& message)
{
    const bool wasShown = m_message.has_value();
    m_message = message;
    if (message) {
        m_shownText = *message;
        place(m_area);
        update();
    }
    // Replacing one text by another swaps it in place; the animation runs only when the toast has
    // to appear or leave.
    if (wasShown == message.has_value())
        return;
    m_animation->stop();
    // Starting from the current presence lets a reversal halfway, say at 0.4, continue without a
    // jump.
    m_animation->setStartValue(m_presence);
    m_animation->setEndValue(message ? 1.0 : 0.0);
    if (message) {
        show();
        raise();
    }
    if (m_animation->duration() <= 0) {
        setPresence(message ? 1 : 0);
        if (!message)
            hide();
        return;
    }
    m_animation->start();
}

void BoardToast::setPresence(qreal presence)
{
    m_presence = std::clamp(presence, qreal(0), qreal(1));
    place(m_area);
    update();
}

QSize BoardToast::sizeHint() const
{
    const QFontMetricsF metrics(font());
    const qreal width = std::ceil(metrics.horizontalAdvance(m_shownText)) + 32;
    const qreal height = std::ceil(metrics.height()) + 20;
    return QSize(int(width) + 2 * shadowMargin, int(height) + 2 * shadowMargin);
}

QRectF BoardToast::capsuleRect() const
{
    return QRectF(rect()).adjusted(shadowMargin, shadowMargin, -shadowMargin, -shadowMargin);
}

void BoardToast::place(const QRect& area)
{
    m_area = area;
    if (area.isEmpty())
        return;
    QSize size = sizeHint();
    size.setWidth(std::min(size.width(), area.width()));
    // The shadow margin is added back so the gap is measured from the capsule: with the area
    // ending at 600 and a widget height of 71, the top is 523 and the capsule ends at 576, 24
    // above the edge.
    const int restingTop = area.bottom() + 1 - bottomGap - size.height() + shadowMargin;
    // Slides up from the bottom edge while it appears.
    const int hiddenTop = area.bottom() + 1;
    const int top = int(std::lround(hiddenTop + (restingTop - hiddenTop) * m_presence));
    setGeometry(area.left() + (area.width() - size.width()) / 2, top, size.width(), size.height());
}

void BoardToast::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_presence);
    const QRectF capsule = capsuleRect();
    const qreal radius = capsule.height() / 2;

    // A soft shadow, 4 down, spread over about 12 points, built from fading rings.
    painter.setPen(Qt::NoPen);
    // The widest ring reaches 12 + 4 = 16 below the capsule, inside the 18 of shadowMargin. Alpha
    // grows from 0 at ring 12 to 9 at ring 2, and the overlap darkens the inner part.
    for (int ring = 12; ring > 0; ring -= 2) {
        QPainterPath shadow;
        const QRectF r = capsule.translated(0, 4).adjusted(-ring, -ring, ring, ring);
        shadow.addRoundedRect(r, radius + ring, radius + ring);
        painter.fillPath(shadow, QColor(0, 0, 0, int(0.18 * 255 * (1.0 - ring / 13.0) / 4)));
    }

    QPainterPath path;
    path.addRoundedRect(capsule, radius, radius);
    painter.fillPath(path, QColor(0, 0, 0, int(std::lround(0.82 * 255))));
    painter.setPen(Qt::white);
    painter.setFont(font());
    const QString text =
        QFontMetricsF(font()).elidedText(m_shownText, Qt::ElideRight, capsule.width() - 32, Qt::TextSingleLine);
    painter.drawText(capsule.adjusted(16, 0, -16, 0), Qt::AlignCenter | Qt::TextSingleLine, text);
}

} // namespace tamso
