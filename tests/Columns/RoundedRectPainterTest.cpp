/*
 * Checks RoundedRectPainter against plain QPainterPath drawing, which serves as the reference. Two
 * helpers paint the same Shape onto identical backgrounds, one through a path and one through the
 * pieces, and the images must be equal in each pixel, with no tolerance. The first two tests also
 * read renderCount() after several paints by one painter, which tells whether kept pieces were
 * reused or rendered anew. The last two call fill() and paint() directly, for shapes at fractional
 * positions and for a scaled painter.
 */
#include "Columns/ColumnCardFace.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <gtest/gtest.h>

using namespace tamso;

namespace {

// A background of every colour and alpha, so that any difference in blending shows.
QImage background(const QSize& size, QImage::Format format)
{
    QImage image(size, format);
    // Alpha runs from 40 to 255, as the remainder is at most 215. setPixel stores the value as
    // given, so the colour has to be premultiplied first to be valid in the premultiplied format;
    // at alpha 255 this changes nothing.
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y,
                           qPremultiply(qRgba((x * 7 + y) % 256, (y * 5) % 256, (x * y) % 256,
                                              format == QImage::Format_RGB32 ? 255 : 40 + (x + y) % 216)));
    return image;
}

struct Shape {
    const char* name;
    QSize size;
    // Distance from the widget's edge to the path. In the table it is half the pen width wherever
    // there is an outline, so a stroke centred on the path ends exactly at the edge: pen 2 with
    // inset 1 covers 0 to 2.
    qreal inset;
    qreal radius;
    QColor fill;
    QPen outline;
    QRect exposed; // null: the whole widget
};

QImage paintedByPath(const Shape& shape, QImage::Format format)
{
    QImage image = background(shape.size, format);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Must match the clip in paintedByPieces, or pixels outside the exposed part would differ.
    if (!shape.exposed.isNull())
        painter.setClipRect(shape.exposed);
    QPainterPath path;
    // For 394 by 876 and inset 1 this gives a rectangle at (1, 1), 392 wide and 874 high.
    const QRectF rect = QRectF(QPointF(), shape.size).adjusted(shape.inset, shape.inset, -shape.inset, -shape.inset);
    path.addRoundedRect(rect, shape.radius, shape.radius);
    // The fill goes first: a translucent outline then blends over the half of its width that lies
    // on the fill. The painter has no brush set, so drawPath adds only the stroke.
    painter.fillPath(path, shape.fill);
    if (shape.outline.style() != Qt::NoPen) {
        painter.setPen(shape.outline);
        painter.drawPath(path);
    }
    return image;
}

// Takes the painter by reference so that its kept pieces and render count carry over from one call
// to the next.
QImage paintedByPieces(RoundedRectPainter& pieces, const Shape& shape, QImage::Format format)
{
    QImage image = background(shape.size, format);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // A null rectangle is spelled out as the whole widget here, because paint() is told the
    // exposed part as well as being clipped to it.
    const QRect exposed = shape.exposed.isNull() ? QRect(QPoint(), shape.size) : shape.exposed;
    painter.setClipRect(exposed);
    const QRectF rect = QRectF(QPointF(), shape.size).adjusted(shape.inset, shape.inset, -shape.inset, -shape.inset);
    pieces.paint(painter, shape.size, rect, shape.radius, shape.fill, shape.outline, exposed);
    return image;
}

const QColor accent(0, 122, 255);
QColor faded(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

// Two later tests build on the first entry, so it has to keep its outline and differ from their
// changed values. The capsules have a radius of half their height after the inset: 20 high with
// inset 1.5 leaves 17, hence 8.5. Partial exposures cover a side, straight rows alone, and an end
// with its corners.
const Shape shapes[] = {
    {"tall selected card", {394, 876}, 1, 14, faded(accent, 0.12), QPen(faded(accent, 0.75), 2), {}},
    {"collapsed card", {394, 292}, 0.5, 14, Qt::white, QPen(QColor(0, 0, 0, 23), 1), {}},
    {"odd outline", {201, 333}, 1.25, 11, faded(accent, 0.3), QPen(faded(accent, 0.9), 2.5), {}},
    {"backdrop without outline", {394, 700}, 0, 14, QColor(250, 250, 252, 245), QPen(Qt::NoPen), {}},
    {"short card", {300, 60}, 0.5, 14, faded(Qt::red, 0.5), QPen(Qt::black, 1), {}},
    {"lower part exposed", {394, 876}, 1, 14, faded(accent, 0.12), QPen(faded(accent, 0.75), 2), {0, 500, 394, 376}},
    {"left edge exposed", {394, 876}, 0.5, 14, Qt::white, QPen(QColor(0, 0, 0, 23), 1), {0, 100, 30, 300}},
    {"capsule", {65, 28}, 0, 14, QColor(0, 0, 0, 15), QPen(Qt::NoPen), {}},
    {"capsule with outline", {50, 20}, 1.5, 8.5, faded(Qt::red, 0.12), QPen(faded(Qt::red, 0.9), 3), {}},
    {"small card with a thin outline", {120, 40}, 0.5, 11, Qt::white, QPen(QColor(0, 0, 0, 40), 1), {}},
    {"middle rows exposed", {394, 876}, 0.5, 14, faded(accent, 0.12), QPen(faded(accent, 0.75), 1), {0, 400, 394, 50}},
    {"bottom end exposed", {394, 876}, 1, 14, faded(accent, 0.12), QPen(faded(accent, 0.75), 2), {0, 850, 394, 26}},
};

} // namespace

// The pieces paint what the path paints, pixel for pixel, on opaque and on translucent pixels.
TEST(RoundedRectPainter, PaintsWhatThePathPaints)
{
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
        for (const Shape& shape : shapes) {
            // A new painter for each shape and format, so the count starts at zero and two paints
            // must leave it at 1.
            RoundedRectPainter pieces;
            const QImage expected = paintedByPath(shape, format);
            EXPECT_EQ(paintedByPieces(pieces, shape, format), expected) << shape.name << " format " << int(format);
            // Painted again from the pieces kept.
            EXPECT_EQ(paintedByPieces(pieces, shape, format), expected) << shape.name << " again";
            EXPECT_EQ(pieces.renderCount(), 1) << shape.name;
        }
    }
}

// One painter, kept by a widget, paints a new shape or colour afresh and keeps what still fits.
TEST(RoundedRectPainter, RendersAgainForAnotherShapeOrColour)
{
    const Shape first = shapes[0];
    struct Change {
        const char* name;
        Shape shape;
        bool rendersAgain;
    };
    // Each variant changes one property of the first shape, so a wrong count points at that
    // property.
    Shape otherFill = first;
    otherFill.fill = Qt::white;
    Shape otherOutline = first;
    otherOutline.outline = QPen(faded(Qt::red, 0.75), 2);
    Shape otherLine = first;
    otherLine.outline = QPen(faded(accent, 0.75), 1);
    Shape otherWidth = first;
    otherWidth.size = QSize(300, 876);
    // Height is the one change that must not render again: pieces made for 876 rows also have to
    // give the exact pixels for 500.
    Shape otherHeight = first;
    otherHeight.size = QSize(394, 500);
    Shape otherInset = first;
    otherInset.inset = 0.5;
    Shape otherRadius = first;
    otherRadius.radius = 10;
    Shape noOutline = first;
    noOutline.outline = QPen(Qt::NoPen);
    const Change changes[] = {
        {"fill", otherFill, true},     {"outline colour", otherOutline, true}, {"line width", otherLine, true},
        {"width", otherWidth, true},   {"height", otherHeight, false},         {"inset", otherInset, true},
        {"radius", otherRadius, true}, {"no outline", noOutline, true},
    };
    for (const Change& change : changes) {
        RoundedRectPainter pieces;
        // The image is dropped; this call only fills the painter with the first shape's pieces,
        // bringing the count to 1 before the change.
        paintedByPieces(pieces, first, QImage::Format_RGB32);
        EXPECT_EQ(paintedByPieces(pieces, change.shape, QImage::Format_RGB32),
                  paintedByPath(change.shape, QImage::Format_RGB32))
            << change.name;
        EXPECT_EQ(pieces.renderCount(), change.rendersAgain ? 2 : 1) << change.name;
    }
}

// A shape at any place on the painter, whole pixels or not, paints what its path paints.
TEST(RoundedRectPainter, FillsAShapeAnywhere)
{
    const QRectF places[] = {{7, 9, 65, 28}, {7.5, 9, 50, 20}, {3.25, 4.75, 40.5, 22}, {0, 0, 300, 200}};
    // Shared by all places, so pieces kept for one capsule must not show up in the next, which has
    // another size or pixel offset.
    RoundedRectPainter pieces;
    for (const QRectF& place : places) {
        const QColor color(0, 122, 255, 40);
        QImage expected = background(QSize(320, 220), QImage::Format_RGB32);
        // QImage shares its data until written to, so both images start from the same background
        // and part when a painter opens on them.
        QImage actual = expected;
        {
            QPainter painter(&expected);
            painter.setRenderHint(QPainter::Antialiasing);
            QPainterPath path;
            path.addRoundedRect(place, place.height() / 2, place.height() / 2);
            painter.fillPath(path, color);
        }
        {
            QPainter painter(&actual);
            painter.setRenderHint(QPainter::Antialiasing);
            pieces.fill(painter, place, place.height() / 2, color);
            // A translation left behind by fill() would shift whatever the caller draws next.
            EXPECT_TRUE(painter.transform().isIdentity());
        }
        EXPECT_EQ(actual, expected) << place.x() << "," << place.y();
    }
}

// A painter that scales (a screen of two device pixels to the point) paints the path itself.
TEST(RoundedRectPainter, ScaledPainterPaintsThePath)
{
    const Shape& shape = shapes[0];
    // Twice the widget, 788 by 1752 pixels, while the rectangle, radius and exposed part below
    // stay in unscaled units.
    QImage expected(shape.size * 2, QImage::Format_RGB32);
    expected.fill(Qt::white);
    QImage actual = expected;
    const QRectF rect = QRectF(QPointF(), shape.size).adjusted(1, 1, -1, -1);
    {
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(2, 2);
        QPainterPath path;
        path.addRoundedRect(rect, shape.radius, shape.radius);
        painter.fillPath(path, shape.fill);
        painter.setPen(shape.outline);
        painter.drawPath(path);
    }
    RoundedRectPainter pieces;
    {
        QPainter painter(&actual);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(2, 2);
        pieces.paint(painter, shape.size, rect, shape.radius, shape.fill, shape.outline, QRect(QPoint(), shape.size));
    }
    EXPECT_EQ(actual, expected);
    // Zero shows that the scaled painting went round the pieces altogether, not just that it
    // looked right.
    EXPECT_EQ(pieces.renderCount(), 0);
}
