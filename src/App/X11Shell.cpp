/*
 * Builds the X11 platform from its options and hands its services, together with the shell's own
 * settings store, scheduler and executor, to the caller as one Platform value. The X11 platform is
 * built with a reference to m_defaults, so m_defaults must stay declared before m_x11.
 */
#include "App/X11Shell.h"

#include <QWidget>

namespace tamso {

std::unique_ptr<X11Platform> makeX11Platform(const QByteArray& displayName, DefaultsStore& defaults,
                                             std::optional<QProcessEnvironment> launchEnvironment)
{
    X11PlatformOptions options;
    options.displayName = QString::fromLocal8Bit(displayName);
    // Window serials are kept with the board, so a number never names two windows, also
    // across restarts.
    options.settings = &defaults;
    options.launchEnvironment = std::move(launchEnvironment);
    return std::make_unique<X11Platform>(options);
}

X11Shell::X11Shell(const QByteArray& displayName, std::optional<QProcessEnvironment> launchEnvironment)
    : m_x11(makeX11Platform(displayName, m_defaults, std::move(launchEnvironment)))
    , m_selfActivation(displayName)
{}

Platform X11Shell::platform()
{
    Platform platform{
        m_x11->windowServer(), m_x11->accessibility(), m_x11->workspace(), m_defaults, m_scheduler, m_executor,
        &m_x11->keyMonitor()};
    platform.occlusion = &m_x11->occlusionMonitor();
    return platform;
}

void X11Shell::activate(QWidget* window)
{
    // Without a window handle there is no native window yet, and winId() would create one just to
    // activate it.
    if (window && window->windowHandle())
        m_selfActivation.activate(window->winId());
}

} // namespace tamso
