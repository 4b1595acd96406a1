#pragma once

#include "Model/BoardValues.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace tamso {

// UUID text: 36 characters, upper case when written; either case is read, nothing else.
QString uuidText(const QUuid& id);
std::optional<QUuid> parseUuidText(const QString& text);

// Dates are stored as seconds (with fraction) since 2001-01-01 00:00:00 UTC.
double secondsSinceReferenceDate(const QDateTime& date);
// An invalid date when the seconds are not finite or too far out to keep every millisecond.
QDateTime dateFromReferenceSeconds(double seconds);

// One record. Decoding gives nothing when the record is malformed.
QJsonObject encodeTodo(const TodoItem& todo);
std::optional<TodoItem> decodeTodo(const QJsonValue& json);
QJsonObject encodeGoal(const Goal& goal);
std::optional<Goal> decodeGoal(const QJsonValue& json);

// Whole lists, as the settings hold them: a list decodes as a whole or not at all.
QByteArray encodeGoals(const QList<Goal>& goals);
// One goal's text in the list encodeGoals writes: that list is "[", these texts joined by ",", "]".
QByteArray encodeGoalText(const Goal& goal);
std::optional<QList<Goal>> decodeGoals(const QByteArray& data);
QByteArray encodeTodos(const QList<TodoItem>& todos);
std::optional<QList<TodoItem>> decodeTodos(const QByteArray& data);

// Window assignments: window-number text (or a legacy "terminal:<pid>" key) to goal UUID.
using WindowAssignments = QHash<QString, QUuid>;
QByteArray encodeAssignments(const WindowAssignments& assignments);
std::optional<WindowAssignments> decodeAssignments(const QByteArray& data);

} // namespace tamso
