#pragma once

#include "Columns/UnifiedTodoColumn.h"
#include "Columns/WindowMoveTarget.h"
#include "Model/BoardValues.h"
#include "Model/Navigation.h"
#include "Model/TamsoCopy.h"
#include "Platform/Platform.h"
#include "Platform/Scheduler.h"

#include <QPointer>
#include <QString>
#include <QUuid>
#include <QWidget>

#include <optional>
#include <vector>

class QScrollArea;

namespace tamso {

class WindowStore;
class BoardHeader;
class PermissionBanner;
class BoardToast;
class BoardView;
class AddGoalSheet;
class WindowSelectionSheet;

// The goal whose windows the window-selection sheet adds; identified by the goal.
struct GoalWindowPickerRequest {
    QUuid goalID;
    friend bool operator==(const GoalWindowPickerRequest&, const GoalWindowPickerRequest&) = default;
};

// The board screen: the whole content of the main window and the only view that holds the store.
// Header, permission banner, divider and board in one column, the toast floating above the bottom.
// Store signals mark the screen dirty; it redraws at most once per event-loop turn.
class ContentView : public QWidget {
    Q_OBJECT

public:
    // Delays of the selection behaviours, in seconds.
    static constexpr double selectionScrollDelay = 0.045;
    static constexpr double todoHighlightDuration = 1.3;
    static constexpr int toastFadeMilliseconds = 180;

    // `platform` answers the banner's permission requests and times the selection scroll and the
    // todo outline; it must be the one the store runs on.
    ContentView(WindowStore& store, Platform platform, bool reduceMotion = false, QWidget* parent = nullptr);
    ~ContentView() override;

    WindowStore& store() const { return m_store; }

    // --- screen state
    bool isAddingGoal() const { return m_isAddingGoal; }
    void setAddingGoal(bool adding);
    const QString& newGoalTitle() const { return m_newGoalTitle; }
    void setNewGoalTitle(const QString& title);
    // Creates the goal from the field as typed, clears the field and closes the sheet.
    void submitNewGoal();

    std::optional<QUuid> todoEditingGoalID() const { return m_todoEditingGoalID; }
    // The goal column bindings close the add-todo row with this before they tell the store.
    void clearTodoEditingGoal();
    std::optional<QUuid> highlightedTodoID() const { return m_highlightedTodoID; }
    std::optional<GoalWindowPickerRequest> windowPickerRequest() const { return m_windowPickerRequest; }
    void setWindowPickerRequest(std::optional<GoalWindowPickerRequest> request);

    bool isSearchFocused() const;
    void setSearchFocused(bool focused);

    // The banner's action: asks for both permissions again and writes the answers into the store.
    void openPermissionSettings();

    // --- keys
    // The keyboard's way to a menu (the Menu key or Shift+F10 on the board): the selected window
    // card's menu, else the selected goal's header menu, opened at it. False when the selection
    // has no menu.
    bool openSelectionMenu();

    // --- selection scrolling and jumping to a todo
    // The scroll identifier of a target's column: a goal's UUID text in braces-free upper case,
    // "unified-todos" or "unassigned"; none for no target. Goal identifiers never equal the texts.
    static std::optional<QString> selectionScrollID(const TargetSelection& target);
    void scheduleSelectionScroll(const TargetSelection& target);
    // The board went off screen: a pending selection scroll is dropped (the field keeps the task).
    void cancelSelectionScroll();
    void navigateToTodo(const QUuid& goalID, const QUuid& todoID);
    void selectRailGoal(const Goal& goal);
    // The pending selection scroll, if any was ever scheduled (it stays after it ran or was cancelled).
    TaskHandle selectionScrollTask() const { return m_selectionScrollTask; }

    // --- board arithmetic
    static constexpr qreal railWidthWithGoals = 136;
    static qreal railWidth(bool hasVisibleGoals) { return hasVisibleGoals ? railWidthWithGoals : 0; }
    // The rows of the All-todos column: every unassigned todo, then every goal's open todos (all
    // goals, also hidden ones), stably sorted by order.
    static QList<UnifiedTodoEntry> unifiedTodoEntries(const QList<TodoItem>& unassignedTodos, const QList<Goal>& goals,
                                                      const TamsoCopy& copy);
    // Every move menu's destinations: Unsorted, then every goal in store order.
    static std::vector<WindowMoveTarget> windowMoveTargets(const QList<Goal>& goals, const TamsoCopy& copy);

    // --- redraws
    // Redraws now if a redraw is pending (tests and benchmarks; the event loop does it otherwise).
    void flushRedraw();
    bool isRedrawPending() const { return m_redrawPending; }
    int redrawCount() const { return m_redrawCount; }

    // --- parts, for tests and the shell
    BoardHeader* header() const { return m_header; }
    PermissionBanner* permissionBanner() const { return m_banner; }
    BoardToast* toast() const { return m_toast; }
    BoardView* board() const { return m_board; }
    AddGoalSheet* addGoalSheet() const { return m_addGoalSheet; }
    WindowSelectionSheet* windowSelectionSheet() const { return m_windowSheet; }

signals:
    // After every redraw.
    void redrawn();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void scheduleRedraw();
    void redraw();
    // Sends the layouts and paints the redraw asked for, so the next paint shows all of it.
    static void settleLayouts();
    void receiveTodoEditorRequest();
    void presentWindowSelectionSheet();
    void placeToast();

    WindowStore& m_store;
    Platform m_platform;
    bool m_reduceMotion;

    // Screen state.
    bool m_isAddingGoal = false;
    QString m_newGoalTitle;
    std::optional<QUuid> m_todoEditingGoalID;
    std::optional<QUuid> m_highlightedTodoID;
    TaskHandle m_selectionScrollTask;
    std::optional<GoalWindowPickerRequest> m_windowPickerRequest;

    bool m_redrawPending = false;
    bool m_wasShown = false;
    int m_redrawCount = 0;

    BoardHeader* m_header = nullptr;
    PermissionBanner* m_banner = nullptr;
    QWidget* m_divider = nullptr;
    BoardView* m_board = nullptr;
    BoardToast* m_toast = nullptr;
    AddGoalSheet* m_addGoalSheet = nullptr;
    WindowSelectionSheet* m_windowSheet = nullptr;
};

} // namespace tamso
