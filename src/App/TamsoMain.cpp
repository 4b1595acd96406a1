#include "App/TamsoMain.h"

#include "App/PrivateRuntimeDirectory.h"
#include "App/QuitOnSignals.h"
#include "App/SettingsLock.h"
#include "App/SingleInstance.h"
#include "App/TamsoApp.h"
#include "App/X11Shell.h"
#include "Board/ContentView.h"
#include "Platform/Qt/QtDefaultsStore.h"
#include "Store/WindowStore.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QProcessEnvironment>

#include <cstdio>

// The icon's rendered sizes are compiled into the program (a macro that cannot stand in a namespace).
static void loadIconResource()
{
    Q_INIT_RESOURCE(tamso_icon);
}

namespace tamso {

QIcon tamsoIcon()
{
    loadIconResource();
    QIcon icon;
    const QDir sizes(QStringLiteral(":/tamso/icon"));
    for (const QString& file : sizes.entryList(QDir::Files))
        icon.addFile(sizes.filePath(file));
    return icon;
}

int runTamso(int argc, char** argv)
{
    // First of all: a quit at any later point of start-up takes the ordinary way out.
    const bool signalsCaught = catchTerminationSignals();
    // What the programs Tamso opens get: the session's environment, not what is set below.
    const QProcessEnvironment sessionEnvironment = QProcessEnvironment::systemEnvironment();

    // Tamso is an X11 client on every session, so that it can tell its own windows apart and
    // raise itself; a Wayland session offers it through Xwayland.
    qputenv("QT_QPA_PLATFORM", "xcb");
    const QByteArray display = qgetenv("DISPLAY");
    if (!isX11DisplayReachable(display)) {
        std::fprintf(stderr, "tamso: cannot reach the X display \"%s\"; Tamso runs only in an X11 session.\n",
                     display.constData());
        return 1;
    }
    const PrivateRuntimeDirectory::Result runtime = PrivateRuntimeDirectory::locate();
    if (!runtime.path) {
        std::fprintf(stderr, "tamso: %s.\n", qPrintable(runtime.error));
        return 1;
    }
    // Qt looks for the folder too, and warns on every start when the session names none.
    if (qEnvironmentVariable("XDG_RUNTIME_DIR") != *runtime.path)
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(*runtime.path));

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tamso"));
    QApplication::setOrganizationName(QStringLiteral("Tamso"));
    QApplication::setQuitOnLastWindowClosed(true);
    QApplication::setDesktopFileName(QStringLiteral(TAMSO_APP_ID));
    QApplication::setWindowIcon(tamsoIcon());

    // One Tamso per display: a later start on it brings this one forward.
    SingleInstance instance(*runtime.path, QString::fromLocal8Bit(display));
    switch (instance.claim(20000, terminationRequested)) {
    case SingleInstance::Claim::first: break;
    case SingleInstance::Claim::forwarded: return 0;
    case SingleInstance::Claim::failed:
        if (terminationRequested())
            return 0;
        std::fprintf(stderr, "tamso: %s.\n", qPrintable(instance.errorString()));
        return 1;
    }
    // One store per settings file, which all displays of the user share. Destroyed after the
    // shell, so the lock goes only after the last write.
    const QString settingsPath = QtDefaultsStore::defaultFilePath();
    SettingsLock settingsLock(settingsPath);
    switch (settingsLock.acquire(QString::fromLocal8Bit(display))) {
    case SettingsLock::Result::acquired: break;
    case SettingsLock::Result::held: {
        const QString where =
            settingsLock.holder().isEmpty() ? QStringLiteral("another display") : settingsLock.holder();
        std::fprintf(stderr, "tamso: Tamso already runs on %s with the settings file %s; quit it there first.\n",
                     qPrintable(where), qPrintable(settingsPath));
        return 1;
    }
    case SettingsLock::Result::failed:
        // A folder without locks (some network file systems) should not keep Tamso from running.
        std::fprintf(stderr, "tamso: %s; nothing keeps a Tamso on another display off this settings file.\n",
                     qPrintable(settingsLock.errorString()));
        break;
    }
    if (!signalsCaught || !quitOnTerminationSignals())
        std::fprintf(stderr, "tamso: SIGTERM and SIGINT will not save before quitting.\n");

    X11Shell shell(display, sessionEnvironment);
    const Platform platform = shell.platform();
    TamsoApp app(
        platform,
        [platform](WindowStore& store) {
            return new ContentView(store, platform, platform.workspace.prefersReducedMotion());
        },
        [&shell](QWidget* window) { shell.activate(window); });
    QObject::connect(&instance, &SingleInstance::activationRequested, &app,
                     [&app] { app.delegate().showMainWindow(); });
    app.start();
    return application.exec();
}

} // namespace tamso
