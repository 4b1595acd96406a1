/*
 * Takes the process from its environment to the event loop in a fixed order: the display is probed
 * before QApplication exists, the single-instance claim is settled before a store is made, and the
 * termination signals are set up before the board shows. All objects are locals, so they go in
 * reverse order: the app before the shell whose platform it uses, and both before QApplication.
 */
#include "App/TamsoMain.h"

#include "App/QuitOnSignals.h"
#include "App/SingleInstance.h"
#include "App/TamsoApp.h"
#include "App/X11Shell.h"
#include "Board/ContentView.h"
#include "Store/WindowStore.h"

#include <QApplication>
#include <QStandardPaths>

#include <cstdio>

namespace tamso {

int runTamso(int argc, char** argv)
{
    // Tamso is an X11 client on every session, so that it can tell its own windows apart and
    // raise itself; a Wayland session offers it through Xwayland.
    qputenv("QT_QPA_PLATFORM", "xcb");
    const QByteArray display = qgetenv("DISPLAY");
    // QApplication ends the process itself when the xcb plugin cannot connect, so the display is
    // tried first to leave with a message and status 1.
    if (!isX11DisplayReachable(display)) {
        std::fprintf(stderr, "tamso: cannot reach the X display \"%s\"; Tamso runs only in an X11 session.\n",
                     display.constData());
        return 1;
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tamso"));
    QApplication::setOrganizationName(QStringLiteral("Tamso"));
    QApplication::setQuitOnLastWindowClosed(true);

    SingleInstance instance(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation),
                            QString::fromLocal8Bit(display));
    switch (instance.claim()) {
    case SingleInstance::Claim::first: break;
    case SingleInstance::Claim::forwarded: return 0;
    case SingleInstance::Claim::failed:
        std::fprintf(stderr, "tamso: %s.\n", qPrintable(instance.errorString()));
        return 1;
    }
    if (!quitOnTerminationSignals())
        std::fprintf(stderr, "tamso: SIGTERM and SIGINT will not save before quitting.\n");

    X11Shell shell(display);
    const Platform platform = shell.platform();
    TamsoApp app(
        platform,
        [platform](WindowStore& store) {
            return new ContentView(store, platform, platform.workspace.prefersReducedMotion());
        },
        [&shell](QWidget* window) { shell.activate(window); });
    // With app as the context object the connection ends when app is destroyed, which happens
    // before instance goes.
    QObject::connect(&instance, &SingleInstance::activationRequested, &app,
                     [&app] { app.delegate().showMainWindow(); });
    app.start();
    return application.exec();
}

} // namespace tamso
