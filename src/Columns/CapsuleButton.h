#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QString>

#include <optional>
#include <utility>

namespace tamso {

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

} // namespace tamso
