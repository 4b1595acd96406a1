#include "Model/TodoDragPayload.h"

#include "Model/StoredForm.h"

#include <QStringList>

namespace tamso {

namespace {
const QString prefix = QStringLiteral("tamso-todo");
const QString unassignedText = QStringLiteral("unassigned");
} // namespace

QString TodoDragPayload::encodedValue() const
{
    const QString source = sourceGoalID ? uuidText(*sourceGoalID) : unassignedText;
    return prefix + u':' + source + u':' + uuidText(todoID);
}

std::optional<TodoDragPayload> TodoDragPayload::fromEncodedValue(const QString& text)
{
    // Empty parts are kept, so a trailing colon makes a fourth piece and the text is refused.
    const QStringList pieces = text.split(u':', Qt::KeepEmptyParts);
    if (pieces.size() != 3 || pieces[0] != prefix)
        return std::nullopt;
    const std::optional<QUuid> todoID = parseUuidText(pieces[2]);
    if (!todoID)
        return std::nullopt;
    if (pieces[1] == unassignedText)
        return TodoDragPayload{std::nullopt, *todoID};
    const std::optional<QUuid> sourceGoalID = parseUuidText(pieces[1]);
    if (!sourceGoalID)
        return std::nullopt;
    return TodoDragPayload{sourceGoalID, *todoID};
}

} // namespace tamso
