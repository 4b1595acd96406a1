#pragma once

// The parts of a goal column: its card face, header, window area and rename sheet. Only GoalColumn
// makes them; tests reach them through it.

#include "Columns/ColumnCardFace.h"
#include "Columns/GoalColumn.h"

#include <QAbstractButton>
#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <utility>

class QLabel;
class QLineEdit;
class QMenu;
class QPropertyAnimation;
class QPushButton;
class QScrollArea;

namespace tamso {

class AddIconButton;
class GoalActionBadge;
class GoalDragModifier;
class GoalMetricBadge;
class SymbolButton;
class WaterfallLayout;

// A capsule with a label of text (and an optional leading symbol) in one colour on a tinted fill: the
// priority label and the All button.
class CapsuleButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit CapsuleButton(QWidget* parent);
    void setLook(const QString& symbol, const QString& text, const QColor& textColor, const QColor& fill,
                 QFont::Weight weight);
    QString symbol() const { return m_symbol; }
    QColor textColor() const { return m_textColor; }
    QColor fillColor() const { return m_fill; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QFont labelFont() const;
    mutable std::optional<std::pair<QString, QSize>> m_hint;
    QString m_symbol;
    QColor m_textColor;
    QColor m_fill;
    QFont::Weight m_weight = QFont::DemiBold;
};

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

    WindowCard* card(quint32 windowID) const { return m_cards.value(windowID); }
    QScrollArea* scrollArea() const { return m_scroll; }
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
    WindowCardValue cardValue(const GoalColumnValue& value, const WindowItem& window) const;

    GoalColumn* m_column;
    QHash<quint32, WindowCard*> m_cards;
    QList<quint32> m_order;
    QWidget* m_grid = nullptr;
    WaterfallLayout* m_layout = nullptr;
    QScrollArea* m_scroll = nullptr;
    QPropertyAnimation* m_scrollAnimation = nullptr;
    QString m_hint;
    QColor m_accent;
    bool m_selected = false;
    std::optional<quint32> m_selectedWindow;
};

// The card face of a column: background and outline, the header, the todo list and the window area;
// the drop target for windows and goals, and the goal's drag source.
class GoalColumnContent : public ColumnCardFace {
    Q_OBJECT
public:
    static constexpr int padding = 16;
    static constexpr int spacing = 18;

    explicit GoalColumnContent(GoalColumn* column);

    GoalColumnHeader* header() const { return m_header; }
    TodoListView* todoList() const { return m_list; }
    GoalWindowArea* windowArea() const { return m_windows; }
    GoalDragModifier* dragModifier() const { return m_drag; }
    void setParts(GoalColumnHeader* header, GoalWindowArea* windows);
    void setTodoList(TodoListView* list);

    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void layoutChildren() override;
    void clicked() override;
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    GoalColumn* m_column;
    GoalColumnHeader* m_header = nullptr;
    TodoListView* m_list = nullptr;
    GoalWindowArea* m_windows = nullptr;
    GoalDragModifier* m_drag = nullptr;
};

// The sheet that renames a goal; window-modal, opened with open().
class GoalRenameSheet : public QDialog {
    Q_OBJECT
public:
    explicit GoalRenameSheet(GoalColumn* column);
    void setCopy(const TamsoCopy& copy);
    void setDraft(const QString& draft); // keeps the cursor when the text is already there

    QLineEdit* field() const { return m_field; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* cancelButton() const { return m_cancel; }
    QLabel* titleLabel() const { return m_title; }

private:
    GoalColumn* m_column;
    QLabel* m_title = nullptr;
    QLineEdit* m_field = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_save = nullptr;
};

} // namespace tamso
