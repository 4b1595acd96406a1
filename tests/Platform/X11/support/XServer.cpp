/*
 * Runs a private X display for tests: it starts Xvfb, connects to it, starts openbox, and returns
 * from launch only once openbox has managed a probe window. Child processes go through spawn,
 * which records their pids so that the destructor can end them; the functions that reap a child
 * early take its pid off that list. Waiting is polling through waitUntil, with conditions built
 * from the small property and tree queries. Requests that get no reply are followed by sync, so
 * their effect is on the server when the call returns.
 */
#include "XServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QStandardPaths>
#include <QThread>

#include <xcb/res.h>
#include <xcb/xcb.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves it to the program to declare this variable itself.
extern char** environ;

namespace tamso::testing {

namespace {

// XCB hands out replies allocated with malloc, so they must go back through free, not delete. A
// null reply makes an empty pointer, which callers test before use.
template <class T>
std::unique_ptr<T, decltype(&std::free)> owned(T* p)
{
    return {p, &std::free};
}

} // namespace

// The condition is tested before the clock, so one that already holds succeeds even with a timeout
// of 0. The timeout is only looked at between tests: a slow condition can overrun it. Qt events
// run during the wait, so handlers in the test's own process may change state between two tests.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(10);
    }
    return true;
}

// Returns 0 both when the program is not found and when fork fails. A failing execve is different:
// the caller already has a valid pid and learns of it only when the child exits with 127.
pid_t XServer::spawn(const QString& program, const QStringList& arguments)
{
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return 0;
    // Everything the child needs is built before fork: only exec-safe calls follow it.
    std::vector<QByteArray> argStorage{path.toLocal8Bit()};
    for (const QString& argument : arguments)
        argStorage.push_back(argument.toLocal8Bit());
    // These are raw pointers into argStorage, which must therefore not grow or be changed from
    // here until execve. The same holds for envp and envStorage.
    std::vector<char*> argv;
    for (QByteArray& a : argStorage)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<QByteArray> envStorage;
    // An inherited DISPLAY is dropped so that no child ends up on the developer's own screen.
    for (char** e = environ; *e; ++e) {
        if (std::strncmp(*e, "DISPLAY=", 8) != 0)
            envStorage.emplace_back(*e);
    }
    // Still empty while Xvfb itself is being started; every child after that gets the new display,
    // for example DISPLAY=:99.
    if (!m_display.isEmpty())
        envStorage.push_back("DISPLAY=" + m_display.toLocal8Bit());
    std::vector<char*> envp;
    for (QByteArray& e : envStorage)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    // Taken before fork to close a gap: if the parent dies before the child's prctl call, no death
    // signal is sent, but getppid then no longer matches and the child leaves by itself.
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        // Linux ties this signal to the thread that called fork, not to the whole process, so
        // spawn belongs on a thread that outlives the children.
        prctl(PR_SET_PDEATHSIG, SIGTERM); // a crashed test takes its display with it
        if (getppid() != parent)
            _exit(127);
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, STDIN_FILENO);
            dup2(null, STDOUT_FILENO);
            if (!qEnvironmentVariableIsSet("TAMSO_X11_TEST_VERBOSE"))
                dup2(null, STDERR_FILENO);
        }
        // execve returns only on failure. _exit then ends the child without running the exit
        // handlers or flushing the stdio buffers it copied from the test.
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    if (pid > 0)
        m_children.push_back(pid);
    return pid > 0 ? pid : 0;
}

// On failure the error text is copied out first; leaving the function then destroys the
// half-started server, and its destructor ends whatever launch had already spawned.
std::unique_ptr<XServer> XServer::start(QString* error)
{
    std::unique_ptr<XServer> server(new XServer);
    if (server->launch())
        return server;
    if (error)
        *error = server->m_error;
    return nullptr;
}

// The order matters: the display name must be known before the connection and before openbox,
// since spawn passes it on through DISPLAY. Every early return leaves the cleanup to the
// destructor.
bool XServer::launch()
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    fcntl(fds[0], F_SETFD, FD_CLOEXEC); // the write end stays open across exec for Xvfb
    // -displayfd lets the server pick a free display, so parallel tests never collide.
    m_server = spawn(QStringLiteral("Xvfb"),
                     {QStringLiteral("-displayfd"), QString::number(fds[1]), QStringLiteral("-screen"),
                      QStringLiteral("0"), QStringLiteral("1600x1200x24"), QStringLiteral("-nolisten"),
                      QStringLiteral("tcp"), QStringLiteral("-noreset"), QStringLiteral("-maxclients"),
                      QStringLiteral("2048")}); // room for the benchmarks' hundreds of clients
    // With the parent's copy closed, Xvfb holds the last write end. If it dies or was not started,
    // read returns 0 and the loop below ends at once instead of using up its 20 seconds.
    close(fds[1]);
    QByteArray number;
    pollfd p{fds[0], POLLIN, 0};
    QElapsedTimer timer;
    timer.start();
    // The number may come in pieces, so reading goes on up to the newline: "99\n" becomes the
    // display ":99". Each poll waits at most 200 ms, so the total limit is checked regularly.
    while (!number.endsWith('\n') && timer.elapsed() < 20000) {
        if (poll(&p, 1, 200) > 0) {
            char buffer[16];
            const ssize_t n = read(fds[0], buffer, sizeof buffer);
            if (n <= 0)
                break;
            number.append(buffer, n);
        }
    }
    close(fds[0]);
    if (!m_server || number.trimmed().isEmpty()) {
        m_error = QStringLiteral("Xvfb did not report a display");
        return false;
    }
    m_display = QStringLiteral(":") + QString::fromLatin1(number.trimmed());

    int screen = 0;
    m_connection = xcb_connect(m_display.toLocal8Bit().constData(), &screen);
    // xcb_connect reports failure through this call, not by returning null. A failed connection
    // must still be disconnected, which the destructor does.
    if (xcb_connection_has_error(m_connection)) {
        m_error = QStringLiteral("cannot connect to ") + m_display;
        return false;
    }
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;

    m_windowManager = spawn(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    // Interned once, outside the polling. The atom is created if openbox has not done so yet, and
    // openbox then gets the same value for the name.
    const quint32 check = atom("_NET_SUPPORTING_WM_CHECK");
    const bool managed = waitUntil(
        [&] {
            auto reply = owned(xcb_get_property_reply(
                m_connection, xcb_get_property(m_connection, 0, m_root, check, XCB_ATOM_WINDOW, 0, 1), nullptr));
            // One window id is 4 bytes; while the property is missing the length is 0.
            return reply && xcb_get_property_value_length(reply.get()) == 4;
        },
        20000);
    if (!managed) {
        m_error = QStringLiteral("openbox did not start on ") + m_display;
        return false;
    }
    // Openbox announces itself before it takes map requests; a window mapped in between is
    // lost. A probe window that it manages shows it is ready.
    const quint32 probe = xcb_generate_id(m_connection);
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, probe, m_root, 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    QElapsedTimer probing;
    probing.start();
    bool ready = false;
    // Each round asks for the map again and gives openbox 500 ms to list the probe, so a lost
    // request costs half a second rather than the whole start. The rounds stop after about 20
    // seconds.
    while (!ready && probing.elapsed() < 20000) {
        xcb_map_window(m_connection, probe);
        sync();
        ready = waitUntil([&] { return clientList().contains(probe); }, 500);
    }
    // Done in either case, so that the probe does not stay among the windows the tests look at.
    destroyWindow(probe);
    if (!ready)
        m_error = QStringLiteral("openbox does not manage windows on ") + m_display;
    return ready;
}

// Spawn order is Xvfb, openbox, clients, so walking the list backwards signals the server last.
XServer::~XServer()
{
    if (m_connection)
        xcb_disconnect(m_connection);
    // Clients first, then the window manager, the server last.
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it)
        ::kill(*it, SIGTERM);
    for (pid_t child : m_children) {
        // waitpid gives 0 while the child runs, so each one gets up to 200 × 10 ms, about 2
        // seconds. Once it is reaped here, the next waitpid returns -1 and the SIGKILL branch is
        // skipped.
        for (int i = 0; i < 200 && waitpid(child, nullptr, WNOHANG) == 0; ++i)
            usleep(10000);
        if (waitpid(child, nullptr, WNOHANG) == 0) {
            ::kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
    }
}

// The window is matched by its _NET_WM_PID, so the program must set that property to the pid of
// the process started here. If the process exits first, the wait ends early and nothing is
// returned. After a plain timeout the process keeps running and stays on the list for the
// destructor.
std::optional<XServer::Client> XServer::startClient(const QString& program, const QStringList& arguments)
{
    const pid_t pid = spawn(program, arguments);
    if (!pid)
        return std::nullopt;
    Client client{pid, 0};
    waitUntil([&] {
        for (quint32 window : clientList()) {
            // Listed, shown, and WM_STATE set: the window manager has finished taking it on.
            if (windowPid(window) == pid && isViewable(window) && hasProperty(window, "WM_STATE")) {
                client.window = window;
                return true;
            }
        }
        return hasExited(pid);
    });
    if (!client.window)
        return std::nullopt;
    return client;
}

std::optional<XServer::Client> XServer::startXterm(const QString& title, const QStringList& extraArguments)
{
    QStringList arguments{QStringLiteral("-T"), title, QStringLiteral("+sb"), QStringLiteral("-geometry"),
                          QStringLiteral("60x12+40+40")};
    // These have to come before -e, because xterm takes everything after it as the command to run.
    // The window lasts as long as that command, here 600 seconds.
    arguments << extraArguments;
    arguments << QStringLiteral("-e") << QStringLiteral("sleep") << QStringLiteral("600");
    return startClient(QStringLiteral("xterm"), arguments);
}

std::optional<XServer::Client> XServer::startUnmanagedXterm(const QString& title)
{
    const pid_t pid =
        spawn(QStringLiteral("xterm"),
              {QStringLiteral("-T"), title, QStringLiteral("+sb"), QStringLiteral("-geometry"),
               QStringLiteral("60x12+40+40"), QStringLiteral("-e"), QStringLiteral("sleep"), QStringLiteral("600")});
    if (!pid)
        return std::nullopt;
    Client client{pid, 0};
    waitUntil([&] {
        // With no window manager there is no client list and no WM_STATE, and the window stays a
        // direct child of the root, so the root's children are searched instead.
        for (quint32 window : rootChildren()) {
            if (windowPid(window) == pid && isViewable(window)) {
                client.window = window;
                return true;
            }
        }
        return hasExited(pid);
    });
    if (!client.window)
        return std::nullopt;
    return client;
}

// The target is the number of processes that did start, not count. When the 120 seconds run out,
// the result is what the last pass counted, so callers should compare it with the number they
// asked for.
int XServer::startXterms(int count, const QString& titlePrefix)
{
    // All started at once, then awaited together: hundreds of clients in seconds, not minutes.
    QSet<pid_t> started;
    for (int i = 0; i < count; ++i) {
        const pid_t pid = spawn(QStringLiteral("xterm"),
                                {QStringLiteral("-T"), titlePrefix + QString::number(i), QStringLiteral("+sb"),
                                 QStringLiteral("-geometry"), QStringLiteral("60x12+40+40"), QStringLiteral("-e"),
                                 QStringLiteral("sleep"), QStringLiteral("3600")});
        if (pid)
            started.insert(pid);
    }
    int managed = 0;
    waitUntil(
        [&] {
            // Each pass counts the list afresh; without the reset, windows seen earlier would be
            // counted again.
            managed = 0;
            for (quint32 window : clientList()) {
                if (const auto pid = windowPid(window); pid && started.contains(*pid))
                    ++managed;
            }
            return managed >= int(started.size());
        },
        120000);
    return managed;
}

// True only for a normal exit with status 0; a helper ended by a signal or by the timeout gives
// false.
bool XServer::run(const QString& program, const QStringList& arguments)
{
    const pid_t pid = spawn(program, arguments);
    if (!pid)
        return false;
    int status = 0;
    const bool finished = waitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; });
    // The child is reaped here in both cases. A pid left on the list could later belong to another
    // process, which the destructor would then signal.
    std::erase(m_children, pid);
    if (!finished) {
        ::kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool XServer::hasExited(pid_t pid)
{
    const pid_t result = waitpid(pid, nullptr, WNOHANG);
    // ECHILD means that the process was reaped earlier, so asking again about an ended child still
    // gives true.
    if (result == pid || (result < 0 && errno == ECHILD)) {
        std::erase(m_children, pid);
        return true;
    }
    return false;
}

// Waits up to 5 seconds and does not force the end: a process that ignores SIGTERM stays on the
// list, and the destructor kills it.
void XServer::stop(pid_t pid)
{
    ::kill(pid, SIGTERM);
    waitUntil([&] { return hasExited(pid); }, 5000);
}

// Creates the atom when the name is new; 0, which is no valid atom, means that the request failed.
quint32 XServer::atom(const char* name)
{
    auto reply = owned(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : 0;
}

QList<quint32> XServer::rootChildren()
{
    QList<quint32> children;
    auto tree = owned(xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr));
    if (!tree)
        return children;
    const xcb_window_t* windows = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
        children << windows[i];
    return children;
}

// The first call drops everything queued so far, so call it once before the action under test.
// Messages this class sends to the root itself, as requestState does, are reported too, since they
// reach every client that listens there.
QList<XServer::RootMessage> XServer::takeRootMessages()
{
    QList<RootMessage> messages;
    if (!m_listening) {
        // Only the redirect is exclusive; any number of clients may watch the root's children.
        const quint32 mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        m_listening = true;
        sync();
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection))
            std::free(event);
        return messages;
    }
    // The round trip brings in the events the server has already sent for this connection, so the
    // loop below can stop at an empty queue without missing them.
    sync();
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
        // The top bit marks events sent by another client, which these are: 161 & 0x7f gives 33,
        // XCB_CLIENT_MESSAGE. Errors from earlier requests arrive in the same queue with type 0
        // and are just freed.
        if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
            const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
            RootMessage taken{message->window, message->type, {}};
            for (std::size_t i = 0; i < taken.data.size(); ++i)
                taken.data[i] = message->data.data32[i];
            messages << taken;
        }
        std::free(event);
    }
    return messages;
}

QList<quint32> XServer::clients()
{
    QList<quint32> bases;
    auto reply = owned(xcb_res_query_clients_reply(m_connection, xcb_res_query_clients(m_connection), nullptr));
    if (!reply)
        return bases;
    for (auto it = xcb_res_query_clients_clients_iterator(reply.get()); it.rem; xcb_res_client_next(&it))
        bases << it.data->resource_base;
    return bases;
}

// The server answers with one count per resource type; the sum is over all types. Nothing is
// returned when the query fails, for instance because the client has gone.
std::optional<quint64> XServer::resourceCount(quint32 client)
{
    auto reply = owned(xcb_res_query_client_resources_reply(
        m_connection, xcb_res_query_client_resources(m_connection, client), nullptr));
    if (!reply)
        return std::nullopt;
    quint64 count = 0;
    for (auto it = xcb_res_query_client_resources_types_iterator(reply.get()); it.rem; xcb_res_type_next(&it))
        count += it.data->count;
    return count;
}

// 0 stands for a failed request and a missing property, as well as for the 0 a window manager
// writes when no window is active.
quint32 XServer::activeWindow()
{
    auto reply = owned(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, m_root, atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 0, 1),
        nullptr));
    if (!reply || xcb_get_property_value_length(reply.get()) != 4)
        return 0;
    return *static_cast<quint32*>(xcb_get_property_value(reply.get()));
}

// Reads at most 4096 ids, since the length in the request counts 4-byte units. The list is empty
// when the property is missing or the request fails.
QList<quint32> XServer::clientList()
{
    auto reply = owned(xcb_get_property_reply(
        m_connection,
        xcb_get_property(m_connection, 0, m_root, atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW, 0, 4096),
        nullptr));
    QList<quint32> windows;
    if (!reply)
        return windows;
    const auto* values = static_cast<quint32*>(xcb_get_property_value(reply.get()));
    for (int i = 0; i < xcb_get_property_value_length(reply.get()) / 4; ++i)
        windows << values[i];
    return windows;
}

std::optional<quint32> XServer::cardinal(quint32 window, const char* name)
{
    auto reply = owned(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, atom(name), XCB_ATOM_CARDINAL, 0, 1), nullptr));
    // A missing property and one of another type both come back with no value, so both end here.
    if (!reply || xcb_get_property_value_length(reply.get()) != 4)
        return std::nullopt;
    return *static_cast<quint32*>(xcb_get_property_value(reply.get()));
}

// Asks for zero bytes of data, because the reply's type alone tells: it is None when the property
// does not exist. A destroyed window gives no reply and so false.
bool XServer::hasProperty(quint32 window, const char* name)
{
    auto reply = owned(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 0), nullptr));
    return reply && reply->type != XCB_NONE;
}

std::optional<pid_t> XServer::windowPid(quint32 window)
{
    if (const auto pid = cardinal(window, "_NET_WM_PID"))
        return pid_t(*pid);
    return std::nullopt;
}

// Viewable means that the window and all its ancestors are mapped, so a client inside a frame
// counts only once the frame is mapped as well.
bool XServer::isViewable(quint32 window)
{
    auto reply =
        owned(xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window), nullptr));
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

std::optional<quint64> XServer::serverResidentBytes()
{
    QFile status(QStringLiteral("/proc/%1/status").arg(m_server));
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // The kernel writes the value in kB: "VmRSS:  1234 kB" gives 1234 × 1024 = 1263616 bytes.
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toULongLong() * 1024;
    }
    return std::nullopt;
}

std::optional<quint32> XServer::topLevelOf(quint32 window)
{
    quint32 current = window;
    // Climbs one parent at a time. For a client directly inside a frame, the first pass moves to
    // the frame and the second finds the root as its parent and returns the frame. An unframed
    // top-level window returns itself. The root itself, or a window more than eight levels down,
    // gives nothing.
    for (int depth = 0; depth < 8; ++depth) {
        auto tree = owned(xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, current), nullptr));
        if (!tree)
            return std::nullopt;
        if (tree->parent == m_root)
            return current;
        current = tree->parent;
    }
    return std::nullopt;
}

std::optional<std::array<int, 4>> XServer::frameOf(quint32 window)
{
    // The frame is the top-level ancestor of the client: openbox reparents into it.
    const auto frame = topLevelOf(window);
    if (!frame)
        return std::nullopt;
    const quint32 current = *frame;
    auto geometry = owned(xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, current), nullptr));
    if (!geometry)
        return std::nullopt;
    const int border = geometry->border_width;
    // X reports the size without the border but the position of the border's outer corner, so both
    // sides are added: width 600 with border 1 gives 602.
    return std::array<int, 4>{geometry->x, geometry->y, geometry->width + 2 * border, geometry->height + 2 * border};
}

std::optional<std::pair<int, int>> XServer::sizeOf(quint32 window)
{
    auto geometry = owned(xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr));
    if (!geometry)
        return std::nullopt;
    return std::pair{int(geometry->width), int(geometry->height)};
}

// The format must be 8, 16 or 32, as it is the divisor for the element count: 8 bytes at format 32
// are 2 elements. Wider elements must be in the machine's own byte order.
void XServer::setProperty(quint32 window, const char* name, const char* type, int format, const QByteArray& data)
{
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, atom(name), atom(type), uint8_t(format),
                        uint32_t(data.size() / (format / 8)), data.constData());
    sync();
}

void XServer::setProperty(quint32 window, const char* name, const char* type, const std::vector<quint32>& words)
{
    setProperty(window, name, type, 32,
                QByteArray(reinterpret_cast<const char*>(words.data()), qsizetype(words.size() * 4)));
}

void XServer::requestState(quint32 window, bool add, const char* state)
{
    xcb_client_message_event_t event{};
    // Follows the EWMH layout: the action, one state atom, an unused second atom left at 0, and
    // the source indication, where 2 stands for a pager. The substructure masks below make the
    // message reach the window manager.
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom("_NET_WM_STATE");
    event.data.data32[0] = add ? 1 : 0;
    event.data.data32[1] = atom(state);
    event.data.data32[3] = 2;
    xcb_send_event(m_connection, 0, m_root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&event));
    sync();
}

quint32 XServer::createWindow(int x, int y, int width, int height, quint32 colour, quint32 id)
{
    const quint32 window = id ? id : xcb_generate_id(m_connection);
    const quint32 values[] = {colour};
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, m_root, int16_t(x), int16_t(y), uint16_t(width),
                      uint16_t(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL,
                      values);
    // Set before the map request, so the window manager can already read it when it takes the
    // window on. The function returns once the server has the window, which may be before it is
    // managed or viewable.
    const quint32 pid = quint32(getpid());
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1,
                        &pid);
    xcb_map_window(m_connection, window);
    sync();
    return window;
}

void XServer::destroyWindow(quint32 window)
{
    xcb_destroy_window(m_connection, window);
    sync();
}

// The server handles one connection's requests in order, so the reply to this cheap query shows
// that it has processed all earlier ones. It says nothing about whether the window manager has
// reacted yet; that needs waitUntil.
void XServer::sync()
{
    free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

} // namespace tamso::testing
