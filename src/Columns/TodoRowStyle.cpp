#include "Columns/TodoRowStyle.h"

#include "Columns/SymbolButton.h"
#include "Columns/Symbols.h"
#include "Columns/TodoField.h"

namespace tamso {

namespace {

QColor orange()
{
    return QColor(0xFF, 0x95, 0x00);
}

} // namespace

QString todoStatusSymbol(TodoStatus status)
{
    switch (status) {
    case TodoStatus::todo: return QStringLiteral("circle");
    case TodoStatus::ing: return QStringLiteral("circle.lefthalf.filled");
    case TodoStatus::completed: return QStringLiteral("checkmark.circle.fill");
    }
    return QStringLiteral("circle");
}

QColor todoStatusColor(TodoStatus status, const QColor& notStartedColor)
{
    switch (status) {
    case TodoStatus::todo: return notStartedColor;
    case TodoStatus::ing: return orange();
    case TodoStatus::completed: return SystemColor::secondary();
    }
    return notStartedColor;
}

QColor todoTitleColor(TodoRowKind kind, TodoStatus status, const QColor& accent)
{
    switch (status) {
    case TodoStatus::todo: return SystemColor::primary();
    case TodoStatus::ing: return kind == TodoRowKind::goal ? accent : SystemColor::primary();
    case TodoStatus::completed: return SystemColor::secondary();
    }
    return SystemColor::primary();
}

namespace todoRowMetrics {

qreal statusPixelSize(TodoRowKind kind)
{
    return kind == TodoRowKind::goal ? 14 : 13;
}
qreal handlePixelSize(TodoRowKind kind)
{
    return kind == TodoRowKind::goal ? 12 : 13;
}

void configureField(TodoField* field, const TamsoCopy& copy)
{
    field->setObjectName(QStringLiteral("todoField"));
    field->setPlaceholderText(copy.todoPlaceholder());
    field->setAccessibleName(copy.todoPlaceholder());
}

SymbolButton* makeSymbolButton(const QString& symbol, qreal pixelSize, const QColor& color, const QSize& frame,
                               const QString& objectName, QWidget* parent)
{
    auto* button = new SymbolButton(symbol, pixelSize, color, parent);
    button->setFrameSize(frame);
    // A click must not move the focus onto the button, since losing it can make the owner of an
    // open field commit the draft.
    button->setFocusPolicy(Qt::NoFocus);
    button->setObjectName(objectName);
    // Without a cursor of its own the button would show its parent's.
    button->setCursor(Qt::ArrowCursor);
    return button;
}

} // namespace todoRowMetrics

} // namespace tamso
