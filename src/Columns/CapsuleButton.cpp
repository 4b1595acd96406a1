/*
 * A button that paints a centred capsule with an optional symbol and one line of text. setLook
 * stores the look and drops the cached size; sizeHint measures again when next asked, and
 * paintEvent uses that size to place the capsule. The paddings in sizeHint and paintEvent must
 * therefore change together.
 */
#include "Columns/CapsuleButton.h"

#include "Columns/ColumnCardFace.h"
#include "Columns/ColumnText.h"
#include "Columns/Symbols.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tamso {

CapsuleButton::CapsuleButton(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
}

QFont CapsuleButton::labelFont() const
{
    return boardFont(10, m_weight);
}

void CapsuleButton::setLook(const QString& symbol, const QString& text, const QColor& textColor, const QColor& fill,
                            QFont::Weight weight)
{
    if (symbol == m_symbol && text == this->text() && textColor == m_textColor && fill == m_fill && weight == m_weight)
        return;
    m_symbol = symbol;
    m_textColor = textColor;
    m_fill = fill;
    m_weight = weight;
    // The cache is compared by text alone, so a new symbol or weight with the same text would
    // otherwise keep the old width.
    m_hint.reset();
    setText(text);
    updateGeometry();
    update();
}

QSize CapsuleButton::sizeHint() const
{
    // Header layouts and paints ask again and again; measuring the label is what costs, so the answer is
    // kept for as long as the label and its font stay.
    if (m_hint && m_hint->first == text())
        return m_hint->second;
    const QFontMetricsF metrics(labelFont());
    qreal width = metrics.horizontalAdvance(text()) + 14;
    if (!m_symbol.isEmpty())
        width += 12 + 4;
    // Rounded up so the label fits: text 30.2 wide with a symbol gives 30.2 + 14 + 16 = 60.2,
    // hence 61.
    const QSize hint(int(std::ceil(width)), int(std::ceil(std::max<qreal>(metrics.height(), 12) + 8)));
    m_hint = std::pair(text(), hint);
    return hint;
}

void CapsuleButton::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::ApplicationFontChange || event->type() == QEvent::FontChange) {
        // The text is unchanged here, so sizeHint would still return the size measured with the
        // old font.
        m_hint.reset();
        updateGeometry();
    }
}

void CapsuleButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(rect());
    const QSize hint = sizeHint();
    // A layout may give the button more room than its hint; the capsule keeps its hinted size in
    // the middle.
    const QRectF capsule((bounds.width() - hint.width()) / 2, (bounds.height() - hint.height()) / 2, hint.width(),
                         hint.height());
    RoundedRectPainter::shared().fill(painter, capsule, capsule.height() / 2, m_fill);
    qreal x = capsule.left() + 7;
    if (!m_symbol.isEmpty()) {
        paintSymbol(painter, QRectF(x, capsule.top(), 12, capsule.height()), m_symbol, 11, m_textColor, labelFont());
        x += 12 + 4;
    }
    painter.setFont(labelFont());
    painter.setPen(m_textColor);
    // Leaves 7 free at the right, matching the left; together they are the 14 added in sizeHint.
    painter.drawText(QRectF(x, capsule.top(), capsule.right() - 7 - x, capsule.height()),
                     Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text());
}

} // namespace tamso
