#pragma once

#include "Columns/UnifiedTodoColumn.h"
#include "Columns/WindowMoveTarget.h"
#include "Model/BoardValues.h"
#include "Model/Navigation.h"
#include "Model/TamsoCopy.h"
#include "Model/WindowItem.h"
#include "Platform/Platform.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUuid>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QPropertyAnimation;
class QScrollArea;

namespace tamso {

class AppIconCache;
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
    QScrollArea* railScrollArea() const { return m_railScroll; }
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
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class BoardContent;
    void writeColumnCount(bool always);
    // The number of grid columns the layout draws at the content's present width.
    int drawnColumnCount() const;
    void revealRailChip(const QUuid& goalID);
    void redrawColumns();
    void backgroundClicked();
    // Follows whether other windows cover the board's window, for the rail's scrolling titles.
    void watchCoverage();

    ContentView& m_screen;
    WindowStore& m_store;
    Platform m_platform;
    bool m_reduceMotion;
    AppIconCache* m_appIcons; // one look-up per process for every card of the board

    QScrollArea* m_scroll;
    BoardContent* m_content;
    WaterfallLayout* m_layout;
    UnifiedTodoColumn* m_unified;
    GoalColumn* m_unsorted;
    QHash<QUuid, GoalColumn*> m_goalColumns;
    QList<QUuid> m_goalOrder;
    QWidget* m_tileCell;
    AddGoalTile* m_tile;
    QScrollArea* m_railScroll;
    QWidget* m_railCell;
    GoalBreadcrumbRail* m_rail;
    QPropertyAnimation* m_scrollAnimation;

    // What a redraw derives from the store, kept while its sources are the same lists (the store's
    // values share their data until they change), so an unchanged part costs no pass over it.
    void refreshDerivedValues(const TamsoCopy& copy);
    struct GoalTodos {
        QList<TodoItem> source;
        QList<TodoItem> visible;
        int openCount = 0;
    };
    const GoalTodos& goalTodos(const Goal& goal);
    QList<TodoItem> m_unassignedSource;
    QList<Goal> m_goalsSource;
    std::optional<AppLanguage> m_languageSource;
    QList<UnifiedTodoEntry> m_entries;
    std::vector<WindowMoveTarget> m_moveTargets;
    QHash<QUuid, GoalTodos> m_goalTodos;
    QList<WindowItem> m_windowsSource;
    QString m_searchSource;
    QHash<quint32, QImage> m_previewsSource;
    QHash<QUuid, QList<WindowItem>> m_goalWindows;
    QList<WindowItem> m_unsortedWindows;
    QSet<QUuid> m_goalsWithWindows;
    quint64 m_moveTargetsRevision = 0;

    // What a column's value is made of, besides callbacks bound to the store and the screen: equal
    // inputs make an equal value, so the column is left alone (only new previews are handed on).
    struct ColumnInputs {
        std::optional<Goal> goal;
        QList<WindowItem> windows;
        QList<UnifiedTodoEntry> entries;
        AppLanguage language = AppLanguage::english;
        bool selected = false;
        std::optional<quint32> shownSelectedWindow;
        bool reorderingGoals = false;
        bool addingTodo = false;
        std::optional<QUuid> highlightedTodo;
        quint64 moveTargetsRevision = 0;
        bool canShowAllWindows = false;
        friend bool operator==(const ColumnInputs&, const ColumnInputs&) = default;
    };
    // Whether the inputs differ from those `kept` holds, which then holds the new ones.
    static bool inputsChanged(std::optional<ColumnInputs>& kept, ColumnInputs inputs);
    std::optional<ColumnInputs> m_unifiedInputs;
    std::optional<ColumnInputs> m_unsortedInputs;
    QHash<QUuid, std::optional<ColumnInputs>> m_goalInputs;
    QHash<quint32, QImage> m_previewsHanded;
    std::optional<QList<Goal>> m_railGoals;
    TargetSelection m_railTarget;
    std::optional<AppLanguage> m_railLanguage;
    bool m_captureTrustHanded = false;

    std::optional<TargetSelection> m_lastTarget;
    std::optional<int> m_writtenColumnCount;
    bool m_hasVisibleGoals = false;
    quint64 m_watchedWindow = 0;
    std::unique_ptr<OcclusionWatch> m_coverageWatch; // ends with the board, before its child the rail
};

} // namespace tamso
