#pragma once

#include "Model/BoardValues.h"
#include "Model/TamsoCopy.h"

#include <QColor>
#include <QSize>
#include <QString>

class QWidget;

namespace tamso {

class SymbolButton;
class TodoField;

// The two lists that show todo rows differ in small, fixed ways: the goal column's list (fonts, tooltips,
// the jump highlight, an outlined and animated drop highlight, a working handle and status button while
// editing) and the All-todos list (a second line and the go-to-goal arrow, blue for a todo not started,
// an edit row of handle symbol, field and confirm button that takes no drops).
enum class TodoRowKind { goal, allTodos };

// Status symbol and colour of a todo, and the look of its title.
QString todoStatusSymbol(TodoStatus status);
QColor todoStatusColor(TodoStatus status, const QColor& notStartedColor);
QColor todoTitleColor(TodoRowKind kind, TodoStatus status, const QColor& accent);

// The measures and parts the todo rows, the add row and the drag handle share.
namespace todoRowMetrics {
inline constexpr int handleWidth = 22;
inline constexpr int controlHeight = 24;
inline constexpr int statusWidth = 20;
inline constexpr int itemSpacing = 8;
inline constexpr int editButtonWidth = 20;

// The goal list uses a 14-point status symbol; the All-todos list the default size.
qreal statusPixelSize(TodoRowKind kind);
qreal handlePixelSize(TodoRowKind kind);
void configureField(TodoField* field, const TamsoCopy& copy);
SymbolButton* makeSymbolButton(const QString& symbol, qreal pixelSize, const QColor& color, const QSize& frame,
                               const QString& objectName, QWidget* parent);
} // namespace todoRowMetrics

} // namespace tamso
