#pragma once

#include "Columns/AppIconSource.h"

#include <QHash>
#include <QImage>
#include <QString>

#include <optional>

namespace tamso {

class BackgroundExecutor;
class Workspace;

// The icons of the applications on the board, one look-up per process for every card there is, run
// in the background (it costs a round trip to the display and may scan the icon folders). A process is
// looked up again when one of its windows changes its properties; an application seen with another name
// or app identifier under a process number is another process.
class AppIconCache : public AppIconSource {
    Q_OBJECT
public:
    // Processes kept at most; beyond that the least recently asked for are forgotten.
    static constexpr qsizetype capacity = 512;

    AppIconCache(Workspace& workspace, BackgroundExecutor& executor, QObject* parent = nullptr);

    std::optional<QImage> icon(const WindowItem& window, bool propertiesChanged) override;

    // Look-ups started so far, for tests.
    int lookupCount() const { return m_lookups; }

private:
    struct Entry {
        qint32 processIdentifier = 0;
        std::optional<QImage> image;
        bool pending = false;
        bool askedAgain = false; // a look-up is due once the running one is done
        quint64 lastUse = 0;
    };
    static QString key(const WindowItem& window);
    void lookUp(const QString& key, Entry& entry);
    void received(const QString& key, std::optional<QImage> image);
    void forgetOldest();

    Workspace& m_workspace;
    BackgroundExecutor& m_executor;
    QHash<QString, Entry> m_entries;
    quint64 m_clock = 0;
    int m_lookups = 0;
};

} // namespace tamso
