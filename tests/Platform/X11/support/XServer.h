#pragma once

// One Xvfb display with openbox per test executable, real clients on it, and a connection of
// the test's own to check the server's state independently of the code under test.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct xcb_connection_t;

namespace tamso::testing {

// Polls (running Qt events in between) until the condition holds or the timeout passes.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 10000);

class XServer {
public:
    // A new display with its window manager; nothing (and why) when it cannot be started.
    static std::unique_ptr<XServer> start(QString* error = nullptr);
    // The test executable's shared display, started on first use; nullptr when it cannot be had.
    static XServer* shared();
    // Why there is no display: Xvfb is not installed. Empty when Xvfb is there.
    static QString skipReason();
    static QString sharedError();

    QString display() const { return m_display; }
    quint32 root() const { return m_root; }
    pid_t serverPid() const { return m_server; }
    pid_t windowManagerPid() const { return m_windowManager; }
    // The X server's resident memory; nothing when /proc cannot tell.
    std::optional<quint64> serverResidentBytes();

    struct Client {
        pid_t pid = 0;
        quint32 window = 0;
    };
    // Starts a client and waits until the window manager manages its window.
    std::optional<Client> startXterm(const QString& title, const QStringList& extraArguments = {});
    std::optional<Client> startClient(const QString& program, const QStringList& arguments);
    // Starts an xterm where no window manager runs, and waits until it is a mapped child of the root.
    std::optional<Client> startUnmanagedXterm(const QString& title);
    // Starts that many xterms at once and waits until they are managed; how many are.
    int startXterms(int count, const QString& titlePrefix);
    // Runs a helper program (xdotool, xprop) on the display and waits for it to finish.
    bool run(const QString& program, const QStringList& arguments);
    // Whether a process we started has ended (and is reaped).
    bool hasExited(pid_t pid);
    void stop(pid_t pid);

    // Independent reads and writes on the test's own connection.
    quint32 activeWindow();
    QList<quint32> clientList(); // _NET_CLIENT_LIST_STACKING, bottom to top
    std::optional<pid_t> windowPid(quint32 window);
    bool hasProperty(quint32 window, const char* name);
    // A 32-bit CARDINAL property of one value.
    std::optional<quint32> cardinal(quint32 window, const char* name);
    bool isViewable(quint32 window);
    // The root's child that holds the window: the window manager's frame around a client.
    std::optional<quint32> topLevelOf(quint32 window);
    // The window manager's frame around a client, in root coordinates.
    std::optional<std::array<int, 4>> frameOf(quint32 window);
    // The client window's own size, without the frame.
    std::optional<std::pair<int, int>> sizeOf(quint32 window);
    quint32 atom(const char* name);
    // The root window's children, bottom to top: frames, override-redirect and input-only ones too.
    QList<quint32> rootChildren();
    struct RootMessage {
        quint32 window = 0;
        quint32 type = 0;
        std::array<quint32, 5> data{};
    };
    // Client messages sent to the root window (how pagers ask the window manager) since the
    // call before; the first call starts listening and gives nothing.
    QList<RootMessage> takeRootMessages();
    // The connected clients by their resource bases, and how many server resources (windows,
    // pixmaps, pictures, redirections…) one of them holds.
    QList<quint32> clients();
    std::optional<quint64> resourceCount(quint32 client);
    void setProperty(quint32 window, const char* name, const char* type, int format, const QByteArray& data);
    void setProperty(quint32 window, const char* name, const char* type, const std::vector<quint32>& words);
    // A _NET_WM_STATE change request to the window manager (add or remove a state atom).
    void requestState(quint32 window, bool add, const char* state);
    // A top-level window of the test's own, mapped and filled with one colour; with the id given
    // when one is (a client may use any id of its own again once that window is gone).
    quint32 createWindow(int x, int y, int width, int height, quint32 colour, quint32 id = 0);
    void destroyWindow(quint32 window);
    void sync();

    ~XServer();

private:
    XServer() = default;
    bool launch();
    pid_t spawn(const QString& program, const QStringList& arguments);

    QString m_display;
    QString m_error;
    pid_t m_server = 0;
    pid_t m_windowManager = 0;
    std::vector<pid_t> m_children;
    xcb_connection_t* m_connection = nullptr;
    quint32 m_root = 0;
    bool m_listening = false;
};

} // namespace tamso::testing
