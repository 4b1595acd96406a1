#include "Columns/TodoMenu.h"

#include <QMenu>

namespace tamso {

std::vector<WindowMoveTarget> todoMoveTargets(const std::vector<WindowMoveTarget>& targets,
                                              const std::optional<QUuid>& ownGoal)
{
    std::vector<WindowMoveTarget> left;
    for (const WindowMoveTarget& target : targets) {
        if (target.goalID != ownGoal)
            left.push_back(target);
    }
    return left;
}

std::unique_ptr<QMenu> makeTodoContextMenu(const TamsoCopy& copy, const std::vector<WindowMoveTarget>& targets,
                                           const std::optional<QUuid>& ownGoal, std::function<void()> onDelete,
                                           std::function<void(std::optional<QUuid>)> onMove)
{
    auto menu = std::make_unique<QMenu>();
    QAction* remove = menu->addAction(copy.deleteTodo());
    remove->setObjectName(QStringLiteral("deleteTodo"));
    QObject::connect(remove, &QAction::triggered, menu.get(), [onDelete] {
        if (onDelete)
            onDelete();
    });
    const std::vector<WindowMoveTarget> left = todoMoveTargets(targets, ownGoal);
    if (!left.empty()) {
        QMenu* submenu = menu->addMenu(copy.moveToGoal());
        submenu->menuAction()->setObjectName(QStringLiteral("moveToGoal"));
        for (const WindowMoveTarget& target : left) {
            QAction* item = submenu->addAction(target.title);
            item->setObjectName(target.id());
            // The goal is copied into the lambda because `left` is gone by the time an item is
            // chosen.
            QObject::connect(item, &QAction::triggered, menu.get(), [onMove, goal = target.goalID] {
                if (onMove)
                    onMove(goal);
            });
        }
    }
    return menu;
}

} // namespace tamso
