#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QString>

namespace tamso {

// The board screen's text buttons, painted by hand so they look the same on every Qt style:
// `bordered` is a tinted label on a light fill of the tint, `prominent` a white label on the tint.
class BoardButton : public QAbstractButton {
    Q_OBJECT

public:
    enum class Look { bordered, prominent };

    BoardButton(Look look, QWidget* parent = nullptr);

    Look look() const { return m_look; }
    QColor tint() const { return m_tint; }
    void setTint(const QColor& tint);
    // A system symbol shown before the text; empty for none.
    QString symbol() const { return m_symbol; }
    void setSymbol(const QString& symbol);
    // Small control size: less padding, as in the header's toggles.
    void setSmall(bool small);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QColor labelColor() const;
    qreal symbolSize() const;

    Look m_look;
    QColor m_tint;
    QString m_symbol;
    bool m_small = false;
};

} // namespace tamso
