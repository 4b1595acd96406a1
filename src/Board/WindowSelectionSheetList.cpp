/*
 * Works out what the selection sheet lists: which windows match the search, in what order, where
 * each one is now and which may still be chosen. The functions read the goals and windows through
 * references and change nothing, so those values must outlive the object. A window's location is
 * found by looking its goal up in a map of titles, both for display and for the search.
 */
#include "Board/WindowSelectionSheetList.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

namespace tamso {

QString WindowSelectionSheetList::displayTitle(const WindowItem& window)
{
    const QString title = window.title.trimmed();
    return title.isEmpty() ? window.ownerName : title;
}

QHash<QUuid, QString> WindowSelectionSheetList::goalTitlesByID() const
{
    QHash<QUuid, QString> titles;
    titles.reserve(goals.size());
    for (const Goal& each : goals)
        titles.insert(each.id, each.title);
    return titles;
}

namespace {
// A goal that isn't among the titles is treated like no goal at all.
QString locationIn(const QHash<QUuid, QString>& titles, const WindowItem& window, const QString& unsorted)
{
    if (window.goalID) {
        const auto found = titles.constFind(*window.goalID);
        if (found != titles.constEnd())
            return *found;
    }
    return unsorted;
}
} // namespace

// Builds the title map for one window; filteredWindows() builds it once and calls locationIn()
// directly.
QString WindowSelectionSheetList::currentLocationTitle(const WindowItem& window) const
{
    return locationIn(goalTitlesByID(), window, unsortedTitle);
}

QSet<quint32> WindowSelectionSheetList::selectableWindowIDs() const
{
    QSet<quint32> ids;
    for (const WindowItem& window : windows) {
        if (!isInGoal(window))
            ids.insert(window.id);
    }
    return ids;
}

QList<WindowItem> WindowSelectionSheetList::filteredWindows(const QString& searchText) const
{
    const QString query = searchText.trimmed();
    const QHash<QUuid, QString> titles = goalTitlesByID();

    // Keeps the sort keys, so that titles are trimmed once per window and not at each comparison.
    struct Listed {
        WindowItem window;
        QString displayTitle;
        bool inGoal;
    };
    QList<Listed> listed;
    for (const WindowItem& window : windows) {
        const QString title = displayTitle(window);
        // An empty query, or one of spaces only, lets every window through.
        if (!query.isEmpty() && !title.contains(query, Qt::CaseInsensitive)
            && !window.ownerName.contains(query, Qt::CaseInsensitive)
            && !locationIn(titles, window, unsortedTitle).contains(query, Qt::CaseInsensitive))
            continue;
        listed.append({window, title, isInGoal(window)});
    }

    // File-manager order: case-insensitive, digits compared as numbers ("Term 2" before "Term 10").
    // The C locale's collation ignores numeric mode, so it sorts by the plain English rules.
    const QLocale locale =
        QLocale().language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : QLocale();
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Owners "editor" and "Editor" compare as equal, so the titles decide and "Doc 2" comes before
    // "Doc 10". Windows equal in all three keys keep their order from windows.
    std::stable_sort(listed.begin(), listed.end(), [&collator](const Listed& a, const Listed& b) {
        if (a.inGoal != b.inGoal)
            return !a.inGoal;
        if (const int owner = collator.compare(a.window.ownerName, b.window.ownerName); owner != 0)
            return owner < 0;
        return collator.compare(a.displayTitle, b.displayTitle) < 0;
    });

    QList<WindowItem> result;
    result.reserve(listed.size());
    for (Listed& each : listed)
        result.append(std::move(each.window));
    return result;
}

} // namespace tamso
