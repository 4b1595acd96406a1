#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QSize>
#include <QString>

#include <optional>
#include <utility>

namespace tamso {

// A plain button that shows one symbol centred in its frame; no press or hover look of its own,
// optionally on a filled, outlined circle (the window card's close button).
class SymbolButton : public QAbstractButton {
    Q_OBJECT
public:
    SymbolButton(const QString& symbol, qreal pixelSize, const QColor& color, QWidget* parent = nullptr);

    QString symbol() const { return m_symbol; }
    void setSymbol(const QString& symbol);
    void setColor(const QColor& color);
    void setFrameSize(const QSize& size);
    void setCircle(const QColor& fill, const QColor& outline);

    QSize sizeHint() const override { return m_frame; }
    QSize minimumSizeHint() const override { return m_frame; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    qreal m_pixelSize;
    QColor m_color;
    QSize m_frame{24, 24};
    std::optional<std::pair<QColor, QColor>> m_circle;
};

} // namespace tamso
