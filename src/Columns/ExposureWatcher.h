#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace tamso {

// Tells a widget that what of it can be seen may have changed: a scroll, a card growing or a window
// resized moves or resizes one of its parents, or moves the widget itself in its parent. It watches every parent up to the window, from the
// first time the widget is shown, and follows a change of parent. The watchers of one parent share
// one event filter on it, so the parents' other events pass a single filter however many watch.
class ExposureWatcher : public QObject {
    Q_OBJECT
public:
    ExposureWatcher(QWidget* widget, std::function<void()> changed);
    ~ExposureWatcher() override;

    // A parent moved, was resized or shown.
    void parentChanged() { m_changed(); }
    void parentReplaced();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchParents();

    QWidget* m_widget;
    std::function<void()> m_changed;
    QList<QPointer<QWidget>> m_watched;
};

} // namespace tamso
