#pragma once

// The installed desktop entries (applications/*.desktop below the XDG data directories) and the
// icon files they name: where application names, app identifiers and fallback icons come from.

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tamso::x11 {

struct DesktopEntry {
    QString id; // path below applications/ with '/' as '-', without ".desktop"
    QString name;
    QString icon;
    QString startupWMClass;
    QString program; // base name of the program that Exec (else TryExec) runs
};

// One entry file's text. Nothing when it is not an application entry or is marked hidden.
std::optional<DesktopEntry> parseDesktopEntry(const QString& id, const QByteArray& text);

// The base name of the program an Exec line runs, past "env" and its assignments.
QString programOfExec(const QString& exec);

// XDG_DATA_HOME followed by XDG_DATA_DIRS, with their standard defaults.
QStringList defaultDataDirectories();

class DesktopEntryIndex {
public:
    // Earlier directories take precedence for an id that several of them hold.
    explicit DesktopEntryIndex(const QStringList& dataDirectories);

    const DesktopEntry* byId(const QString& id) const;
    // An entry whose StartupWMClass is the class (or instance) name, else whose id, or the last
    // dotted part of it, is; all compared without case.
    const DesktopEntry* byWindowClass(const QString& instanceName, const QString& className) const;
    const DesktopEntry* byProgram(const QString& programName) const;

private:
    void add(DesktopEntry entry);
    const DesktopEntry* find(const QHash<QString, int>& map, const QString& key) const;

    std::vector<DesktopEntry> m_entries;
    QHash<QString, int> m_byId;
    QHash<QString, int> m_byWMClass; // lower case
    QHash<QString, int> m_byLowerId; // lower case, whole id and its last dotted part
    QHash<QString, int> m_byProgram;
};

// An icon by its theme name (hicolor, then pixmaps) or absolute path, nearest to preferredSide.
std::optional<QImage> loadThemeIcon(const QStringList& dataDirectories, const QString& iconName, int preferredSide);

} // namespace tamso::x11
