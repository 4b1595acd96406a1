#pragma once

#include <QAbstractButton>
#include <QFont>
#include <QMenu>
#include <QPointer>
#include <QSize>

#include <QString>
#include <optional>

namespace tamso {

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
    struct Hint {
        qint64 value;
        QFont font;
        QSize size;
    };
    mutable std::optional<Hint> m_hint;
};

} // namespace tamso
