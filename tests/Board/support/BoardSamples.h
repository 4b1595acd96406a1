#pragma once

// Boards for the board screen's tests, gallery and benchmark: windows that the fake platform
// reports (with painted preview images), and goals and todos stored as a previous run left them.

#include "Model/BoardValues.h"
#include "Platform/Fake/FakePlatform.h"
#include "Store/WindowStore.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <optional>

namespace tamso::test {

// A window of another application, as the fakes present it; with an image it can be captured.
struct SampleWindow {
    quint32 number = 0;
    qint32 pid = 100;
    QString owner;
    QString title;
    std::optional<QColor> previewTint; // none: no image, so the card shows its placeholder
    bool onScreen = true;
};

void addSampleWindow(FakePlatform& fake, const SampleWindow& window);
// A made-up screenful: a title bar and a few lines of "text" in the tint.
QImage samplePreview(const QColor& tint, QSize size = QSize(480, 300));

TodoItem sampleTodo(const QString& title, qint64 order, TodoStatus status = TodoStatus::todo);
Goal sampleGoal(const QString& title, GoalAccent accent, GoalPriority priority, QList<TodoItem> todos);
// Puts goals and unassigned todos into the defaults, where the store loads them from.
void storeSampleBoard(FakeDefaultsStore& defaults, const QList<Goal>& goals, const QList<TodoItem>& unassigned);

// Discovers the fakes' windows and captures every preview, as one observing round would.
void discoverAll(FakePlatform& fake, WindowStore& store);

// A board with several goals, todos in every state, windows in goals and unsorted, in the texts of
// `language`. Fills the fakes; assign the windows with assignSampleWindows after discovery.
struct SampleBoard {
    QList<Goal> goals;
    QList<TodoItem> unassigned;
    QList<std::pair<quint32, int>> assignments; // window number, index into goals
};
SampleBoard makeSampleBoard(FakePlatform& fake, AppLanguage language);
void assignSampleWindows(WindowStore& store, const SampleBoard& board);

// The benchmark's board: `goalCount` goals of `todosPerGoal` todos, `unassignedCount` unassigned
// todos and `windowCount` windows with previews, half of them in goals.
SampleBoard makeLargeBoard(FakePlatform& fake, int goalCount, int todosPerGoal, int unassignedCount, int windowCount);

} // namespace tamso::test
