#include "Board/ContentView.h"

#include "Store/WindowStore.h"

#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace tamso {

ContentView::ContentView(WindowStore& store, Platform platform, bool reduceMotion, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_platform(platform)
    , m_reduceMotion(reduceMotion)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    scheduleRedraw();
}

ContentView::~ContentView() = default;

void ContentView::setAddingGoal(bool adding)
{
    m_isAddingGoal = adding;
}

void ContentView::setNewGoalTitle(const QString& title)
{
    m_newGoalTitle = title;
}

void ContentView::submitNewGoal()
{
    m_store.createGoal(m_newGoalTitle);
    m_newGoalTitle.clear();
    setAddingGoal(false);
}

void ContentView::setWindowPickerRequest(std::optional<GoalWindowPickerRequest> request)
{
    m_windowPickerRequest = request;
}

bool ContentView::isSearchFocused() const
{
    return false;
}

void ContentView::setSearchFocused(bool) {}

void ContentView::openPermissionSettings() {}

std::optional<QString> ContentView::selectionScrollID(const TargetSelection&)
{
    return std::nullopt;
}

void ContentView::scheduleSelectionScroll(const TargetSelection&) {}

void ContentView::navigateToTodo(const QUuid&, const QUuid&) {}

void ContentView::selectRailGoal(const Goal&) {}

int ContentView::gridColumnCount(qreal boardWidth, bool hasVisibleGoals)
{
    const qreal available = std::max(boardWidth - railWidth(hasVisibleGoals) - 64, qreal(1));
    return std::max(int(std::trunc((available + 22) / 342)), 1);
}

void ContentView::flushRedraw()
{
    if (m_redrawPending)
        redraw();
}

void ContentView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
}

void ContentView::scheduleRedraw()
{
    if (m_redrawPending)
        return;
    m_redrawPending = true;
    QTimer::singleShot(0, this, [this] { flushRedraw(); });
}

void ContentView::redraw()
{
    m_redrawPending = false;
    ++m_redrawCount;
    emit redrawn();
}

void ContentView::receiveTodoEditorRequest() {}

void ContentView::presentWindowSelectionSheet() {}

void ContentView::placeToast() {}

} // namespace tamso
