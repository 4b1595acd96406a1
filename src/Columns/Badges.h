#pragma once

#include <QAbstractButton>
#include <QMenu>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QPainter;

namespace tamso {

// A capsule in a column header: a symbol and a count. Display only.
class GoalMetricBadge : public QWidget {
    Q_OBJECT
public:
    GoalMetricBadge(const QString& icon, qint64 value, QWidget* parent = nullptr);

    QString icon() const { return m_icon; }
    qint64 value() const { return m_value; }
    void setIcon(const QString& icon);
    void setValue(qint64 value);
    // The count as shown: bare decimal digits, no grouping, in every language.
    QString valueText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_icon;
    qint64 m_value;
};

// The compound "add" icons: a base symbol with a small plus badge at its bottom-trailing corner.
// They have no size of their own; callers frame them (24 x 24 as a button label, 22 x 22 as an accessory).
enum class AddIconKind { todo, window };
void paintAddIcon(QPainter& painter, const QRectF& frame, AddIconKind kind);

class AddIcon : public QWidget {
    Q_OBJECT
public:
    AddIcon(AddIconKind kind, const QSize& frame, QWidget* parent = nullptr);
    AddIconKind kind() const { return m_kind; }
    QSize sizeHint() const override { return m_frame; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AddIconKind m_kind;
    QSize m_frame;
};

class TodoAddIcon : public AddIcon {
    Q_OBJECT
public:
    explicit TodoAddIcon(const QSize& frame = QSize(24, 24), QWidget* parent = nullptr)
        : AddIcon(AddIconKind::todo, frame, parent)
    {}
};

class WindowAddIcon : public AddIcon {
    Q_OBJECT
public:
    explicit WindowAddIcon(const QSize& frame = QSize(22, 22), QWidget* parent = nullptr)
        : AddIcon(AddIconKind::window, frame, parent)
    {}
};

// A plain button labelled with an add icon (the add-todo buttons).
class AddIconButton : public QAbstractButton {
    Q_OBJECT
public:
    AddIconButton(AddIconKind kind, const QSize& frame, QWidget* parent = nullptr);
    QSize sizeHint() const override { return m_frame; }
    QSize minimumSizeHint() const override { return m_frame; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AddIconKind m_kind;
    QSize m_frame;
};

// The metric badge's label, a divider and a framed window add icon, in one capsule. It is a button
// so a column can give it a menu (QToolButton-like: set a menu with setMenu, it opens on click).
class GoalActionBadge : public QAbstractButton {
    Q_OBJECT
public:
    GoalActionBadge(const QString& icon, qint64 value, QWidget* parent = nullptr);

    QString icon() const { return m_icon; }
    qint64 value() const { return m_value; }
    void setValue(qint64 value);
    void setMenu(QMenu* menu);
    QMenu* menu() const { return m_menu; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showMenu();

    QString m_icon;
    qint64 m_value;
    QPointer<QMenu> m_menu;
};

// Starts a drag of plain text from `source`. Widget tests replace the starter (a real drag runs its own
// event loop); the replacement gets the source and the text.
using TextDragStarter = std::function<void(QWidget* source, const QString& text)>;
void startTextDrag(QWidget* source, const QString& text);
// Returns the previous starter; an empty function restores the real drag.
TextDragStarter setTextDragStarter(TextDragStarter starter);

// Makes a widget a drag source of a plain-text payload while enabled; disabled, presses pass untouched
// and no drag starts. Installed as an event filter on the widget, which owns it.
class GoalDragModifier : public QObject {
    Q_OBJECT
public:
    GoalDragModifier(QWidget* target, bool isEnabled, const QString& value);

    bool isEnabled() const { return m_enabled; }
    QString value() const { return m_value; }
    void setEnabled(bool enabled);
    void setValue(const QString& value);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_target;
    bool m_enabled;
    QString m_value;
    std::optional<QPoint> m_pressPosition;
};

} // namespace tamso
