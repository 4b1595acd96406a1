#pragma once

#include "Board/ContentView.h"
#include "Platform/Fake/FakePlatform.h"
#include "Store/WindowStore.h"
#include "support/BoardSamples.h"

#include <gtest/gtest.h>

#include <memory>

namespace tamso::test {

// A real store over the fakes and the board screen on it, shown offscreen.
class BoardScreenFixture : public ::testing::Test {
protected:
    // Builds store and screen from what the fakes and their defaults hold now.
    // Motion is reduced unless asked for, so cards and scrolls reach their ends at once.
    void createScreen(QSize size = QSize(1440, 900), bool reduceMotion = true);
    // Lets the event loop run the queued redraw.
    void settle();

    FakePlatform fake;
    std::unique_ptr<WindowStore> store; // after fake: destroyed before it
    std::unique_ptr<ContentView> screen;

    void TearDown() override
    {
        screen.reset();
        store.reset();
    }
};

} // namespace tamso::test
