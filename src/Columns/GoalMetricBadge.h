#pragma once

#include <QString>
#include <QWidget>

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

} // namespace tamso
