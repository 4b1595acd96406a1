#pragma once

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;
class QWidget;

namespace tamso {

// The symbol-and-number label and the capsule fill the header badges share.
namespace badgeLabel {
// The badges' text: 10 semibold (the rounded design has no separate face here).
QFont badgeFont(const QWidget* widget);
void fillCapsule(QPainter& painter, const QRectF& rect);
QSizeF labelSize(const QFont& font, const QString& text);
void paintLabel(QPainter& painter, const QPointF& topLeft, qreal height, const QFont& font, const QString& icon,
                const QString& text);
QString countText(qint64 value);
} // namespace badgeLabel

} // namespace tamso
