#include "Columns/GoalWindowArea.h"

#include "Columns/ColumnCardFace.h"
#include "Columns/ColumnText.h"
#include "Columns/ExposedPart.h"
#include "Columns/ExposureWatcher.h"
#include "Columns/GoalColumn.h"
#include "Columns/GoalColumnContent.h"
#include "Columns/Symbols.h"
#include "Columns/WaterfallLayout.h"
#include "Columns/WindowCard.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>

#include <cmath>

namespace tamso {

GoalWindowArea::GoalWindowArea(GoalColumn* column) : QWidget(column->columnContent()), m_column(column)
{
    setObjectName(QStringLiteral("windowArea"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_grid = new QWidget(this);
    m_grid->setObjectName(QStringLiteral("windowGrid"));
    m_grid->installEventFilter(this);
    new ExposureWatcher(m_grid, [this] { updateMadeCards(); });
}

GoalWindowArea::~GoalWindowArea() = default;

WindowCardValue GoalWindowArea::cardValue(const GoalColumnValue& value, const WindowItem& window) const
{
    QPointer<GoalColumn> column = m_column;
    WindowCardValue card;
    card.window = window;
    card.preview = value.preview ? value.preview(window.id) : std::nullopt;
    card.previewMessage = value.previewMessage ? value.previewMessage(window) : std::nullopt;
    card.copy = value.copy;
    // The callbacks read the column's current value when they fire, so a card never calls a stale binding.
    card.onFocus = [column, window] {
        if (column && column->value().onFocus)
            column->value().onFocus(window);
    };
    card.onCloseProcess = [column, window] {
        if (column && column->value().onCloseProcess)
            column->value().onCloseProcess(window);
    };
    card.moveTargets = value.windowMoveTargets;
    card.onMoveToTarget = [column](quint32 windowID, std::optional<QUuid> goalID) {
        if (column && column->value().onMoveWindow)
            column->value().onMoveWindow(windowID, goalID);
    };
    card.onCreateGoal = [column] {
        if (column && column->value().onCreateGoal)
            column->value().onCreateGoal();
    };
    card.isSelected = value.selectedWindowID && *value.selectedWindowID == window.id;
    card.appIcons = value.appIcons;
    return card;
}

void GoalWindowArea::apply(const GoalColumnValue& value, bool firstValue)
{
    bool geometryChanged = false;
    if (m_hint != value.copy.dropWindowHere() || m_accent != value.accent || m_selected != value.isSelected) {
        m_hint = value.copy.dropWindowHere();
        m_accent = value.accent;
        m_selected = value.isSelected;
        update();
    }

    // Window numbers are distinct; a repeated one is shown once.
    QList<quint32> order;
    QHash<quint32, qsizetype> index;
    index.reserve(value.windows.size());
    m_windows.clear();
    for (const WindowItem& window : value.windows) {
        if (index.contains(window.id))
            continue;
        index.insert(window.id, order.size());
        order << window.id;
        m_windows << window;
    }
    for (auto it = m_cards.begin(); it != m_cards.end();) {
        if (!index.contains(it.key())) {
            retire(it.value());
            it = m_cards.erase(it);
        } else {
            ++it;
        }
    }
    m_index = std::move(index);
    m_value = &value;
    if (order != m_order) {
        m_order = order;
        geometryChanged = true;
    }

    // From nine windows on, the grid scrolls inside the area. The scroll area, once made, stays: below
    // nine it is as high as the grid and shows no bar, so a count that goes back and forth (a search
    // being typed) neither moves the grid and its cards to another parent nor builds a scroll area.
    const bool scrolls = m_order.size() >= scrollThreshold;
    if (scrolls && !m_scroll) {
        m_scroll = new QScrollArea(this);
        m_scroll->setObjectName(QStringLiteral("windowScrollArea"));
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setWidgetResizable(true);
        m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        m_scroll->viewport()->setAutoFillBackground(false);
        m_scrollFocusPolicy = m_scroll->focusPolicy();
        m_scroll->setWidget(m_grid);
        m_grid->setAutoFillBackground(false);
        connect(m_scroll->verticalScrollBar(), &QAbstractSlider::actionTriggered, this, [this] {
            // A wheel over the grid while it fits moves no bar.
            if (isScrolling() && m_column->value().onScrollActivity)
                m_column->value().onScrollActivity();
        });
        m_scroll->show();
        geometryChanged = true;
    } else if (m_scroll && scrolls != m_scrolls) {
        if (!scrolls && m_scrollAnimation)
            m_scrollAnimation->stop();
        if (!scrolls && m_scroll->hasFocus())
            m_scroll->clearFocus();
        m_scroll->setFocusPolicy(scrolls ? m_scrollFocusPolicy : Qt::NoFocus);
        geometryChanged = true;
    }
    m_scrolls = scrolls;
    (m_scroll ? static_cast<QWidget*>(m_scroll) : m_grid)->setVisible(!m_order.isEmpty());

    if (geometryChanged) {
        updateGeometry();
        layoutContent();
    }
    // The cards that are made take the new value; the others are made with it when they come into view.
    placeCards();
    m_value = nullptr;

    // The keyboard's window selection scrolls its card to the centre; only changes count, and a
    // change to no selection leaves the scroll position as it is.
    const std::optional<quint32> selected = value.selectedWindowID;
    if (!firstValue && selected != m_selectedWindow && selected)
        scrollToCard(*selected);
    m_selectedWindow = selected;
}

QRect GoalWindowArea::cardFrame(qsizetype index, int gridWidth) const
{
    const WaterfallSpec spec = WaterfallSpec::windowGrid();
    const int columns = waterfallColumnCount(spec, gridWidth);
    const qreal width = waterfallItemWidth(gridWidth, columns, spec.spacing);
    const qreal pitch = *spec.fixedItemHeight + spec.spacing;
    const auto column = int(index % columns);
    const auto row = int(index / columns);
    return QRectF(column * (width + spec.spacing), row * pitch, width, WindowCard::cardHeight).toAlignedRect();
}

void GoalWindowArea::placeCards()
{
    const GoalColumnValue& value = m_value ? *m_value : m_column->value();
    const int gridWidth = m_grid->width();
    for (auto it = m_cards.cbegin(); it != m_cards.cend(); ++it) {
        const qsizetype index = m_index.value(it.key());
        if (m_value)
            it.value()->setValue(cardValue(value, m_windows.at(index)));
        const QRect frame = cardFrame(index, gridWidth);
        if (it.value()->geometry() != frame)
            it.value()->setGeometry(frame);
    }
    updateMadeCards();
}

void GoalWindowArea::updateMadeCards()
{
    // Inside the grid's own show its cards are not made yet: it is not visible yet, and its place
    // would count as unknown. Its show event makes them for the place it has.
    if (!m_grid->isVisible() && m_grid->parentWidget()->isVisible())
        return;
    const int margin = 200;
    // The grid shows at most its own scroll area's height of cards: what of them a collapsed card
    // hides is made too, so an expanding card has its cards at once.
    const QRect exposed = exposedPart(*m_grid, margin, scrollHeight, true);
    const QRect kept = exposed.isEmpty() ? QRect() : exposed.adjusted(0, -2 * margin, 0, 2 * margin);
    const int gridWidth = m_grid->width();
    for (auto it = m_cards.begin(); it != m_cards.end();) {
        WindowCard* card = it.value();
        // A card under the pointer or with an open menu stays while it is in the value.
        if (!card->geometry().intersects(kept) && !card->underMouse() && !card->isPressed()) {
            retire(card);
            it = m_cards.erase(it);
        } else {
            ++it;
        }
    }
    if (exposed.isEmpty() || m_order.isEmpty())
        return;
    const GoalColumnValue& value = m_value ? *m_value : m_column->value();
    const WaterfallSpec spec = WaterfallSpec::windowGrid();
    const int columns = waterfallColumnCount(spec, gridWidth);
    const qreal pitch = *spec.fixedItemHeight + spec.spacing;
    const qsizetype firstRow = std::max<qsizetype>(0, qsizetype(exposed.top() / pitch));
    const qsizetype lastRow = qsizetype(exposed.bottom() / pitch);
    for (qsizetype i = firstRow * columns; i < std::min(m_order.size(), (lastRow + 1) * columns); ++i) {
        if (m_cards.contains(m_order[i]))
            continue;
        auto* card = new WindowCard(m_grid);
        card->setFixedHeight(WindowCard::cardHeight);
        m_cards.insert(m_order[i], card);
        card->setValue(cardValue(value, m_windows.at(i)));
        card->setGeometry(cardFrame(i, gridWidth));
        card->show();
    }
    stackCardsInOrder();
}

void GoalWindowArea::retire(WindowCard* card)
{
    card->hide();
    // A child widget going away marks its place for a repaint even when hidden; at no size it marks
    // none, so a card deleted after the frame is painted does not ask for another one.
    card->setGeometry(QRect());
    card->deleteLater(); // it may be the card whose click led to this value
}

void GoalWindowArea::stackCardsInOrder()
{
    // Screen readers meet a widget's children in their stacking order. The cards never overlap, so
    // they are stacked in the order they are shown, and a reader follows the screen after a reorder.
    QList<WindowCard*> shown;
    shown.reserve(m_cards.size());
    for (quint32 windowID : std::as_const(m_order)) {
        if (WindowCard* card = m_cards.value(windowID))
            shown.append(card);
    }
    const QSet<WindowCard*> made(shown.cbegin(), shown.cend());
    QList<WindowCard*> stacked; // cards on their way out are still children, and are passed over
    stacked.reserve(shown.size());
    for (QObject* child : m_grid->children()) {
        if (auto* card = qobject_cast<WindowCard*>(child); card && made.contains(card))
            stacked.append(card);
    }
    if (stacked == shown)
        return;
    for (WindowCard* card : std::as_const(shown))
        card->raise();
}

int GoalWindowArea::gridHeight(int width) const
{
    const WaterfallSpec spec = WaterfallSpec::windowGrid();
    return int(std::ceil(waterfallSize(spec, std::max(1, width), int(m_order.size()), {}).height));
}

int GoalWindowArea::heightForWidth(int width) const
{
    if (m_order.isEmpty())
        return std::max(minimumHeight, hintHeight + 2 * padding);
    const int content = m_order.size() >= scrollThreshold ? scrollHeight : gridHeight(width - 2 * padding);
    return std::max(minimumHeight, content + 2 * padding);
}

QSize GoalWindowArea::sizeHint() const
{
    return heightForWidthHint(*this, 300);
}

void GoalWindowArea::layoutContent()
{
    const QRect inner = rect().adjusted(padding, padding, -padding, -padding);
    const int content = gridHeight(inner.width());
    if (m_scroll) {
        // The scroll area gives the grid its width; the rows of cards give it its height. The bar goes
        // before the height shrinks and comes after it grows, so the grid never has rows of cards it
        // is about to lose.
        const Qt::ScrollBarPolicy bar = m_scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
        m_grid->setMinimumHeight(content);
        if (!m_scrolls && m_scroll->verticalScrollBarPolicy() != bar)
            m_scroll->setVerticalScrollBarPolicy(bar);
        m_scroll->setGeometry(inner.x(), inner.y(), inner.width(), m_scrolls ? scrollHeight : content);
        if (m_scroll->verticalScrollBarPolicy() != bar)
            m_scroll->setVerticalScrollBarPolicy(bar);
    } else {
        m_grid->setGeometry(inner.x(), inner.y(), inner.width(), content);
    }
}

void GoalWindowArea::resizeEvent(QResizeEvent*)
{
    layoutContent();
}

bool GoalWindowArea::eventFilter(QObject* watched, QEvent* event)
{
    // A grid of a new width places its cards again.
    if (watched == m_grid && event->type() == QEvent::Resize)
        placeCards();
    return QWidget::eventFilter(watched, event);
}

void GoalWindowArea::scrollToCard(quint32 windowID)
{
    if (!m_index.contains(windowID) || !isScrolling())
        return;
    QScrollBar* bar = m_scroll->verticalScrollBar();
    const QRect frame = cardFrame(m_index.value(windowID), m_grid->width());
    const int target =
        std::clamp(frame.center().y() - m_scroll->viewport()->height() / 2, bar->minimum(), bar->maximum());
    if (!m_scrollAnimation) {
        m_scrollAnimation = new QPropertyAnimation(bar, "value", m_scroll);
        m_scrollAnimation->setDuration(scrollMilliseconds);
        m_scrollAnimation->setEasingCurve(QEasingCurve::OutCubic);
    }
    m_scrollAnimation->stop();
    m_scrollAnimation->setStartValue(bar->value());
    m_scrollAnimation->setEndValue(target);
    m_scrollAnimation->start();
}

void GoalWindowArea::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    const qreal line = m_selected ? 2.5 : 0;
    path.addRoundedRect(QRectF(rect()).adjusted(line / 2, line / 2, -line / 2, -line / 2), 16, 16);
    painter.fillPath(path, m_selected ? withAlpha(m_accent, 0.11) : QColor(0, 0, 0, int(std::lround(0.035 * 255))));
    if (m_selected) {
        painter.setPen(QPen(m_accent, line));
        painter.drawPath(path);
    }
    if (m_order.isEmpty()) {
        const QRect hint(padding, padding, width() - 2 * padding, std::max(hintHeight, height() - 2 * padding));
        painter.setFont(boardFont(12));
        painter.setPen(SystemColor::tertiary());
        painter.drawText(hint, Qt::AlignCenter | Qt::TextWordWrap, m_hint);
    }
}

} // namespace tamso
