#include "Columns/TodoAddRow.h"
#include "Columns/SymbolButton.h"

#include "Columns/ColumnText.h"
#include "Columns/Symbols.h"
#include "Columns/TodoField.h"
#include "Columns/TodoRowStyle.h"

#include <QPainter>

namespace tamso {

using namespace todoRowMetrics;

TodoAddRow::TodoAddRow(TodoRowKind kind, QWidget* parent) : QWidget(parent), m_kind(kind)
{
    setObjectName(QStringLiteral("todoAddRow"));
    m_field = new TodoField(this);
    m_close = makeSymbolButton(QStringLiteral("xmark.circle.fill"), kind == TodoRowKind::goal ? 14 : 13,
                               SystemColor::tertiary(), QSize(editButtonWidth, controlHeight),
                               QStringLiteral("todoCloseButton"), this);
}

void TodoAddRow::setAccent(const QColor& accent)
{
    if (accent == m_accent)
        return;
    m_accent = accent;
    update();
}

void TodoAddRow::setCopy(const TamsoCopy& copy)
{
    configureField(m_field, copy);
    m_close->setToolTip(m_kind == TodoRowKind::goal ? copy.cancel() : QString());
    m_close->setAccessibleName(copy.cancel());
}

QSize TodoAddRow::sizeHint() const
{
    return {240, controlHeight};
}

void TodoAddRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintSymbol(painter, QRectF(0, (height() - controlHeight) / 2.0, statusWidth, controlHeight),
                QStringLiteral("circle"), statusPixelSize(m_kind), m_accent);
}

void TodoAddRow::resizeEvent(QResizeEvent*)
{
    const int top = (height() - controlHeight) / 2;
    const int left = statusWidth + itemSpacing;
    const int right = width() - editButtonWidth - itemSpacing;
    // The field gets what the circle, the button and the two gaps leave over. In a row too narrow
    // for them it still gets one pixel, so its width never turns zero or negative.
    m_field->setGeometry(left, top, std::max(1, right - left), controlHeight);
    m_close->move(width() - editButtonWidth, top);
}

} // namespace tamso
