#include "Columns/ExposureWatcher.h"

#include <QEvent>
#include <QHash>

namespace tamso {

namespace {

// The one filter on a watched parent. It is the parent's child, so it goes with the parent (even
// before the parent's other children, the watchers among them); it also goes with its last watcher.
class ParentFilter : public QObject {
public:
    explicit ParentFilter(QWidget* parent) : QObject(parent), m_parent(parent) { parent->installEventFilter(this); }
    ~ParentFilter() override { filters().remove(m_parent); }
    QList<ExposureWatcher*> watchers;

    static QHash<const QWidget*, ParentFilter*>& filters()
    {
        static QHash<const QWidget*, ParentFilter*> all;
        return all;
    }
    static void add(QWidget* parent, ExposureWatcher* watcher)
    {
        ParentFilter*& filter = filters()[parent];
        if (!filter)
            filter = new ParentFilter(parent);
        filter->watchers.append(watcher);
    }
    static void remove(const QWidget* parent, ExposureWatcher* watcher)
    {
        ParentFilter* filter = filters().value(parent);
        if (!filter)
            return;
        filter->watchers.removeOne(watcher);
        if (filter->watchers.isEmpty())
            delete filter;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show: tell(&ExposureWatcher::parentChanged); break;
        case QEvent::ParentChange: tell(&ExposureWatcher::parentReplaced); break;
        default: break;
        }
        return false;
    }

private:
    void tell(void (ExposureWatcher::*report)())
    {
        // A watcher may go while others are told; tell those still there.
        const QList<ExposureWatcher*> told = watchers;
        for (ExposureWatcher* watcher : told)
            if (watchers.contains(watcher))
                (watcher->*report)();
    }

    const QWidget* m_parent; // only the key of this filter, never used once the parent goes
};

} // namespace

ExposureWatcher::ExposureWatcher(QWidget* widget, std::function<void()> changed)
    : QObject(widget)
    , m_widget(widget)
    , m_changed(std::move(changed))
{
    widget->installEventFilter(this);
}

ExposureWatcher::~ExposureWatcher()
{
    for (const QPointer<QWidget>& parent : std::as_const(m_watched))
        if (parent)
            ParentFilter::remove(parent.data(), this);
}

void ExposureWatcher::watchParents()
{
    QList<QPointer<QWidget>> chain;
    for (QWidget* parent = m_widget->parentWidget(); parent;
         parent = parent->isWindow() ? nullptr : parent->parentWidget())
        chain << parent;
    if (chain == m_watched)
        return;
    for (const QPointer<QWidget>& parent : std::as_const(m_watched))
        if (parent)
            ParentFilter::remove(parent, this);
    for (const QPointer<QWidget>& parent : std::as_const(chain))
        ParentFilter::add(parent, this);
    m_watched = chain;
}

void ExposureWatcher::parentReplaced()
{
    watchParents();
    m_changed();
}

bool ExposureWatcher::eventFilter(QObject*, QEvent* event)
{
    // Only the widget itself is filtered here; its parents report through their shared filter.
    switch (event->type()) {
    case QEvent::Show:
        watchParents();
        m_changed();
        break;
    case QEvent::ParentChange: parentReplaced(); break;
    // Moved inside its parent: a scroll area scrolls the widget it holds, not its parents.
    case QEvent::Move: m_changed(); break;
    default: break;
    }
    return false;
}

} // namespace tamso
