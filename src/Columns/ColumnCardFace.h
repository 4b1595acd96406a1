#pragma once

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

class QPainter;

namespace tamso {

// A colour at a fraction of its own opacity.
QColor withAlpha(QColor color, qreal alpha);

// The size hint of a height-for-width part: its height at the width it has (or `fallbackWidth` before it
// has one), so that asking for the hint reuses what the last layout measured.
QSize heightForWidthHint(const QWidget& widget, int fallbackWidth);

// The card face of a column (a goal column's and the All-todos column's): a rounded card with a fill
// and an outline, whose parts are laid out again whenever one of them asks for room, and a click on
// which that no control inside takes selects the column.
class ColumnCardFace : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal cornerRadius = 14;

    explicit ColumnCardFace(QWidget* parent);
    bool hasHeightForWidth() const override { return true; }

protected:
    virtual void layoutChildren() = 0;
    virtual void clicked() = 0;
    // The card's rounded rectangle, the outline drawn inside the widget's edges.
    void paintCard(QPainter& painter, const QRect& exposed, const QColor& fill, const QColor& outline, qreal lineWidth);

    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::optional<QPoint> m_pressPosition;
};

} // namespace tamso
