#pragma once

// Shared helpers of the store tests: a fixture that owns the fakes and builds a store, a way to
// make a window that discovery will report, and stored goals and todos in the fake defaults.

#include "Platform/Fake/FakePlatform.h"
#include "Store/WindowStore.h"

#include <gtest/gtest.h>

#include <QRectF>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace tamso::test {

// One window as the fakes present it to discovery.
struct WindowSetup {
    quint32 number = 0;
    qint32 pid = 100;
    QString owner = QStringLiteral("App");
    QString title;
    QRectF bounds = QRectF(0, 0, 800, 600);
    bool onScreen = true;
    std::optional<QString> bundleIdentifier;
    // Also give the application an accessibility element that matches the window.
    bool withElement = false;
    bool minimized = false; // reported by the element
    std::optional<QString> document; // reported by the element
};

// Adds the window-list entry and a running regular application for its process (kept when one
// exists already); returns the element's handle, or 0 without one.
quint64 addDiscoverableWindow(FakePlatform& fake, const WindowSetup& setup);
// Removes the window's entries from both window lists.
void removeDiscoverableWindow(FakePlatform& fake, quint32 number);

// The window numbers of a list, in its order.
QList<quint32> windowNumbers(const QList<WindowItem>& windows);
// The goal of the store's window with that number; none also when there is no such window.
std::optional<QUuid> goalOfWindow(const WindowStore& store, quint32 number);

TodoItem makeTodo(const QString& title, qint64 order = 0, TodoStatus status = TodoStatus::todo);
Goal makeGoal(const QString& title, QList<TodoItem> todos = {}, GoalPriority priority = GoalPriority::p2);
// The goals' titles in list order.
QStringList goalTitles(const QList<Goal>& goals);

// Stored values as a previous run of the app would have left them.
void storeGoals(FakeDefaultsStore& defaults, const QList<Goal>& goals, const QString& key = WindowStore::goalsKey);
void storeUnassignedTodos(FakeDefaultsStore& defaults, const QList<TodoItem>& todos);
void storeAssignments(FakeDefaultsStore& defaults, const WindowAssignments& assignments,
                      const QString& key = WindowStore::assignmentsKey);

class StoreFixture : public ::testing::Test {
protected:
    // Builds the store (replacing an earlier one). The writes made while loading are moved to
    // loadWrites (and their batches to loadBatches), so fake.defaults.writes then shows only
    // what the test's operations wrote.
    WindowStore& createStore(bool startTimers = false);

    FakePlatform fake;
    std::unique_ptr<WindowStore> store; // declared after fake: destroyed first
    QStringList loadWrites;
    QList<QStringList> loadBatches;
};

} // namespace tamso::test
