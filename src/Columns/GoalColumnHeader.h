#pragma once

// The header of a goal column; only GoalColumn makes it, tests reach it through the column.

#include "Columns/GoalColumn.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class QMenu;

namespace tamso {

class AddIconButton;
class CapsuleButton;
class GoalActionBadge;
class GoalMetricBadge;
class SymbolButton;

// Dot, title and subtitle, then the action row.
class GoalColumnHeader : public QWidget {
    Q_OBJECT
public:
    explicit GoalColumnHeader(GoalColumn* column);
    void apply(const GoalColumnValue& value, const GoalColumnValue* old);

    QWidget* addTodoControl() const; // the add button or the checklist badge
    CapsuleButton* priorityButton() const { return m_priority; }
    CapsuleButton* allButton() const { return m_all; }
    QWidget* windowControl() const; // the window menu badge or the plain badge
    SymbolButton* goalActionsButton() const { return m_actions; }
    QMenu* windowMenu() const { return m_windowMenu; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QList<QWidget*> visibleActions() const;
    int actionsWidth() const;
    int textWidth(int width) const;
    void layoutActions();
    void popup(std::unique_ptr<QMenu> menu, QWidget* under);

    GoalColumn* m_column;
    QString m_title;
    QString m_subtitle;
    struct TextHeight {
        int width;
        QString title;
        QString subtitle;
        int height;
    };
    mutable std::optional<TextHeight> m_textHeight;
    QColor m_accent;
    AddIconButton* m_addTodo = nullptr;
    GoalMetricBadge* m_checklist = nullptr;
    CapsuleButton* m_priority = nullptr;
    CapsuleButton* m_all = nullptr;
    GoalActionBadge* m_windowMenuBadge = nullptr;
    GoalMetricBadge* m_windowBadge = nullptr;
    SymbolButton* m_actions = nullptr;
    QMenu* m_windowMenu = nullptr;
};

} // namespace tamso
