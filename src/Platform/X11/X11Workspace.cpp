/*
 * Answers questions about running processes from the session's window snapshots, and starts,
 * activates and ends programs. Queries take a snapshot, pick the windows of one process id out of
 * it and derive the result from them, so the answers of one call agree with each other. Launching
 * and predicting the identifier of a launched program share launchTarget, so what is started and
 * what is later looked for come from the same choice. terminate discards the current snapshot
 * first, because a signal can't be taken back. Clipboard writes are moved to the GUI thread, and
 * the reduced motion setting is cached under a mutex.
 */
#include "Platform/X11/X11Workspace.h"

#include "Platform/X11/X11Session.h"
#include "Platform/X11/XcbReply.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <langinfo.h>
#include <locale.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tamso::x11 {

namespace {

// In pixels, and used for both icon sources, so window icons and theme icons are picked for the
// same size.
constexpr int preferredIconSide = 32;
// Bounds the property requests, and so the icon data, that one process with many windows can
// cause.
constexpr std::size_t maxIconWindows = 8;
// Seconds, compared with differences of monotonicSeconds().
constexpr double reducedMotionLifetime = 10.0;

// The window class (or GTK application id) that programs we know give their windows.
struct KnownProgram {
    // Compared with LaunchTarget::programName, so it has to be the file name left after links are
    // resolved and ".wrapper" is cut off.
    const char* program;
    const char* instanceName;
    const char* className;
    const char* gtkApplicationId;
};
// Two program names may share one class: google-chrome can resolve to google-chrome-stable, and
// both rows lead to the same window class.
constexpr KnownProgram knownPrograms[] = {
    {"xterm", "xterm", "XTerm", nullptr},
    {"uxterm", "xterm", "UXTerm", nullptr},
    {"koi8rxterm", "xterm", "KOI8RXTerm", nullptr},
    {"gnome-terminal", "gnome-terminal-server", "Gnome-terminal", "org.gnome.Terminal"},
    {"konsole", "konsole", "konsole", nullptr},
    {"xfce4-terminal", "xfce4-terminal", "Xfce4-terminal", nullptr},
    {"mate-terminal", "mate-terminal", "Mate-terminal", nullptr},
    {"lxterminal", "lxterminal", "Lxterminal", nullptr},
    {"urxvt", "urxvt", "URxvt", nullptr},
    {"google-chrome", "google-chrome", "Google-chrome", nullptr},
    {"google-chrome-stable", "google-chrome", "Google-chrome", nullptr},
    {"chromium", "chromium", "Chromium", nullptr},
};

// Debian's lxterm picks its terminal by the locale's character set, which the child inherits.
QString lxtermChoice()
{
    // Stays empty when the locale can't be created, which ends in the plain xterm choice below.
    QByteArray codeset;
    // The empty name selects the locale from the environment. A separate locale object is used so
    // that the locale of this process is left as it is.
    if (locale_t locale = newlocale(LC_CTYPE_MASK, "", locale_t(nullptr))) {
        codeset = nl_langinfo_l(CODESET, locale);
        freelocale(locale);
    }
    if (codeset == "UTF-8")
        return QStringLiteral("uxterm");
    if (codeset == "KOI8-R")
        return QStringLiteral("koi8rxterm");
    return QStringLiteral("xterm");
}

} // namespace

LaunchTarget X11Workspace::launchTarget(LaunchableApplication application)
{
    // In order of preference. The last one also supplies the program name when none is installed,
    // so bundleIdentifier still has a name to work with.
    const QStringList candidates = application == LaunchableApplication::terminal
        ? QStringList{QStringLiteral("x-terminal-emulator"), QStringLiteral("xterm")}
        : QStringList{QStringLiteral("google-chrome"), QStringLiteral("chromium")};
    LaunchTarget target;
    if (application == LaunchableApplication::chrome)
        target.arguments = QStringList{QStringLiteral("--new-window")};
    for (const QString& candidate : candidates) {
        target.executable = QStandardPaths::findExecutable(candidate);
        if (!target.executable.isEmpty())
            break;
    }
    // The program behind alternatives and wrapper scripts decides what its windows look like.
    const QString resolved =
        target.executable.isEmpty() ? candidates.last() : QFileInfo(target.executable).canonicalFilePath();
    // canonicalFilePath() gives an empty string for a path that no longer exists; the path as
    // found is used then. For example, x-terminal-emulator linked to gnome-terminal.wrapper gives
    // "gnome-terminal" once the suffix is cut below, while executable keeps the path that was
    // found.
    target.programName = QFileInfo(resolved.isEmpty() ? target.executable : resolved).fileName();
    // The suffix is 8 characters long, dot included; change both together.
    if (target.programName.endsWith(QLatin1String(".wrapper")))
        target.programName.chop(8);
    if (target.programName == QLatin1String("lxterm"))
        target.programName = lxtermChoice();
    return target;
}

std::optional<RunningApplication> X11Workspace::runningApplication(qint32 processIdentifier)
{
    RunningApplication application;
    application.processIdentifier = processIdentifier;
    const auto snapshot = m_session.snapshot();
    // Without windows only the existence of the process can be told, so the policy and the
    // identifier keep their defaults.
    if (!snapshot)
        return processExists(processIdentifier) ? std::optional(application) : std::nullopt; // no display
    const auto windows = snapshot->windowsOf(processIdentifier);
    // Asked once per snapshot for a process with windows: discovery asks for every one each poll.
    if (!(windows.empty() ? processExists(processIdentifier) : m_session.processAlive(*snapshot, processIdentifier)))
        return std::nullopt;
    bool regular = false;
    for (const ClientWindow* window : windows) {
        if ((window->type == WindowType::normal || window->type == WindowType::dialog) && !window->skipTaskbar)
            regular = true;
    }
    // One normal or dialog window that doesn't skip the taskbar is enough for regular. A process
    // with nothing but a dock window is accessory, and one with no windows is prohibited.
    application.activationPolicy = regular ? ActivationPolicy::regular
        : windows.empty()                  ? ActivationPolicy::prohibited
                                           : ActivationPolicy::accessory;
    application.bundleIdentifier = m_session.identityOf(*snapshot, processIdentifier).appId;
    return application;
}

std::optional<QImage> X11Workspace::icon(qint32 processIdentifier)
{
    const auto snapshot = m_session.snapshot();
    if (!snapshot)
        return std::nullopt;
    auto windows = snapshot->windowsOf(processIdentifier);
    if (windows.size() > maxIconWindows)
        windows.resize(maxIconWindows);
    xcb_connection_t* c = m_session.connection();
    std::vector<xcb_get_property_cookie_t> cookies;
    // All requests go out before the first reply is read, so eight windows cost one round trip
    // instead of eight.
    for (const ClientWindow* window : windows)
        cookies.push_back(xcb_get_property(c, 0, window->id, m_session.ewmh()._NET_WM_ICON, XCB_ATOM_CARDINAL, 0,
                                           maxIconPropertyWords));
    if (!cookies.empty())
        m_session.noteRoundTrip();
    std::optional<QImage> found;
    for (const auto& cookie : cookies) {
        const PropertyReply reply = takeProperty(c, cookie);
        // The loop goes on after an icon is found because each remaining reply still has to be
        // taken; otherwise it would stay queued in the connection.
        if (found || !reply || reply->format != 32 || reply->type != XCB_ATOM_CARDINAL)
            continue;
        // The length is in bytes and pickIcon takes 32-bit words: 4096 bytes are 1024 words.
        found = pickIcon(static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get())),
                         std::size_t(xcb_get_property_value_length(reply.get()) / 4), preferredIconSide);
    }
    if (found)
        return found;
    const AppIdentity identity = m_session.identityOf(*snapshot, processIdentifier);
    return loadThemeIcon(m_session.dataDirectories(), identity.iconName, preferredIconSide);
}

bool X11Workspace::activate(qint32 processIdentifier)
{
    const auto snapshot = m_session.snapshot();
    if (!snapshot)
        return false;
    // Its frontmost window that is not minimised stands for the most recent one.
    const ClientWindow* chosen = nullptr;
    for (const ClientWindow* window : snapshot->windowsOf(processIdentifier)) {
        if (window->type == WindowType::desktop || window->type == WindowType::dock)
            continue;
        // The first eligible window is kept unless it is hidden and a later one is not: hidden A,
        // visible B, visible C gives B. If all are hidden the first stays chosen, so a fully
        // minimised application can still be activated. This relies on windowsOf listing the front
        // window first.
        if (!chosen || (chosen->hidden && !window->hidden))
            chosen = window;
    }
    if (!chosen)
        return false;
    m_session.requestActivation(chosen->id, snapshot->activeWindow);
    // Means that a window was found and activation requested, not that the window has the focus.
    return true;
}

bool X11Workspace::terminate(qint32 processIdentifier)
{
    // Never ourselves (nor a thread of ours, which the signal would reach as our whole process),
    // never init, never a thread or a negative number (a process group), and only a process
    // that owns a client window right now: an application is running only while it has windows,
    // and a number reused since the last poll has none.
    if (processIdentifier == currentProcessIdentifier() || processIdentifier <= 1)
        return false;
    // The signal goes through a descriptor of the process taken before the checks, so a number
    // that passes to another process meanwhile is never signalled.
    const int descriptor = int(::syscall(SYS_pidfd_open, pid_t(processIdentifier), 0));
    const bool described = descriptor >= 0;
    // Only a kernel without pidfd_open goes on to the plain kill path. errno has to be read before
    // another call can change it.
    if (!described && errno != ENOSYS)
        return false; // gone, or a thread's number
    bool sent = false;
    if (described || isOtherProcess(processIdentifier)) {
        // Forces a fresh look at the windows; an earlier snapshot could still list windows that
        // have closed.
        m_session.invalidateSnapshot();
        const auto snapshot = m_session.snapshot();
        if (snapshot && !snapshot->windowsOf(processIdentifier).empty()) {
            // Success means the signal was delivered; a program may handle SIGTERM and keep
            // running.
            sent = described ? ::syscall(SYS_pidfd_send_signal, descriptor, SIGTERM, nullptr, 0) == 0
                             : ::kill(processIdentifier, SIGTERM) == 0;
        }
    }
    if (described)
        ::close(descriptor);
    return sent;
}

qint32 X11Workspace::currentProcessIdentifier()
{
    return qint32(::getpid());
}

bool X11Workspace::launchNewWindow(LaunchableApplication application)
{
    const LaunchTarget target = launchTarget(application);
    if (target.executable.isEmpty())
        return false;
    QProcess process;
    process.setProgram(target.executable);
    process.setArguments(target.arguments);
    process.setWorkingDirectory(QDir::homePath());
    QProcessEnvironment environment = m_launchEnvironment.value_or(QProcessEnvironment::systemEnvironment());
    // Set last, so it replaces a DISPLAY from either environment and the program opens on the
    // display this session uses.
    if (!m_session.displayName().isEmpty())
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLocal8Bit(m_session.displayName()));
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    return process.startDetached();
}

QString X11Workspace::bundleIdentifier(LaunchableApplication application)
{
    const LaunchTarget target = launchTarget(application);
    std::optional<QString> gtkApplicationId;
    WindowClassHint hint;
    const KnownProgram* known = nullptr;
    // No early exit is needed, since each program name occurs once in the table.
    for (const KnownProgram& program : knownPrograms) {
        if (target.programName == QLatin1String(program.program))
            known = &program;
    }
    if (known) {
        hint = WindowClassHint{QString::fromLatin1(known->instanceName), QString::fromLatin1(known->className)};
        if (known->gtkApplicationId)
            gtkApplicationId = QString::fromLatin1(known->gtkApplicationId);
    } else {
        // Toolkits name the class after the program with its first letter capitalised, unless
        // its desktop entry says otherwise.
        hint.instanceName = target.programName;
        // For example, "kitty" becomes "Kitty".
        hint.className = target.programName.left(1).toUpper() + target.programName.mid(1);
        if (const DesktopEntry* entry = m_session.desktopEntries()->byProgram(target.programName)) {
            if (!entry->startupWMClass.isEmpty())
                hint.className = entry->startupWMClass;
        }
    }
    // The same resolution that discovery applies to the program's windows.
    return m_session.identityFor(gtkApplicationId, std::nullopt, hint).appId.value_or(hint.className);
}

void X11Workspace::openSettings(SettingsSection)
{
    // X11 has no privacy settings to send the user to.
}

void X11Workspace::setClipboardText(const QString& text)
{
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!application)
        return;
    // The clipboard belongs to the GUI thread. The lambda holds its own copy of the text, as the
    // call returns before the text is set.
    if (QThread::currentThread() != application->thread()) {
        QMetaObject::invokeMethod(
            application, [text] { QGuiApplication::clipboard()->setText(text); }, Qt::QueuedConnection);
        return;
    }
    QGuiApplication::clipboard()->setText(text);
}

bool X11Workspace::prefersReducedMotion()
{
    // Held while gsettings runs, so callers arriving together wait for one query and then share
    // its result.
    std::lock_guard lock(m_motionMutex);
    if (m_reducedMotion && monotonicSeconds() - m_reducedMotionAt < reducedMotionLifetime)
        return *m_reducedMotion;
    bool reduced = false;
    const QString gsettings = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (!gsettings.isEmpty()) {
        QProcess process;
        process.setStandardInputFile(QProcess::nullDevice());
        process.start(gsettings,
                      {QStringLiteral("get"), QStringLiteral("org.gnome.desktop.interface"),
                       QStringLiteral("enable-animations")});
        // Also false when the program could not be started, in which case the setting counts as
        // not reduced.
        if (process.waitForFinished(2000)) {
            reduced = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0
                && process.readAllStandardOutput().trimmed() == "false";
        } else {
            process.kill();
            process.waitForFinished(500);
        }
    }
    m_reducedMotion = reduced;
    // Read after the query, so the time spent waiting doesn't shorten the lifetime. A failed query
    // is cached as well, which keeps a hanging gsettings from delaying every call.
    m_reducedMotionAt = monotonicSeconds();
    return reduced;
}

} // namespace tamso::x11
