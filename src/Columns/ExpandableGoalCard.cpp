#include "Columns/ExpandableGoalCard.h"

#include "Columns/ColumnCardFace.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <qdrawutil.h>

#include <vector>

#include <algorithm>
#include <cmath>

namespace tamso {

qreal expandableHeight(qreal expansionProgress, qreal naturalHeight, qreal collapsedHeight)
{
    // NaN counts as collapsed, like any value at or below 0.
    const qreal p = expansionProgress > 0 ? std::min<qreal>(expansionProgress, 1) : 0;
    const qreal natural = std::isfinite(naturalHeight) ? naturalHeight : collapsedHeight;
    return collapsedHeight + p * (std::max(natural, collapsedHeight) - collapsedHeight);
}

namespace {

QPainterPath roundedPath(const QRectF& rect, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// The band over a collapsed card's lower edge: a thin translucent white that fades in towards the
// bottom. It takes no mouse events, so the column under it stays clickable.
class FadeBand : public QWidget {
public:
    explicit FadeBand(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setObjectName(QStringLiteral("fadeBand"));
    }
    // Where the content ends, in the band's coordinates.
    void setContentBottom(int bottom)
    {
        if (bottom == m_contentBottom)
            return;
        m_contentBottom = bottom;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // A material over the bare board shows nothing but the board (its blur of a plain background is
        // that background); without a blur, painting white there would leave a ghost under a short column.
        if (m_contentBottom <= 0)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipRect(0, 0, width(), m_contentBottom);
        QLinearGradient gradient(0, 0, 0, height());
        gradient.setColorAt(0, QColor(255, 255, 255, 0));
        // Ultra-thin material without a blur behind widgets: white, strong enough to fade the content out.
        gradient.setColorAt(1, QColor(255, 255, 255, int(255 * 0.92 * 0.75)));
        // Only the lower corners are rounded: the band ends where the card ends.
        const QRectF band(0, -ExpandableGoalCard::cornerRadius, width(), height() + ExpandableGoalCard::cornerRadius);
        painter.fillPath(roundedPath(band, ExpandableGoalCard::cornerRadius), gradient);
    }

private:
    int m_contentBottom = 0;
};

// The expanded card's shadow, drawn by a sibling just behind the card so it can reach past the
// card's edges (a widget cannot paint outside itself). Black 0.18, radius 8, 4 downwards.
class CardShadow : public QWidget {
public:
    static constexpr int blur = 8; // how far the shadow reaches past the card
    static constexpr int offsetY = 4;

    explicit CardShadow(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setObjectName(QStringLiteral("cardShadow"));
    }
    void setStrength(qreal strength)
    {
        if (strength == m_strength)
            return;
        m_strength = strength;
        update();
    }
    // The shadow's frame for a card's frame.
    static QRect frameFor(const QRect& card) { return card.adjusted(-blur, -blur, blur, blur + offsetY); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (m_strength <= 0)
            return;
        QPainter painter(this);
        painter.setOpacity(0.18 * std::min<qreal>(m_strength, 1));
        // The blurred corner tile is stretched along the edges, so a frame of any size costs one draw.
        const int corner = blur + int(ExpandableGoalCard::cornerRadius) + 1;
        const QMargins margins(corner, corner, corner, corner);
        qDrawBorderPixmap(&painter, rect().adjusted(0, offsetY, 0, 0), margins, tile());
    }

private:
    // A rounded rectangle blurred once: three box blurs approach a Gaussian of the shadow's radius.
    static const QPixmap& tile()
    {
        static const QPixmap pixmap = [] {
            const int radius = int(ExpandableGoalCard::cornerRadius);
            const int core = 2 * radius + 2;
            const int size = core + 2 * blur;
            QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            {
                QPainter painter(&image);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.fillPath(roundedPath(QRectF(blur, blur, core, core), radius), Qt::black);
            }
            std::vector<int> alpha(size * size);
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    alpha[y * size + x] = qAlpha(image.pixel(x, y));
            boxBlur(alpha, size, 3);
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    image.setPixel(x, y, qRgba(0, 0, 0, alpha[y * size + x]));
            return QPixmap::fromImage(image);
        }();
        return pixmap;
    }

    // Three passes of a box of half-width `reach` along rows and then columns of a square of `size`.
    static void boxBlur(std::vector<int>& values, int size, int reach)
    {
        std::vector<int> line(size);
        for (int pass = 0; pass < 3; ++pass) {
            for (int direction = 0; direction < 2; ++direction) {
                for (int i = 0; i < size; ++i) {
                    auto at = [&](int j) -> int& { return direction ? values[j * size + i] : values[i * size + j]; };
                    for (int j = 0; j < size; ++j) {
                        int sum = 0;
                        for (int k = j - reach; k <= j + reach; ++k)
                            sum += (k >= 0 && k < size) ? at(k) : 0;
                        line[j] = sum / (2 * reach + 1);
                    }
                    for (int j = 0; j < size; ++j)
                        at(j) = line[j];
                }
            }
        }
    }

    qreal m_strength = 0;
};

CardShadow* shadowOf(QWidget* widget)
{
    return static_cast<CardShadow*>(widget);
}

} // namespace

ExpandableGoalCard::ExpandableGoalCard(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("expandableGoalCard"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_fadeBand = new FadeBand(this);
}

ExpandableGoalCard::~ExpandableGoalCard()
{
    delete m_shadow;
}

void ExpandableGoalCard::setContent(QWidget* content)
{
    if (content == m_content)
        return;
    delete m_content;
    m_content = content;
    m_naturalHeight.reset();
    if (content) {
        content->setParent(this);
        content->show();
    }
    m_fadeBand->raise();
    layoutContent();
    updateGeometry();
}

int ExpandableGoalCard::naturalHeight(int width) const
{
    if (!m_content)
        return 0;
    // Measured once per content change and width: every frame of the animation asks again, and a
    // column's measure walks its rows' text.
    if (m_naturalHeight && m_naturalHeight->first == width)
        return m_naturalHeight->second;
    const int height =
        m_content->hasHeightForWidth() ? m_content->heightForWidth(width) : m_content->sizeHint().height();
    m_naturalHeight = std::make_pair(width, height);
    return height;
}

int ExpandableGoalCard::heightForWidth(int width) const
{
    // A collapsed card is one row whatever its content: the grid asks every card at every pass, so
    // the content is not measured for it.
    if (!(m_progress > 0))
        return int(collapsedHeight);
    return int(std::ceil(expandableHeight(m_progress, naturalHeight(width), collapsedHeight)));
}

QSize ExpandableGoalCard::sizeHint() const
{
    // The grid always gives the card its width; the hint is for the width the card has, so asking for it
    // measures nothing new (a collapsed card measures nothing at all).
    const int width = this->width() > 0 ? this->width() : 320;
    return QSize(width, heightForWidth(width));
}

QSize ExpandableGoalCard::minimumSizeHint() const
{
    return QSize(0, int(collapsedHeight));
}

void ExpandableGoalCard::setExpanded(bool expanded)
{
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    const qreal target = expanded ? 1 : 0;
    if (m_reduceMotion) {
        if (m_animation)
            m_animation->stop();
        setExpansionProgress(target);
        return;
    }
    if (!m_animation) {
        m_animation = new QPropertyAnimation(this, "expansionProgress", this);
        QEasingCurve curve(QEasingCurve::BezierSpline);
        curve.addCubicBezierSegment(QPointF(0.16, 1), QPointF(0.3, 1), QPointF(1, 1));
        m_animation->setEasingCurve(curve);
        m_animation->setDuration(animationMilliseconds);
    }
    m_animation->stop();
    m_animation->setStartValue(m_progress);
    m_animation->setEndValue(target);
    m_animation->start();
}

void ExpandableGoalCard::setReduceMotion(bool reduceMotion)
{
    m_reduceMotion = reduceMotion;
    // Turning it on mid-animation jumps to the end state.
    if (reduceMotion && isAnimating()) {
        m_animation->stop();
        setExpansionProgress(m_expanded ? 1 : 0);
    }
}

bool ExpandableGoalCard::isAnimating() const
{
    return m_animation && m_animation->state() == QAbstractAnimation::Running;
}

QPropertyAnimation* ExpandableGoalCard::animation() const
{
    return isAnimating() ? m_animation : nullptr;
}

void ExpandableGoalCard::setExpansionProgress(qreal progress)
{
    if (progress == m_progress)
        return;
    m_progress = progress;
    updateDecorations();
    updateGeometry();
    update();
}

bool ExpandableGoalCard::event(QEvent* event)
{
    // The content asks for a new size (its todos or windows changed): lay it out again and tell the grid.
    if (event->type() == QEvent::LayoutRequest) {
        m_naturalHeight.reset();
        layoutContent();
        updateGeometry();
    } else if (event->type() == QEvent::ParentChange) {
        m_watchingParent = false;
        delete m_shadow;
        m_shadow = nullptr;
        updateDecorations();
    } else if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
        updateDecorations();
    }
    return QWidget::event(event);
}

void ExpandableGoalCard::layoutContent()
{
    if (m_content)
        m_content->setGeometry(0, 0, width(), naturalHeight(width()));
    m_fadeBand->setGeometry(0, height() - fadeBandHeight, width(), fadeBandHeight);
    static_cast<FadeBand*>(m_fadeBand)
        ->setContentBottom(m_content ? m_content->geometry().bottom() + 1 - m_fadeBand->y() : 0);
}

void ExpandableGoalCard::updateDecorations()
{
    m_fadeBand->setVisible(!m_expanded);
    m_fadeBand->raise();
    // Stacking: the expanding card draws above the cards of the rows beneath it.
    const qreal shadowStrength = std::clamp<qreal>(m_progress, 0, 1);
    QWidget* parent = parentWidget();
    if (parent && shadowStrength > 0 && isVisible()) {
        if (!m_shadow)
            m_shadow = new CardShadow(parent);
        m_shadow->setGeometry(CardShadow::frameFor(geometry()));
        shadowOf(m_shadow)->setStrength(shadowStrength);
        m_shadow->show();
        stackAboveSiblings();
    } else if (m_shadow) {
        m_shadow->hide();
    }
}

void ExpandableGoalCard::stackAboveSiblings()
{
    QWidget* parent = parentWidget();
    if (!parent)
        return;
    if (!m_watchingParent) {
        // A sibling added later would draw above the expanded card; restack once it is in.
        parent->installEventFilter(this);
        m_watchingParent = true;
    }
    // Raising reorders and repaints; a card already on top with its shadow just below stays put.
    QList<QWidget*> topmost;
    const QObjectList& siblings = parent->children();
    for (auto it = siblings.crbegin(); it != siblings.crend() && topmost.size() < 2; ++it) {
        if ((*it)->isWidgetType())
            topmost << static_cast<QWidget*>(*it);
    }
    if (topmost.value(0) == this && topmost.value(1) == m_shadow)
        return;
    if (m_shadow)
        m_shadow->raise();
    raise();
}

bool ExpandableGoalCard::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::ChildAdded && m_progress > 0) {
        QPointer<ExpandableGoalCard> self(this);
        QMetaObject::invokeMethod(
            this,
            [self] {
                if (self && self->m_progress > 0)
                    self->stackAboveSiblings();
            },
            Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void ExpandableGoalCard::paintEvent(QPaintEvent* event)
{
    if (m_progress <= 0 && !m_expanded)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The regular material of the expanded card: a nearly opaque light fill (no blur behind widgets).
    QColor fill(250, 250, 252);
    fill.setAlphaF(0.96 * std::clamp<qreal>(m_progress, 0, 1));
    RoundedRectPainter::shared().paint(painter, size(), rect(), cornerRadius, fill, Qt::NoPen, event->region());
}

void ExpandableGoalCard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutContent();
    updateDecorations();
}

void ExpandableGoalCard::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    updateDecorations();
}

} // namespace tamso
