#pragma once

// Helpers of the column tests: fixed identities, a call log, a shown host window and synthetic drops.

#include "Columns/GoalColumn.h"
#include "Columns/UnifiedTodoColumn.h"
#include "Model/StoredForm.h"

#include <QApplication>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <memory>

namespace tamso::test {

inline QUuid uuid(int n)
{
    return QUuid::fromString(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
}
inline QString text(const QUuid& id)
{
    return uuidText(id);
}
inline QString text(const std::optional<QUuid>& id)
{
    return id ? uuidText(*id) : QStringLiteral("none");
}

inline TodoItem todo(int n, const QString& title, TodoStatus status = TodoStatus::todo)
{
    return TodoItem{.id = uuid(n), .title = title, .status = status, .order = n};
}

inline WindowItem window(quint32 id, const QString& title = QStringLiteral("Window"))
{
    WindowItem item;
    item.id = id;
    item.ownerName = QStringLiteral("Editor");
    item.title = title;
    item.processIdentifier = 4000 + qint32(id);
    item.isOnScreen = true;
    return item;
}

// A top-level window holding one column at a fixed width, shown and active so fields can take focus.
class Host {
public:
    explicit Host(QWidget* column, int width = 380)
    {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(column, 0, Qt::AlignTop);
        layout->addStretch(1);
        window->resize(width, 1400);
        window->show();
        window->activateWindow();
        (void)QTest::qWaitForWindowActive(window.get());
    }
    std::unique_ptr<QWidget> window;
};

// Lets posted work (deferred focus requests, deleteLater, layout) run.
inline void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Paints parts of the widget on their own, as Qt repaints a row or a badge, and compares each
// with the same pixels of one paint of the whole: the number of parts that differ. The parts
// are of many sizes and cover the edges, the corners and the inside.
inline int partsPaintedDifferently(QWidget& widget)
{
    QImage whole(widget.size(), QImage::Format_ARGB32_Premultiplied);
    whole.fill(Qt::transparent);
    widget.render(&whole);
    int differing = 0;
    for (int y = 0; y < widget.height() - 4; y += 5) {
        for (int x = 0; x < widget.width() - 4; x += 5) {
            const QRect part = QRect(x, y, 6 + x % 45, 4 + y % 25) & widget.rect();
            QImage alone(widget.size(), QImage::Format_ARGB32_Premultiplied);
            alone.fill(Qt::transparent);
            widget.render(&alone, part.topLeft(), QRegion(part));
            if (alone.copy(part) != whole.copy(part))
                ++differing;
        }
    }
    return differing;
}

// Counts the paint events of a widget and all its children but one (a field repaints for its cursor).
class PaintCounter : public QObject {
public:
    PaintCounter(QWidget* root, QWidget* except = nullptr)
    {
        const QList<QWidget*> watched = root->findChildren<QWidget*>() << root;
        for (QWidget* widget : watched) {
            if (widget != except)
                widget->installEventFilter(this);
        }
    }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

struct DropResult {
    bool enterAccepted = false;
    bool dropAccepted = false;
};

// A plain-text drag that enters `target` and is released over it, as the platform delivers them.
inline DropResult dropText(QWidget* target, const QString& payload)
{
    QMimeData data;
    data.setText(payload);
    const QPoint point = target->rect().center();
    QDragEnterEvent enter(point, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(point), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    drop.setAccepted(false);
    QApplication::sendEvent(target, &drop);
    return {enter.isAccepted(), drop.isAccepted()};
}

// A plain-text drag moved over `window` to `point` (window coordinates) and released there, sent to the
// window as the platform sends it: Qt itself finds the widget under the point that takes drops.
inline DropResult dropOnWindow(QWidget* window, const QPoint& point, const QString& payload)
{
    QMimeData data;
    data.setText(payload);
    QWindow* handle = window->windowHandle();
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(point, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &enter);
    QDragMoveEvent move(point, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &move);
    QDropEvent drop(QPointF(point), actions, &data, Qt::LeftButton, Qt::NoModifier);
    drop.setAccepted(false);
    QApplication::sendEvent(handle, &drop);
    return {enter.isAccepted(), drop.isAccepted()};
}

inline void dragEnter(QWidget* target, const QString& payload, QMimeData& data)
{
    data.setText(payload);
    QDragEnterEvent enter(target->rect().center(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
}

inline void dragLeave(QWidget* target)
{
    QDragLeaveEvent leave;
    QApplication::sendEvent(target, &leave);
}

} // namespace tamso::test
