#pragma once

#include "Model/BoardValues.h"
#include "Model/WindowItem.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

namespace tamso {

// The window-selection sheet's list, as plain functions of its values.
struct WindowSelectionSheetList {
    const Goal& goal;
    const QList<Goal>& goals;
    const QList<WindowItem>& windows;
    QString unsortedTitle; // the location of a window without a (known) goal

    // The title, trimmed; the owner's name when that leaves nothing.
    static QString displayTitle(const WindowItem& window);
    QString currentLocationTitle(const WindowItem& window) const;
    bool isInGoal(const WindowItem& window) const { return window.goalID == goal.id; }
    // Every window not in the goal, windows without a goal included.
    QSet<quint32> selectableWindowIDs() const;
    // Windows matching the trimmed query by display title, owner or location (case-insensitive),
    // stably sorted: choosable first, then by owner, then by display title, numbers compared
    // by value.
    QList<WindowItem> filteredWindows(const QString& searchText) const;

private:
    QHash<QUuid, QString> goalTitlesByID() const;
};

} // namespace tamso
