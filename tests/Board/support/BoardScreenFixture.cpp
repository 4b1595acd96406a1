/*
 * Rebuilds the store and the screen for a test, dropping the old screen before the store under it,
 * then shows and settles the new one.
 */
#include "BoardScreenFixture.h"

#include <QCoreApplication>

namespace tamso::test {

void BoardScreenFixture::createScreen(QSize size, bool reduceMotion)
{
    screen.reset();
    store = std::make_unique<WindowStore>(fake.platform(), false);
    screen = std::make_unique<ContentView>(*store, fake.platform(), reduceMotion);
    screen->resize(size);
    screen->show();
    settle();
}

void BoardScreenFixture::settle()
{
    QCoreApplication::processEvents();
    screen->flushRedraw();
}

} // namespace tamso::test
