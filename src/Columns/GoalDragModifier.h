#pragma once

#include <QObject>
#include <QPoint>
#include <QString>

#include <optional>

class QWidget;

namespace tamso {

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
