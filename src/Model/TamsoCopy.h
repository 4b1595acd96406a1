#pragma once

#include "Model/AppLanguage.h"
#include "Model/BoardValues.h"

#include <QString>

namespace tamso {

// Every interface text for one language: one member per text, each a switch on the language.
// Made afresh from the store's language wherever texts are shown, so a language switch
// reaches every text at the next redraw.
class TamsoCopy {
public:
    explicit TamsoCopy(AppLanguage language) : m_language(language) {}
    AppLanguage language() const { return m_language; }

    // Board header and the permission banners.
    QString headerTitle() const;
    QString summonHint() const;
    QString keyboardHint() const;
    QString searchPlaceholder() const; // also the search field of the window-selection sheet
    QString refreshWindows() const;
    QString autoSortHelp() const;
    QString showAllGoalsHelp() const;
    QString hideEmptyGoalsHelp() const;
    QString showAllLabel() const;
    QString hideEmptyLabel() const;
    QString languageMenu() const;
    // The one text not in the interface language: a language menu item names its language in itself.
    QString languageName(AppLanguage item) const;
    QString newGoal() const; // also the window card's menu
    QString openSystemSettings() const;
    QString screenRecordingNeeded() const;
    QString screenRecordingDetail() const;
    QString accessibilityNeeded() const;
    QString accessibilityDetail() const;

    // Board composition and the add-goal sheet.
    QString unsorted() const; // also move targets and the selection sheet's location line
    QString unsortedSubtitle() const;
    QString goalSubtitle() const;
    QString addGoal() const;
    QString createGoalTitle() const;
    QString createGoalPrompt() const;
    QString createGoalPlaceholder() const;
    QString cancel() const; // every sheet's cancel button
    QString create() const;

    // Goal columns, the All-todos column and their todo lists.
    QString addTodo() const;
    QString allTodosTitle() const;
    QString allTodosSubtitle() const;
    QString noTodosYet() const;
    QString todoPlaceholder() const;
    QString goToTodoInGoal() const;
    QString deleteTodo() const;
    QString moveToGoal() const; // also the window card's menu
    QString showAllWindowsHelp() const;
    QString allWindows() const;
    QString moreGoalActions() const;
    QString openTerminalInGoal() const;
    QString openChromeInGoal() const;
    QString deleteGoal() const;
    QString renameGoal() const; // the menu item
    QString renameGoalTitle() const; // the rename sheet's title
    QString addWindowsToGoal() const;
    QString goalNamePlaceholder() const;
    QString save() const;
    QString todoHandleHelp() const;
    QString todoHandleAccessibilityLabel() const;
    // Tool tip and accessible name of a todo's status button.
    QString statusHelp(TodoStatus status) const;
    QString statusAccessibilityLabel(TodoStatus status) const;
    // The names of the todo states; only the two status texts above use them.
    QString statusTodo() const;
    QString statusInProgress() const;
    QString statusCompleted() const;

    // Window area of a column and the window card.
    QString dropWindowHere() const;
    QString windowCardHelp() const;
    QString closeAppProcess() const;
    QString windowFallbackSubtitle() const;

    // Preview messages and the toast, made by the store.
    QString previewNeedsScreenRecording() const;
    QString previewNotCapturable() const;
    QString previewMinimized() const;
    QString todoCopied() const;

    // Window-selection sheet.
    QString selectWindowsTitle(const QString& goalTitle) const;
    QString selectWindowsHint() const;
    QString currentWindowLocation(const QString& location) const; // the goal's title or unsorted()
    QString noMatchingWindows() const;
    QString alreadyInGoal() const;
    QString windowListChanged() const;
    QString selectedWindowCount(qint64 count) const; // the footer
    QString confirmWindowSelection(qint64 count) const;

    // The same in every language.
    QString appName() const; // header label, main window title and look-up
    QString priorityBadge(GoalPriority priority) const; // a column's priority badge and menu: "P0"…"P3"
    QString metricBadgeValue(qint64 count) const; // the columns' count badges
    QString breadcrumbTitle(const Goal& goal) const; // the goal rail: "(open todos)title"
    QString priorityMenuHelp() const; // kept in Chinese in every language
    QString addWindowMenuHelp() const; // kept in Chinese in every language
    QString noPreview() const; // a card with neither image nor message; Chinese

private:
    QString statusName(TodoStatus status) const;

    AppLanguage m_language;
};

} // namespace tamso
