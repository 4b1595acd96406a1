#pragma once

#include <QWidget>

#include "Model/AppLanguage.h"

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QMenu;

namespace tamso {

class WindowStore;
class BoardButton;
class SymbolButton;

// The top of the board screen: the title block and the controls row (search, refresh, auto-sort,
// hide-empty, language, New goal). Reads the store at each redraw; every control calls the store,
// except New goal, which calls `onNewGoal`.
class BoardHeader : public QWidget {
    Q_OBJECT

public:
    BoardHeader(WindowStore& store, QWidget* parent = nullptr);

    // Takes texts, symbols, tints and the search text from the store.
    void redraw();
    void setOnNewGoal(std::function<void()> onNewGoal) { m_onNewGoal = std::move(onNewGoal); }

    QLineEdit* searchField() const { return m_search; }
    SymbolButton* refreshButton() const { return m_refresh; }
    SymbolButton* autoSortButton() const { return m_autoSort; }
    BoardButton* hideEmptyButton() const { return m_hideEmpty; }
    SymbolButton* languageButton() const { return m_language; }
    QMenu* languageMenu() const { return m_languageMenu; }
    BoardButton* newGoalButton() const { return m_newGoal; }

private:
    WindowStore& m_store;
    std::function<void()> m_onNewGoal;
    std::optional<AppLanguage> m_shownLanguage; // the language the menu's items were made for

    QLabel* m_appName;
    QLabel* m_title;
    QLabel* m_summonHint;
    QLabel* m_keyboardHint;
    QLabel* m_searchIcon;
    QLineEdit* m_search;
    SymbolButton* m_refresh;
    SymbolButton* m_autoSort;
    BoardButton* m_hideEmpty;
    SymbolButton* m_language;
    QMenu* m_languageMenu;
    BoardButton* m_newGoal;
};

} // namespace tamso
