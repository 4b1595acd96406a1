#pragma once

// The window area of a goal column; only GoalColumn makes it, tests reach it through the column.

#include "Columns/GoalColumn.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QPropertyAnimation;
class QScrollArea;

namespace tamso {

// The lower part of a column: a hint, the two-column grid of window cards, or from nine windows on that
// grid inside its own 560-high scroll area.
class GoalWindowArea : public QWidget {
    Q_OBJECT
public:
    static constexpr int scrollThreshold = 9;
    static constexpr int scrollHeight = 560;
    static constexpr int padding = 14;
    static constexpr int minimumHeight = 130;
    static constexpr int hintHeight = 92;
    static constexpr int scrollMilliseconds = 120;

    explicit GoalWindowArea(GoalColumn* column);
    ~GoalWindowArea() override;
    // `firstValue`: the area is being shown for the first time (no selection scroll then).
    void apply(const GoalColumnValue& value, bool firstValue);

    // The made card of a window; null when it is out of view or not in the area. Only the cards that
    // can be seen (in the area's own scroll area and the board's) are made.
    WindowCard* card(quint32 windowID) const { return m_cards.value(windowID); }
    QList<quint32> cardOrder() const { return m_order; }
    // The grid's own scroll area while the area scrolls (from nine windows on), else null.
    QScrollArea* scrollArea() const { return isScrolling() ? m_scroll : nullptr; }
    bool isScrolling() const { return m_scroll && m_scrolls; }
    QWidget* grid() const { return m_grid; }
    QPropertyAnimation* scrollAnimation() const { return m_scrollAnimation; }
    QString hintText() const { return m_hint; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int gridHeight(int width) const;
    void layoutContent();
    void scrollToCard(quint32 windowID);
    QRect cardFrame(qsizetype index, int gridWidth) const;
    // Gives the made cards their values and places; makes those that came into view.
    void placeCards();
    void updateMadeCards();
    void stackCardsInOrder();
    // Takes a card off the grid; it goes once the event loop is back.
    static void retire(WindowCard* card);
    WindowCardValue cardValue(const GoalColumnValue& value, const WindowItem& window) const;

    GoalColumn* m_column;
    QHash<quint32, WindowCard*> m_cards; // the made cards
    QList<quint32> m_order;
    QList<WindowItem> m_windows; // in m_order
    QHash<quint32, qsizetype> m_index;
    const GoalColumnValue* m_value = nullptr; // the value being applied
    QWidget* m_grid = nullptr;
    QScrollArea* m_scroll = nullptr;
    QPropertyAnimation* m_scrollAnimation = nullptr;
    bool m_scrolls = false; // the grid scrolls in m_scroll; below nine windows m_scroll only holds it
    Qt::FocusPolicy m_scrollFocusPolicy = Qt::NoFocus;
    QString m_hint;
    QColor m_accent;
    bool m_selected = false;
    std::optional<quint32> m_selectedWindow;
};

} // namespace tamso
