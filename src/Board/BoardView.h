#pragma once

#include "Model/Navigation.h"
#include "Platform/Platform.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QWidget>

#include <optional>

class QPropertyAnimation;
class QScrollArea;

namespace tamso {

class ContentView;
class WindowStore;
class GoalColumn;
class UnifiedTodoColumn;
class GoalBreadcrumbRail;
class AddGoalTile;
class WaterfallLayout;
class BoardContent;

// The board under the header: the columns in the waterfall grid inside a vertical scroll area, and
// the goal rail at the trailing edge. Binds every column callback to the store or to the screen.
// Columns are kept by identity (the two fixed columns, goal columns by goal UUID) across redraws.
class BoardView : public QWidget {
    Q_OBJECT

public:
    static constexpr int contentPadding = 32;

    BoardView(ContentView& screen, WindowStore& store, Platform platform, bool reduceMotion, QWidget* parent = nullptr);
    ~BoardView() override;

    // Hands every column a fresh value; reports a change of the navigation target to the screen.
    void redraw();

    // Scrolls the column with that scroll identifier to the centre or the top of the visible area;
    // an identifier no column carries scrolls nothing. Returns whether a column was found.
    enum class Anchor { center, top };
    Q_ENUM(Anchor)
    bool scrollTo(const QString& scrollID, Anchor anchor, int milliseconds, bool selectionCurve);
    void cancelScrollAnimation();

    // The column with that scroll identifier, or null.
    QWidget* column(const QString& scrollID) const;
    UnifiedTodoColumn* unifiedTodoColumn() const { return m_unified; }
    GoalColumn* unsortedColumn() const { return m_unsorted; }
    GoalColumn* goalColumn(const QUuid& goalID) const { return m_goalColumns.value(goalID); }
    // The board's children in grid order: the two fixed columns, the goal columns, the tile.
    QList<QWidget*> gridItems() const;
    GoalBreadcrumbRail* rail() const { return m_rail; }
    AddGoalTile* addGoalTile() const { return m_tile; }
    QScrollArea* scrollArea() const { return m_scroll; }
    QPropertyAnimation* scrollAnimation() const { return m_scrollAnimation; }
    // The column count last written to the store; none before the board was first shown.
    std::optional<int> writtenColumnCount() const { return m_writtenColumnCount; }

    // Any live scrolling of the board or of a column's window list.
    void noteScrollActivity();

signals:
    // A scroll to a column began (tests watch the selection scrolling with it).
    void scrollStarted(const QString& scrollID, tamso::BoardView::Anchor anchor);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class BoardContent;
    void writeColumnCount(bool always);
    void redrawColumns();
    void backgroundClicked();

    ContentView& m_screen;
    WindowStore& m_store;
    Platform m_platform;
    bool m_reduceMotion;

    QScrollArea* m_scroll;
    BoardContent* m_content;
    WaterfallLayout* m_layout;
    UnifiedTodoColumn* m_unified;
    GoalColumn* m_unsorted;
    QHash<QUuid, GoalColumn*> m_goalColumns;
    QList<QUuid> m_goalOrder;
    QWidget* m_tileCell;
    AddGoalTile* m_tile;
    QWidget* m_railCell;
    GoalBreadcrumbRail* m_rail;
    QPropertyAnimation* m_scrollAnimation;

    std::optional<TargetSelection> m_lastTarget;
    std::optional<int> m_writtenColumnCount;
    bool m_hasVisibleGoals = false;
};

} // namespace tamso
