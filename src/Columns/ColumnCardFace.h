#pragma once

#include <QColor>
#include <QImage>
#include <QPen>
#include <QRegion>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QPainter;

namespace tamso {

// A colour at a fraction of its own opacity.
QColor withAlpha(QColor color, qreal alpha);

// A widget's rounded rectangle, antialiased fill and outline, painted from pieces rendered once per
// shape and colours: its top and bottom ends as they are, and of its straight middle, whose lines are
// all alike, the sides as a band drawn again down the widget and the inside as plain fills. Pixel for
// pixel what filling and stroking the path paints (a fill rendered on transparent pixels blends onto the
// widget as the fill itself does), without rasterizing a window-high path or having its lines blended
// on the raster engine's thread pool, which a tall card's paint spent most of its time waiting for.
// A shape too short for that is one piece. A painter that scales, is not opaque or does not draw over
// paints the path itself. It keeps the pieces of the last few shapes.
class RoundedRectPainter {
public:
    static constexpr int bandHeight = 64; // the raster engine blends fewer lines than 96 on its own thread
    static constexpr int keptShapes = 32;

    // The painter of every column card.
    static RoundedRectPainter& shared();

    // `shape` is in the widget's coordinates, inside QRect(QPoint(), size); a null pen draws no outline.
    void paint(QPainter& painter, const QSize& size, const QRectF& shape, qreal radius, const QColor& fill,
               const QPen& outline, const QRegion& exposed);
    // The same for a shape anywhere on the painter: it is painted from whole pixels of its own.
    void fill(QPainter& painter, const QRectF& shape, qreal radius, const QColor& fill);
    // How many times pieces were rendered; for tests.
    int renderCount() const { return m_renderCount; }

private:
    struct Key {
        int width = 0;
        int height = 0; // a shape too short for ends and a band is one piece of its height; else 0
        QRectF insets; // of the shape from the widget's edges: left, top, right, bottom
        qreal radius = 0;
        QRgba64 fill;
        QRgba64 outline;
        qreal lineWidth = 0;
        bool hasOutline = false;
        bool operator==(const Key&) const = default;
    };
    struct Pieces {
        int top = 0; // the rows of the top end
        int bottom = 0; // the rows of the bottom end
        int side = 0; // the columns at either side that are not the plain fill
        // Images rather than pixmaps: the painter of every card outlives the application object.
        QImage fillTop, fillBottom, fillLeft, fillRight; // a short shape: all of it in fillTop
        QImage outlineTop, outlineBottom, outlineLeft, outlineRight;
    };
    const Pieces& pieces(const Key& key);

    std::vector<std::pair<Key, Pieces>> m_kept; // the most recently used first
    int m_renderCount = 0;
};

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
    void paintCard(QPainter& painter, const QRegion& exposed, const QColor& fill, const QColor& outline,
                   qreal lineWidth);

    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::optional<QPoint> m_pressPosition;
};

} // namespace tamso
