#include "Columns/ExpandableGoalCard.h"

#include "Columns/AccessibleRole.h"
#include "Columns/ColumnCardFace.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>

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
        setAccessibleDecoration(this);
    }
    // An expanded card shows no band. The band stays shown and just paints nothing then: showing and
    // hiding a widget lays out the board again and asks the display server where the pointer is.
    void setActive(bool active)
    {
        if (active == m_active)
            return;
        m_active = active;
        update();
    }
    // Where the content ends, in the band's coordinates.
    void setContentBottom(int bottom)
    {
        // Only the rows the content newly reaches or leaves change: content that ends below the band
        // (a long column's, whatever its length) shows all of it.
        const int before = std::clamp(m_contentBottom, 0, height());
        const int after = std::clamp(bottom, 0, height());
        m_contentBottom = bottom;
        if (after != before)
            update(0, std::min(before, after), width(), std::abs(after - before));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // A material over the bare board shows nothing but the board (its blur of a plain background is
        // that background); without a blur, painting white there would leave a ghost under a short column.
        if (!m_active || m_contentBottom <= 0)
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
    bool m_active = true;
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
        setAccessibleDecoration(this);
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
        // The blurred tile's corners as they are and its edges drawn again along the frame's; the
        // middle lies under the card, which is nearly opaque.
        const Tiles& t = tiles();
        const QRect frame = rect().adjusted(0, offsetY, 0, 0);
        const int across = std::min(Tiles::corner, frame.width() / 2);
        const int down = std::min(Tiles::corner, frame.height() / 2);
        const int right = frame.right() + 1 - across;
        const int bottom = frame.bottom() + 1 - down;
        const int last = t.corners.width() - 1;
        painter.drawImage(frame.topLeft(), t.corners, QRect(0, 0, across, down));
        painter.drawImage(QPoint(right, frame.top()), t.corners, QRect(last + 1 - across, 0, across, down));
        painter.drawImage(QPoint(frame.left(), bottom), t.corners, QRect(0, last + 1 - down, across, down));
        painter.drawImage(QPoint(right, bottom), t.corners, QRect(last + 1 - across, last + 1 - down, across, down));
        for (int x = frame.left() + across; x < right; x += Tiles::stretch) {
            const int columns = std::min(Tiles::stretch, right - x);
            painter.drawImage(QPoint(x, frame.top()), t.top, QRect(0, 0, columns, down));
            painter.drawImage(QPoint(x, bottom), t.bottom, QRect(0, Tiles::corner - down, columns, down));
        }
        for (int y = frame.top() + down; y < bottom; y += Tiles::stretch) {
            const int rows = std::min(Tiles::stretch, bottom - y);
            painter.drawImage(QPoint(frame.left(), y), t.left, QRect(0, 0, across, rows));
            painter.drawImage(QPoint(right, y), t.right, QRect(Tiles::corner - across, 0, across, rows));
        }
    }

private:
    // A rounded rectangle blurred once, wide enough that its middle row and column lie beyond the
    // blur's reach from the rounded corners: those are the shadow along a straight edge, repeated in
    // the edge pieces.
    struct Tiles {
        static constexpr int passes = 3;
        static constexpr int boxReach = 3; // three box blurs approach a Gaussian of the shadow's radius
        static constexpr int corner = blur + int(ExpandableGoalCard::cornerRadius) + passes * boxReach + 1;
        static constexpr int stretch = 64; // the length of an edge piece
        QImage corners; // the whole tile, 2 * corner + 1 square
        QImage top, bottom, left, right;
    };
    static const Tiles& tiles()
    {
        static const Tiles tiles = [] {
            const int radius = int(ExpandableGoalCard::cornerRadius);
            const int size = 2 * Tiles::corner + 1;
            QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            {
                QPainter painter(&image);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.fillPath(roundedPath(QRectF(blur, blur, size - 2 * blur, size - 2 * blur), radius), Qt::black);
            }
            std::vector<int> alpha(size * size);
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    alpha[y * size + x] = qAlpha(image.pixel(x, y));
            boxBlur(alpha, size, Tiles::boxReach);
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    image.setPixel(x, y, qRgba(0, 0, 0, alpha[y * size + x]));
            const int middle = Tiles::corner;
            Tiles t;
            t.corners = image;
            t.top = image.copy(middle, 0, 1, middle).scaled(Tiles::stretch, middle);
            t.bottom = image.copy(middle, middle + 1, 1, middle).scaled(Tiles::stretch, middle);
            t.left = image.copy(0, middle, middle, 1).scaled(middle, Tiles::stretch);
            t.right = image.copy(middle + 1, middle, middle, 1).scaled(middle, Tiles::stretch);
            return t;
        }();
        return tiles;
    }

    // Passes of a box of half-width `reach` along rows and then columns of a square of `size`.
    static void boxBlur(std::vector<int>& values, int size, int reach)
    {
        std::vector<int> line(size);
        for (int pass = 0; pass < Tiles::passes; ++pass) {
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
    // The new height first: showing the shadow lays out the parent at once, and that layout then
    // has the card's new height too instead of being redone for it.
    updateGeometry();
    updateDecorations();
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
    static_cast<FadeBand*>(m_fadeBand)->setActive(!m_expanded);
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
    } else if (m_shadow && !isVisible()) {
        m_shadow->hide();
    } else if (m_shadow) {
        // A collapsed card's shadow stays shown, painting nothing, for the same reason as the band's.
        shadowOf(m_shadow)->setStrength(0);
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
