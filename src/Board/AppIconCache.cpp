/*
 * Answers each request at once with the icon known so far and fetches it in the background. icon()
 * finds or creates the entry, lookUp() starts at most one fetch for it at a time, and received()
 * stores the result and emits iconChanged() only when the image differs. The entry is found again
 * by its key when the result arrives, as forgetOldest() may have dropped it meanwhile.
 */
#include "Board/AppIconCache.h"

#include "Platform/BackgroundExecutor.h"
#include "Platform/Workspace.h"

#include <QPointer>

#include <algorithm>
#include <vector>

namespace tamso {

AppIconCache::AppIconCache(Workspace& workspace, BackgroundExecutor& executor, QObject* parent)
    : AppIconSource(parent)
    , m_workspace(workspace)
    , m_executor(executor)
{}

QString AppIconCache::key(const WindowItem& window)
{
    // The separator keeps the fields apart: without it, process 1 named "2x" and process 12 named
    // "x" would share the key "12x".
    return QString::number(window.processIdentifier) + QChar(0x1F) + window.ownerName + QChar(0x1F)
        + window.bundleIdentifier.value_or(QString());
}

std::optional<QImage> AppIconCache::icon(const WindowItem& window, bool propertiesChanged)
{
    const QString k = key(window);
    auto it = m_entries.find(k);
    if (it == m_entries.end()) {
        // Room is made before inserting, so the new entry, whose lastUse is still 0, is not the
        // first to go.
        if (m_entries.size() >= capacity)
            forgetOldest();
        it = m_entries.insert(k, Entry{window.processIdentifier});
        lookUp(k, *it);
    } else if (propertiesChanged) {
        lookUp(k, *it);
    }
    it->lastUse = ++m_clock;
    return it->image;
}

void AppIconCache::lookUp(const QString& key, Entry& entry)
{
    if (entry.pending) {
        entry.askedAgain = true;
        return;
    }
    entry.pending = true;
    ++m_lookups;
    Workspace* workspace = &m_workspace;
    const qint32 processIdentifier = entry.processIdentifier;
    QPointer<AppIconCache> self(this);
    m_executor.run<std::optional<QImage>>([workspace, processIdentifier] { return workspace->icon(processIdentifier); },
                                          [self, key](std::optional<QImage> image) {
                                              if (self)
                                                  self->received(key, std::move(image));
                                          });
}

void AppIconCache::received(const QString& key, std::optional<QImage> image)
{
    auto it = m_entries.find(key);
    if (it == m_entries.end())
        return; // forgotten meanwhile
    if (image && image->isNull())
        image.reset();
    it->pending = false;
    const bool changed = image.has_value() != it->image.has_value() || (image && *image != *it->image);
    if (changed)
        it->image = std::move(image);
    const qint32 processIdentifier = it->processIdentifier;
    if (it->askedAgain) {
        it->askedAgain = false;
        lookUp(key, *it);
    }
    // Emitted last: a slot may call icon(), which can insert or drop entries and leave `it`
    // invalid.
    if (changed)
        emit iconChanged(processIdentifier);
}

void AppIconCache::forgetOldest()
{
    // A quarter at a time, so a board with many processes does not sort at every new one.
    std::vector<std::pair<quint64, QString>> byUse;
    byUse.reserve(size_t(m_entries.size()));
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it)
        byUse.emplace_back(it->lastUse, it.key());
    // At 512 entries 128 go, which leaves room for 128 new ones before this runs again.
    const size_t dropped = std::max<size_t>(1, byUse.size() / 4);
    std::nth_element(byUse.begin(), byUse.begin() + std::ptrdiff_t(dropped - 1), byUse.end());
    for (size_t i = 0; i < dropped; ++i)
        m_entries.remove(byUse[i].second);
}

} // namespace tamso
