// Whether a window is fully covered, as the server reports it, under openbox (no compositing).

#include "Platform/X11/X11OcclusionMonitor.h"
#include "support/X11TestSupport.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

using namespace tamso;
using namespace tamso::testing;

namespace {

// A display of its own that passes every connection on to the test server, on a thread of its
// own (a client's connect waits for the server's answer), until cut() ends the connections made
// so far, as a server that went away would. Later connections are passed on again.
class DisplayRelay {
public:
    // The display name must be a colon and a bare number: ":99" loses its colon and becomes 99. A
    // relay that cannot be set up throws nothing; display() then stays empty and the caller has to
    // check it.
    explicit DisplayRelay(const QString& upstreamDisplay) : m_upstream(upstreamDisplay.mid(1).toInt())
    {
        // The process id spreads parallel test runs over different numbers: process 12345 starts
        // at 3000 + 345 = 3345 and goes on with 3352, 3359 and so on until a listener is up or
        // 6000 is reached.
        for (int number = 3000 + int(::getpid() % 2000); number < 6000 && m_listener < 0; number += 7) {
            const QByteArray lock = "/tmp/.X" + QByteArray::number(number) + "-lock";
            // O_EXCL makes checking for the lock file and creating it one step, so two processes
            // can never both claim a number.
            const int lockFd = ::open(lock.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            if (lockFd < 0)
                continue; // a server has it, or might take it
            // X lock files hold the owner's process id padded to ten characters plus a newline,
            // which lets another server tell whether the owner still runs.
            const QByteArray pid = QByteArray::number(::getpid()).rightJustified(10) + '\n';
            (void)!::write(lockFd, pid.constData(), size_t(pid.size()));
            ::close(lockFd);
            // Noted only once the lock file is ours, so the destructor never removes the lock of a
            // server that was there first.
            m_lock = lock;
            m_path = socketPath(number);
            ::unlink(m_path.constData());
            m_listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            const sockaddr_un address = unixAddress(m_path, false);
            if (::bind(m_listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
                || ::listen(m_listener, 8) != 0) {
                ::close(m_listener);
                // Back to -1 keeps the loop condition true, so the next number is tried.
                m_listener = -1;
                continue;
            }
            m_display = QStringLiteral(":%1").arg(number);
        }
        // The thread starts last, when the listener and the wake pipe it polls both exist. Whether
        // it is joinable later doubles as the sign that the relay works.
        if (m_listener >= 0 && ::pipe(m_wake) == 0)
            m_thread = std::thread([this] { run(); });
    }
    ~DisplayRelay()
    {
        // The flag is set before the byte is written: poll waits without a timeout, so the byte is
        // what wakes the thread, and it must find the flag when it looks.
        m_quit = true;
        if (m_thread.joinable()) {
            (void)!::write(m_wake[1], "q", 1);
            m_thread.join();
        }
        // Only after the join, since the thread polls these descriptors until it ends.
        for (int fd : {m_listener, m_wake[0], m_wake[1]})
            if (fd >= 0)
                ::close(fd);
        if (!m_path.isEmpty())
            ::unlink(m_path.constData());
        if (!m_lock.isEmpty())
            ::unlink(m_lock.constData());
    }

    QString display() const { return m_thread.joinable() ? m_display : QString(); }
    void cut()
    {
        // The flag asks for the cut and also answers it: the relay thread clears it once every
        // pair is closed. So on return the old connections are gone, unless the five seconds ran
        // out.
        m_cut = true;
        (void)!::write(m_wake[1], "c", 1);
        waitUntil([&] { return !m_cut; }, 5000);
    }

private:
    static QByteArray socketPath(int number) { return "/tmp/.X11-unix/X" + QByteArray::number(number); }
    // An abstract address keeps a zero first byte and holds the path from the second one on. The
    // path is copied without a length check, which suits the short ones made here:
    // "/tmp/.X11-unix/X3345" has 20 characters.
    static sockaddr_un unixAddress(const QByteArray& path, bool abstract)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path + (abstract ? 1 : 0), path.constData(), size_t(path.size()));
        return address;
    }
    // Tries the socket file first, then the abstract name of the same path. The caller owns the
    // descriptor returned; -1 means neither answered.
    int connectUpstream() const
    {
        for (bool abstract : {false, true}) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            const sockaddr_un address = unixAddress(socketPath(m_upstream), abstract);
            // Every byte within the length belongs to an abstract name, trailing zeros too, so it
            // must be exact: for display 99 that is 2 for the family, 1 for the leading zero and
            // 18 for the path, 21 in all.
            const socklen_t length =
                abstract ? socklen_t(offsetof(sockaddr_un, sun_path) + 1 + socketPath(m_upstream).size())
                         : socklen_t(sizeof address);
            if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0)
                return fd;
            ::close(fd);
        }
        return -1;
    }
    // Handles one kind of event per pass and then builds the poll set anew, so the set always
    // matches the pairs. Descriptors left waiting are still ready at the next poll and lose
    // nothing.
    void run()
    {
        std::vector<std::pair<int, int>> pairs; // client, server
        const auto closeAll = [&] {
            for (auto [client, server] : pairs) {
                ::close(client);
                ::close(server);
            }
            pairs.clear();
        };
        while (!m_quit) {
            std::vector<pollfd> fds{{m_listener, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
            for (auto [client, server] : pairs) {
                fds.push_back({client, POLLIN, 0});
                fds.push_back({server, POLLIN, 0});
            }
            if (::poll(fds.data(), nfds_t(fds.size()), -1) < 0)
                continue;
            // Looked at before any traffic, so a cut or a quit is not held up by busy clients.
            // Several wake bytes may be read at once, since the flags carry the meaning and not
            // the bytes.
            if (fds[1].revents) {
                char ignored[16];
                (void)!::read(m_wake[0], ignored, sizeof ignored);
                if (m_cut) {
                    closeAll();
                    // Cleared only after the closing, because cut() returns as soon as it sees
                    // this.
                    m_cut = false;
                }
                continue;
            }
            if (fds[0].revents & POLLIN) {
                const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
                // A client the server cannot be reached for is closed at once, so it sees its
                // connection end instead of waiting for an answer.
                const int server = client >= 0 ? connectUpstream() : -1;
                if (server >= 0)
                    pairs.emplace_back(client, server);
                else if (client >= 0)
                    ::close(client);
                continue;
            }
            for (size_t i = 2; i < fds.size(); ++i) {
                if (!fds[i].revents)
                    continue;
                // Two fixed entries come first, then two for each pair: entries 2 and 3 are pair
                // 0, and entry 5 gives (5 - 2) / 2 = 1. The pair is copied, so erasing it below
                // does no harm to these names.
                const auto [client, server] = pairs[(i - 2) / 2];
                const int to = fds[i].fd == client ? server : client;
                char buffer[65536];
                const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
                // End of stream, an error or a short write ends both sides, as half a connection
                // is of no use to either.
                if (got <= 0 || ::write(to, buffer, size_t(got)) != got) {
                    ::close(client);
                    ::close(server);
                    pairs.erase(pairs.begin() + qsizetype((i - 2) / 2));
                }
                break; // the poll set changed or may change
            }
        }
        closeAll();
    }

    int m_upstream;
    QString m_display;
    QByteArray m_path;
    QByteArray m_lock;
    int m_listener = -1;
    int m_wake[2] = {-1, -1};
    // Both flags are set on the test's thread and read on the relay's, hence atomic.
    std::atomic<bool> m_quit = false;
    std::atomic<bool> m_cut = false;
    std::thread m_thread;
};

} // namespace

// Keeps one xterm under watch and stacks others over it. Reports are collected in vectors, where
// true means fully covered and false means seen again.
class X11Occlusion : public X11Test {
protected:
    void SetUp() override
    {
        X11Test::SetUp();
        // A skip or a fatal failure in the base only returns from its own SetUp, so it has to be
        // checked here before the server is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        watched = xterm(QStringLiteral("Watched"), {QStringLiteral("-geometry"), QStringLiteral("40x10+100+100")});
        ASSERT_TRUE(watched.window);
        platform = makePlatform();
    }

    // The callback keeps a reference to the vector, so the vector must outlive the watch: tests
    // declare it first.
    std::unique_ptr<OcclusionWatch> watch(std::vector<bool>& reports)
    {
        return platform->occlusionMonitor().watch(watched.window,
                                                  [&reports](bool covered) { reports.push_back(covered); });
    }

    // An xterm at that geometry, stacked above the watched window. A new window usually lands on
    // top, but the window manager's focus stealing prevention may keep it below; it is then raised
    // as a user would.
    XServer::Client above(const QString& title, const QString& geometry)
    {
        const XServer::Client client = xterm(title, {QStringLiteral("-geometry"), geometry});
        // A later place in the list is higher up. A client not listed yet has index -1, which can
        // never pass as on top.
        const auto onTop = [&] {
            const QList<quint32> stacking = server->clientList();
            return stacking.indexOf(watched.window) < stacking.indexOf(client.window);
        };
        if (client.window && !onTop())
            server->run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QString::number(client.window)});
        EXPECT_TRUE(waitUntil(onTop)) << title.toStdString() << " must be on top";
        return client;
    }

    // Ends a client before the test does.
    void end(const XServer::Client& client)
    {
        server->stop(client.pid);
        std::erase(clients, client.pid);
    }

    // Gives the server and our event reading time to deliver what may still come.
    static void settle()
    {
        // The condition never holds, so this takes the full 300 ms. Checks that nothing more was
        // reported rest on it.
        waitUntil([] { return false; }, 300);
    }

    XServer::Client watched;
    std::unique_ptr<X11Platform> platform;
};

TEST_F(X11Occlusion, ReportsAFullCoverAndItsEndButNotAPartialOne)
{
    std::vector<bool> reports;
    const auto following = watch(reports);
    ASSERT_NE(following, nullptr);

    // Same size as the watched window but 150 pixels further right, so a strip at the left stays
    // in view.
    above(QStringLiteral("Partial"), QStringLiteral("40x10+250+100"));
    settle();
    EXPECT_EQ(reports, std::vector<bool>{}) << "a window that can still be seen in part is not covered";

    // Starts 40 pixels further up and left and has far more columns and rows, so it reaches past
    // the watched window on every side.
    const XServer::Client cover = above(QStringLiteral("Cover"), QStringLiteral("100x40+60+60"));
    ASSERT_TRUE(waitUntil([&] { return reports.size() == 1; })) << "no report of the full cover";
    EXPECT_EQ(reports, std::vector<bool>{true});

    // Moved aside, the cover leaves the window in view; moved back, it covers it again.
    ASSERT_TRUE(server->run(
        QStringLiteral("xdotool"),
        {QStringLiteral("windowmove"), QString::number(cover.window), QStringLiteral("700"), QStringLiteral("400")}));
    ASSERT_TRUE(waitUntil([&] { return reports.size() == 2; })) << "no report of the window seen again";
    ASSERT_TRUE(server->run(
        QStringLiteral("xdotool"),
        {QStringLiteral("windowmove"), QString::number(cover.window), QStringLiteral("60"), QStringLiteral("60")}));
    ASSERT_TRUE(waitUntil([&] { return reports.size() == 3; }));

    // The cover goes for good.
    end(cover);
    ASSERT_TRUE(waitUntil([&] { return reports.size() == 4; })) << "no report when the cover went";
    settle();
    EXPECT_EQ(reports, (std::vector<bool>{true, false, true, false}));
}

TEST_F(X11Occlusion, EveryWatchOfAWindowIsToldAndAnEndedOneNoLonger)
{
    std::vector<bool> first, second;
    auto firstWatch = watch(first);
    ASSERT_NE(firstWatch, nullptr);
    const XServer::Client cover = above(QStringLiteral("Cover"), QStringLiteral("100x40+60+60"));
    ASSERT_TRUE(waitUntil([&] { return first.size() == 1; }));

    // A watch that begins while the window is covered learns it from what is known already.
    auto secondWatch = watch(second);
    ASSERT_NE(secondWatch, nullptr);
    // Nothing on the screen changes here, so no new event from the server can be counted on for
    // this report.
    ASSERT_TRUE(waitUntil([&] { return second.size() == 1; })) << "the second watch was not told";
    EXPECT_EQ(second, std::vector<bool>{true});

    // Ending one watch leaves the other one following.
    firstWatch.reset();
    end(cover);
    ASSERT_TRUE(waitUntil([&] { return second.size() == 2; }));
    EXPECT_EQ(second, (std::vector<bool>{true, false}));
    EXPECT_EQ(first, std::vector<bool>{true});

    secondWatch.reset();
    above(QStringLiteral("Again"), QStringLiteral("100x40+60+60"));
    settle();
    EXPECT_EQ(second.size(), 2u) << "an ended watch is told nothing";
}

TEST_F(X11Occlusion, NoWatchForAWindowThatIsNotThereOrWithoutADisplay)
{
    const auto report = [](bool) {};
    EXPECT_EQ(platform->occlusionMonitor().watch(0, report), nullptr);
    // Window ids have 32 bits. Cut down to them, this number would become 0, so it must be refused
    // and not shortened.
    EXPECT_EQ(platform->occlusionMonitor().watch(quint64(1) << 40, report), nullptr);
    const quint32 gone = server->createWindow(0, 0, 50, 50, 0x808080);
    server->destroyWindow(gone);
    EXPECT_EQ(platform->occlusionMonitor().watch(gone, report), nullptr) << "a window that has gone";
    X11Platform unreachable(X11PlatformOptions{QStringLiteral(":65000"), 0, {}});
    // The watched window does exist, so only the missing display can be the reason for the
    // refusal.
    EXPECT_EQ(unreachable.occlusionMonitor().watch(watched.window, report), nullptr);
    // A window that cannot be watched leaves the monitor working for others.
    std::vector<bool> reports;
    const auto following = watch(reports);
    ASSERT_NE(following, nullptr);
}

TEST_F(X11Occlusion, AfterTheConnectionIsLostAndMadeAgainEveryWatchIsToldAgain)
{
    // Declared before the monitor and so destroyed after it, which keeps the display there while
    // the monitor closes.
    DisplayRelay relay(server->display());
    ASSERT_FALSE(relay.display().isEmpty()) << "no display number for the relay";
    // Only this monitor goes through the relay. The xterms and the fixture's own connection reach
    // the server directly, so the cut leaves the windows as they are.
    x11::X11OcclusionMonitor monitor(relay.display().toUtf8());
    std::vector<bool> first, second;
    const auto firstWatch = monitor.watch(watched.window, [&first](bool covered) { first.push_back(covered); });
    ASSERT_NE(firstWatch, nullptr);
    const XServer::Client cover = above(QStringLiteral("Cover"), QStringLiteral("100x40+60+60"));
    ASSERT_TRUE(waitUntil([&] { return first.size() == 1; })) << "no report of the full cover";

    // The connection goes: nothing is known any more, and nothing stays paused for it.
    relay.cut();
    // The cover has not moved: this false comes from the lost connection alone.
    ASSERT_TRUE(waitUntil([&] { return first.size() == 2; })) << "the lost connection was not noticed";
    EXPECT_EQ(first, (std::vector<bool>{true, false}));

    // A new watch of the same window connects again; the cover moved aside and back is told to both.
    const auto secondWatch = monitor.watch(watched.window, [&second](bool covered) { second.push_back(covered); });
    ASSERT_NE(secondWatch, nullptr);
    settle();
    // Each value serves as both x and y. Moving to 700,700 uncovers the window, which both watches
    // already count as uncovered, so it adds no report; moving back to 60,60 adds one true to
    // each.
    for (const char* x : {"700", "60"})
        ASSERT_TRUE(server->run(QStringLiteral("xdotool"), {QStringLiteral("windowmove"), QString::number(cover.window),
                                                            QLatin1String(x), QLatin1String(x)}));
    EXPECT_TRUE(waitUntil([&] { return first.size() == 3 && second.size() == 1; }))
        << "no report on the new connection";
    EXPECT_EQ(first, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(second, std::vector<bool>{true});
}
