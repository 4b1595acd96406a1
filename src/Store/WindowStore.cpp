#include "Store/WindowStore.h"

#include "Store/StoreLookup.h"
#include "Store/WrappingIncrement.h"

#include <algorithm>

namespace tamso {

namespace {

const QString unreadableSuffix = QStringLiteral(".unreadable");

// Keeps a stored value that cannot be read beside its key before the key is written over, so a
// damaged or newer-format value is never lost. An equal value already kept aside is not kept twice;
// a different one is never overwritten: the next free numbered key takes it.
void keepUnreadableValue(DefaultsStore& defaults, const QString& key, const DefaultsValue& value)
{
    const QString base = key + unreadableSuffix;
    for (int attempt = 1;; ++attempt) {
        const QString candidate = attempt == 1 ? base : base + QLatin1Char('.') + QString::number(attempt);
        const auto kept = defaults.value(candidate);
        if (!kept) {
            defaults.setValue(candidate, value);
            return;
        }
        if (*kept == value)
            return;
    }
}

// The data stored under a list key. A value of another kind counts as absent, but it is kept
// aside first, since the load or the next save writes the key.
std::optional<QByteArray> storedListData(DefaultsStore& defaults, const QString& key)
{
    const auto stored = defaults.value(key);
    if (!stored)
        return std::nullopt;
    if (const auto* bytes = std::get_if<QByteArray>(&*stored))
        return *bytes;
    keepUnreadableValue(defaults, key, *stored);
    return std::nullopt;
}

// Stored data may name one goal or one todo twice (an older build, a hand edit). The later
// occurrence gets a fresh identifier, so nothing is dropped and every column, rail chip and board
// order entry names one thing only.
template <typename Item>
void giveRepeatedIdentifiersFreshOnes(QList<Item>& items, QSet<QUuid>& seen)
{
    for (Item& item : items) {
        while (seen.contains(item.id))
            item.id = QUuid::createUuid();
        seen.insert(item.id);
    }
}

void makeIdentifiersUnique(QList<Goal>& goals, QList<TodoItem>& unassigned)
{
    QSet<QUuid> seenGoals;
    giveRepeatedIdentifiersFreshOnes(goals, seenGoals);
    QSet<QUuid> seenTodos;
    for (Goal& goal : goals)
        giveRepeatedIdentifiersFreshOnes(goal.todos, seenTodos);
    giveRepeatedIdentifiersFreshOnes(unassigned, seenTodos);
}

} // namespace

WindowStore::WindowStore(Platform platform, bool startTimers, QObject* parent)
    : QObject(parent)
    , m_platform(platform)
    , m_isAccessibilityTrusted(platform.accessibility.isProcessTrusted())
    , m_isScreenCaptureTrusted(platform.windowServer.hasScreenCaptureAccess())
{
    loadState();
    if (startTimers)
        startObserving();
}

WindowStore::~WindowStore()
{
    // The timers' handles invalidate them as they go.
    for (const TaskHandle& task : {m_previewCaptureTask, m_previewRefreshTask, m_windowRefreshTask, m_toastTask})
        cancelTask(task);
}

void WindowStore::cancelTask(const TaskHandle& task)
{
    if (task)
        task->cancel();
}

void WindowStore::abandonTask(TaskHandle& task)
{
    cancelTask(task);
    task.reset();
}

// --- publishing

void WindowStore::publishWindows(QList<WindowItem> windows)
{
    m_windows = std::move(windows);
    emit windowsChanged();
}

void WindowStore::publishGoals(QList<Goal> goals)
{
    m_goals = std::move(goals);
    emit goalsChanged();
}

void WindowStore::publishUnassignedTodos(QList<TodoItem> todos)
{
    m_unassignedTodos = std::move(todos);
    emit unassignedTodosChanged();
}

void WindowStore::publishPreviews(QHash<quint32, QImage> previews)
{
    m_previews = std::move(previews);
    emit previewsChanged();
}

void WindowStore::publishBoardNavigation(const BoardNavigationState& state)
{
    m_boardNavigation = state;
    emit boardNavigationChanged();
}

void WindowStore::setBoardNavigationIfChanged(const BoardNavigationState& state)
{
    if (m_boardNavigation != state)
        publishBoardNavigation(state);
}

void WindowStore::publishTodoEditorGoalID(std::optional<QUuid> goalID)
{
    m_todoEditorGoalID = goalID;
    emit todoEditorGoalIDChanged();
}

void WindowStore::raiseTodoEditorRequestID()
{
    m_todoEditorRequestID = wrappingIncrement(m_todoEditorRequestID);
    emit todoEditorRequestIDChanged();
}

void WindowStore::publishToastMessage(std::optional<QString> message)
{
    m_toastMessage = std::move(message);
    emit toastMessageChanged();
}

void WindowStore::publishHidingGoalsWithoutOpenTodos(bool on)
{
    m_isHidingGoalsWithoutOpenTodos = on;
    emit isHidingGoalsWithoutOpenTodosChanged();
}

// --- state and persistence

void WindowStore::loadState()
{
    DefaultsStore& defaults = m_platform.defaults;

    if (const auto stored = defaults.text(languageKey))
        m_language = appLanguageFromCode(*stored).value_or(AppLanguage::chinese);
    else
        m_language = AppLanguage::chinese;

    m_isAutoSortingGoals = defaults.boolean(autoSortingGoalsKey).value_or(true);

    QList<Goal> goals;
    QList<TodoItem> unassigned;
    if (const auto current = storedListData(defaults, goalsKey)) {
        if (auto decoded = decodeGoals(*current))
            goals = std::move(*decoded);
        else
            keepUnreadableValue(defaults, goalsKey, *current);
    } else if (const auto legacy = defaults.data(legacyGoalsKey)) {
        // The legacy key is never written, so an unreadable legacy value stays where it is.
        if (auto decoded = decodeGoals(*legacy))
            goals = std::move(*decoded);
    }
    if (const auto stored = storedListData(defaults, unassignedTodosKey)) {
        if (auto decoded = decodeTodos(*stored))
            unassigned = std::move(*decoded);
        else
            keepUnreadableValue(defaults, unassignedTodosKey, *stored);
    }
    makeIdentifiersUnique(goals, unassigned);
    m_goals = std::move(goals);
    m_unassignedTodos = std::move(unassigned);

    normalizeTodoOrder();
    sortGoalsIfNeeded();

    defaults.setValues({{goalsKey, m_storedTexts.goals(m_goals)},
                        {unassignedTodosKey, m_storedTexts.unassignedTodos(m_unassignedTodos)}});

    std::optional<QByteArray> assignmentsData = storedListData(defaults, assignmentsKey);
    const bool fromCurrentKey = assignmentsData.has_value();
    if (!assignmentsData)
        assignmentsData = defaults.data(legacyAssignmentsKey);
    if (!assignmentsData)
        return;
    if (auto decoded = decodeAssignments(*assignmentsData)) {
        m_assignments = std::move(*decoded);
        defaults.setValue(assignmentsKey, *assignmentsData);
    } else if (fromCurrentKey) {
        // Not written at load, but the first save would replace it.
        keepUnreadableValue(defaults, assignmentsKey, *assignmentsData);
    }
}

void WindowStore::saveState()
{
    // A write that could not be persisted stays in memory; every save writes all three in full,
    // so the next one tries again. One batch, so the settings file is replaced once per save.
    m_platform.defaults.setValues({{goalsKey, m_storedTexts.goals(m_goals)},
                                   {unassignedTodosKey, m_storedTexts.unassignedTodos(m_unassignedTodos)},
                                   {assignmentsKey, m_storedTexts.assignments(m_assignments)}});
}

void WindowStore::migrateLegacyTerminalAssignments(const QList<WindowItem>& windows)
{
    // Runs on every merge; asking for the terminal's identifier is not free, so only ask while
    // a legacy entry is left.
    const QString legacyPrefix = QStringLiteral("terminal:");
    if (std::none_of(m_assignments.keyBegin(), m_assignments.keyEnd(),
                     [&legacyPrefix](const QString& key) { return key.startsWith(legacyPrefix); }))
        return;
    const QString terminalIdentifier = m_platform.workspace.bundleIdentifier(LaunchableApplication::terminal);
    QSet<QString> migratedKeys;
    for (const WindowItem& window : windows) {
        const QString key = QString::number(window.id);
        if (m_assignments.contains(key) || !window.bundleIdentifier || *window.bundleIdentifier != terminalIdentifier)
            continue;
        const QString legacyKey = legacyPrefix + QString::number(window.processIdentifier);
        const auto legacy = m_assignments.constFind(legacyKey);
        if (legacy == m_assignments.constEnd() || !containsGoal(m_goals, *legacy))
            continue;
        m_assignments.insert(key, *legacy);
        migratedKeys.insert(legacyKey);
    }
    if (migratedKeys.isEmpty())
        return;
    for (const QString& legacyKey : migratedKeys)
        m_assignments.remove(legacyKey);
    saveState();
}

// --- settings

void WindowStore::setLanguage(AppLanguage language)
{
    if (m_language == language)
        return;
    m_language = language;
    emit languageChanged();
    m_platform.defaults.setValue(languageKey, code(language));
}

void WindowStore::setAutoSortingGoals(bool on)
{
    if (m_isAutoSortingGoals == on)
        return;
    m_isAutoSortingGoals = on;
    emit isAutoSortingGoalsChanged();
    m_platform.defaults.setValue(autoSortingGoalsKey, on);
    sortGoalsIfNeeded();
    saveState();
}

void WindowStore::setSearchText(const QString& text)
{
    m_searchText = text;
    emit searchTextChanged();
}

// The board writes these after its permission prompts; every write publishes, equal or not.
void WindowStore::setAccessibilityTrusted(bool trusted)
{
    m_isAccessibilityTrusted = trusted;
    emit isAccessibilityTrustedChanged();
}

void WindowStore::setScreenCaptureTrusted(bool trusted)
{
    m_isScreenCaptureTrusted = trusted;
    emit isScreenCaptureTrustedChanged();
}

void WindowStore::setTargetGridColumnCount(qint64 count)
{
    m_targetGridColumnCount = std::max<qint64>(1, count);
}

} // namespace tamso
