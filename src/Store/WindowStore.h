#pragma once

#include "Model/AppLanguage.h"
#include "Model/BoardValues.h"
#include "Model/Navigation.h"
#include "Model/StoredForm.h"
#include "Model/TamsoCopy.h"
#include "Model/WindowItem.h"
#include "Platform/Platform.h"
#include "Store/StoredTexts.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace tamso {

// The result of one background discovery.
struct WindowDiscoveryBatch {
    QList<WindowItem> windows;
};

// The result of one background capture: one image when it succeeded, none otherwise.
struct PreviewCaptureBatch {
    QHash<quint32, QImage> images;
};

// Owns every model value of the board, saves it, performs every goal, todo and window
// operation, keeps the keyboard navigation and polls windows and previews. Main thread only.
//
// Each published field has a ...Changed signal, emitted on every assignment of that field, also
// of an equal value. Where a value is "assigned only when it differs", the store compares first.
class WindowStore : public QObject {
    Q_OBJECT

public:
    // Settings keys.
    static inline const QString assignmentsKey = QStringLiteral("tamso.windowAssignments");
    static inline const QString goalsKey = QStringLiteral("tamso.goals");
    static inline const QString unassignedTodosKey = QStringLiteral("tamso.unassignedTodos");
    static inline const QString languageKey = QStringLiteral("tamso.language");
    static inline const QString autoSortingGoalsKey = QStringLiteral("tamso.autoSortingGoals");
    static inline const QString legacyAssignmentsKey = QStringLiteral("tileBoard.windowAssignments");
    static inline const QString legacyGoalsKey = QStringLiteral("tileBoard.goals");

    WindowStore(Platform platform, bool startTimers, QObject* parent = nullptr);
    ~WindowStore() override;

    // --- published state
    const QList<WindowItem>& windows() const { return m_windows; }
    const QList<Goal>& goals() const { return m_goals; }
    const QList<TodoItem>& unassignedTodos() const { return m_unassignedTodos; }
    const QHash<quint32, QImage>& previews() const { return m_previews; }
    const BoardNavigationState& boardNavigation() const { return m_boardNavigation; }
    std::optional<QUuid> todoEditorGoalID() const { return m_todoEditorGoalID; }
    qint64 todoEditorRequestID() const { return m_todoEditorRequestID; }
    std::optional<QString> toastMessage() const { return m_toastMessage; }
    const QString& searchText() const { return m_searchText; }
    bool isAccessibilityTrusted() const { return m_isAccessibilityTrusted; }
    bool isScreenCaptureTrusted() const { return m_isScreenCaptureTrusted; }
    AppLanguage language() const { return m_language; }
    bool isAutoSortingGoals() const { return m_isAutoSortingGoals; }
    bool isHidingGoalsWithoutOpenTodos() const { return m_isHidingGoalsWithoutOpenTodos; }

    // Assignments as they stand (window-number text or legacy key to goal).
    const WindowAssignments& assignments() const { return m_assignments; }
    bool isObserving() const { return m_refreshTimer != nullptr; }

    // --- settings
    void setLanguage(AppLanguage language);
    void setAutoSortingGoals(bool on);
    void setSearchText(const QString& text);
    // Written by the board screen after its permission prompts.
    void setAccessibilityTrusted(bool trusted);
    void setScreenCaptureTrusted(bool trusted);
    // Written by the board screen with its grid's column count (at least 1).
    void setTargetGridColumnCount(qint64 count);
    qint64 targetGridColumnCount() const { return m_targetGridColumnCount; }

    // --- observing and window lists
    void startObserving();
    void stopObserving();
    void refresh();
    QList<WindowItem> filteredWindows() const;
    // A goal's windows, or with no goal the Unsorted column's (on screen, not minimised, previews first).
    QList<WindowItem> windows(std::optional<QUuid> goalID) const;

    // --- previews
    void refreshPreviews(double now);
    void noteScrollActivity(double now);
    std::optional<QString> previewMessage(const WindowItem& window) const;
    // Written by the board screen with its screen's device pixel ratio: previews are kept at the
    // size the board draws them (about 300 points on the longer side) in device pixels. Applies
    // from the next capture; ratios that are not finite or below 1 count as 1, above 4 as 4.
    void setPreviewDevicePixelRatio(qreal ratio);
    qreal previewDevicePixelRatio() const { return m_previewDevicePixelRatio; }

    // --- goals
    void createGoal(const QString& title);
    void renameGoal(const QUuid& goalID, const QString& title);
    void setGoalPriority(GoalPriority priority, const QUuid& goalID);
    void deleteGoal(const Goal& goal);
    void moveGoal(const QUuid& sourceID, const QUuid& beforeID);
    void setHidingGoalsWithoutOpenTodos(bool on);

    // --- todos (an absent goal means the unassigned todos)
    void addTodo(const QString& title, std::optional<QUuid> goalID);
    void updateTodo(const QUuid& todoID, const QString& title, std::optional<QUuid> goalID);
    void toggleTodo(const QUuid& todoID, std::optional<QUuid> goalID);
    void deleteTodo(const QUuid& todoID, std::optional<QUuid> goalID);
    void moveTodo(const QUuid& todoID, std::optional<QUuid> fromGoalID, std::optional<QUuid> toGoalID);
    void moveTodo(const QUuid& todoID, const QUuid& beforeTodoID);
    void copyTodo(const TodoItem& todo);

    // --- windows and other applications
    void assign(quint32 windowID, std::optional<QUuid> goalID);
    bool assign(const QSet<quint32>& windowIDs, const QUuid& goalID);
    void focus(const WindowItem& window);
    void showAllWindows(const QUuid& goalID);
    void activateSelection();
    void closeProcess(const WindowItem& window);
    void createTerminal(const QUuid& goalID);
    void createChrome(const QUuid& goalID);

    // --- keyboard navigation and the todo editor request
    void activateTarget(const TargetSelection& target, bool enterWindowLayer);
    void returnToTargetSelection();
    void clearTargetSelection();
    void moveSelection(NavigationDirection direction);
    void moveTargetSelection(NavigationDirection direction);
    void requestAddTodo(const QUuid& goalID);
    void cancelTodoEditor();

    // --- order
    QList<Goal> visibleGoals() const;

    // The texts of the current language.
    TamsoCopy copy() const { return TamsoCopy(m_language); }

signals:
    void windowsChanged();
    void goalsChanged();
    void unassignedTodosChanged();
    void previewsChanged();
    void boardNavigationChanged();
    void todoEditorGoalIDChanged();
    void todoEditorRequestIDChanged();
    void toastMessageChanged();
    void searchTextChanged();
    void isAccessibilityTrustedChanged();
    void isScreenCaptureTrustedChanged();
    void languageChanged();
    void isAutoSortingGoalsChanged();
    void isHidingGoalsWithoutOpenTodosChanged();

private:
    // Publishing setters: assign and emit, always.
    void publishWindows(QList<WindowItem> windows);
    void publishGoals(QList<Goal> goals);
    void publishUnassignedTodos(QList<TodoItem> todos);
    void publishPreviews(QHash<quint32, QImage> previews);
    void publishBoardNavigation(const BoardNavigationState& state);
    // Assigns the navigation only when it differs.
    void setBoardNavigationIfChanged(const BoardNavigationState& state);
    void publishTodoEditorGoalID(std::optional<QUuid> goalID);
    void raiseTodoEditorRequestID();
    void publishToastMessage(std::optional<QString> message);
    void publishHidingGoalsWithoutOpenTodos(bool on);

    // State and persistence
    void loadState();
    void saveState();
    void migrateLegacyTerminalAssignments(const QList<WindowItem>& windows);

    // Background tasks. A cancelled task stays in its field, so none of its kind starts until its
    // own delivery clears it; an abandoned one is forgotten as well.
    static void cancelTask(const TaskHandle& task);
    static void abandonTask(TaskHandle& task);

    // Observing
    void refreshInBackground();
    void updatePermissionState();
    void applyDiscoveredWindows(const QList<WindowItem>& windows);
    QList<WindowItem> windows(const TargetSelection& target) const;

    // Windows
    std::optional<AccessibilityElement> accessibilityWindow(const WindowItem& window,
                                                            const QList<AccessibilityElement>& elements);
    std::optional<QRectF> accessibilityFrame(const AccessibilityElement& element);
    void raiseWindowElement(const AccessibilityElement& element, qint32 processIdentifier);
    void createWindow(LaunchableApplication application, const QUuid& goalID);
    void pollForNewWindow(LaunchableApplication application, QUuid goalID, QSet<quint32> known,
                          QString bundleIdentifier, int round);

    // Navigation
    QList<TargetSelection> targetSelections() const;
    void moveWindowSelection(NavigationDirection direction);
    void reconcileSelectionWithVisibleGoals();

    // Order
    void sortGoalsIfNeeded();
    // A todo of the board and its place in board order: every goal's todos, then the unassigned ones.
    struct BoardTodo {
        qint64 order;
        qsizetype position;
        const TodoItem* todo;
    };
    // The board's todos by order, ties in board order. Valid until the lists change.
    std::vector<BoardTodo> boardTodosByOrder() const;
    // Gives the todos the orders 0, 1, 2, ... as they come in `ordered`.
    void applyTodoOrder(const std::vector<BoardTodo>& ordered);
    void normalizeTodoOrder();

    // Todos
    static void updateTodoStatus(qsizetype index, QList<TodoItem>& todos, const QDateTime& now);
    // Changes the list that holds the todo (the goal's, or without a goal the unassigned todos)
    // and publishes it; false, publishing nothing, when the goal or the todo is not there.
    bool changeTodoList(const QUuid& todoID, std::optional<QUuid> goalID,
                        const std::function<void(QList<TodoItem>& todos, qsizetype index)>& change);
    // Puts the todo into the goal's list, or without a goal into the unassigned todos, at the
    // index (at most the end; none: the end), and publishes that list; false, publishing
    // nothing, when the goal is not there.
    bool insertTodo(TodoItem todo, std::optional<QUuid> goalID, std::optional<qsizetype> index = std::nullopt);

    Platform m_platform;

    // Published fields, in declaration order.
    QList<WindowItem> m_windows;
    QList<Goal> m_goals;
    QList<TodoItem> m_unassignedTodos;
    QHash<quint32, QImage> m_previews;
    BoardNavigationState m_boardNavigation = BoardNavigationState::idle();
    std::optional<QUuid> m_todoEditorGoalID;
    qint64 m_todoEditorRequestID = 0;
    std::optional<QString> m_toastMessage;
    QString m_searchText;
    bool m_isAccessibilityTrusted = false;
    bool m_isScreenCaptureTrusted = false;
    AppLanguage m_language = AppLanguage::chinese;
    bool m_isAutoSortingGoals = true;
    bool m_isHidingGoalsWithoutOpenTodos = false;

    // Not published.
    WindowAssignments m_assignments;
    StoredTexts m_storedTexts; // what saveState wrote last, kept for what did not change
    std::unique_ptr<RepeatingTimer> m_refreshTimer;
    std::unique_ptr<RepeatingTimer> m_previewTimer;
    TaskHandle m_previewRefreshTask;
    TaskHandle m_previewCaptureTask;
    TaskHandle m_windowRefreshTask;
    qint64 m_targetGridColumnCount = 1;
    TaskHandle m_toastTask;
    double m_previewRefreshSuspendedUntil = -std::numeric_limits<double>::infinity();
    qint64 m_previewCaptureCursor = 0;
    qreal m_previewDevicePixelRatio = 1;
};

} // namespace tamso
