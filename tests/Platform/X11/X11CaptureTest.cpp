// Single-window capture through Composite, with and without scaling on the server.

#include "support/X11TestSupport.h"

using namespace tamso;
using namespace tamso::testing;

namespace {

// The share of pixels close to the colour.
double shareOf(const QImage& image, QRgb colour)
{
    qint64 matching = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (std::abs(qRed(pixel) - qRed(colour)) < 40 && std::abs(qGreen(pixel) - qGreen(colour)) < 40
                && std::abs(qBlue(pixel) - qBlue(colour)) < 40)
                ++matching;
        }
    }
    return double(matching) / double(qint64(image.width()) * image.height());
}

QStringList solid(const char* colour, const char* geometry)
{
    // Background, text and cursor in one colour: the whole window is that colour.
    return {QStringLiteral("-bg"),       QString::fromLatin1(colour),  QStringLiteral("-fg"),
            QString::fromLatin1(colour), QStringLiteral("-cr"),        QString::fromLatin1(colour),
            QStringLiteral("-geometry"), QString::fromLatin1(geometry)};
}

} // namespace

class X11Capture : public X11Test {
protected:
    void SetUp() override
    {
        X11Test::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        covered = xterm(QStringLiteral("Covered"), solid("#ff0000", "80x30+100+100"));
        cover = xterm(QStringLiteral("Cover"), solid("#0000ff", "100x40+60+60"));
        // A new window usually lands on top, but not always: when the window manager focused the
        // covered window late (after the last test's windows went), its focus stealing prevention
        // keeps the cover below. The cover is then raised as a user would.
        const auto coverOnTop = [&] {
            const QList<quint32> stacking = server->clientList();
            return stacking.indexOf(covered.window) < stacking.indexOf(cover.window);
        };
        if (!coverOnTop())
            server->run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QString::number(cover.window)});
        ASSERT_TRUE(waitUntil(coverOnTop)) << "the cover must be on top";
        platform = makePlatform();
        platform->windowServer().windowList(WindowListOption::allWindows); // numbers the windows
    }

    XServer::Client covered;
    XServer::Client cover;
    std::unique_ptr<X11Platform> platform;
};

TEST_F(X11Capture, ACoveredWindowGivesItsOwnContentAtItsOwnSize)
{
    const auto size = server->sizeOf(covered.window);
    ASSERT_TRUE(size);
    std::optional<QImage> image;
    // A window that was just redirected may still be repainting the part that was covered.
    EXPECT_TRUE(waitUntil(
        [&] {
            image = platform->windowServer().captureWindow(numberOf(covered.window), 4096);
            return image && shareOf(*image, qRgb(255, 0, 0)) > 0.98;
        },
        3000));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(size->first, size->second));
    EXPECT_LT(shareOf(*image, qRgb(0, 0, 255)), 0.01);
}

TEST_F(X11Capture, ScalingHappensOnTheServerDownToTheLongerSide)
{
    const auto size = server->sizeOf(covered.window);
    ASSERT_TRUE(size);
    ASSERT_GT(size->first, 200);
    ASSERT_TRUE(platform->windowServer().captureWindow(numberOf(covered.window), 4096)); // redirect once

    const quint64 before = platform->counters().imageBytes;
    const auto image = platform->windowServer().captureWindow(numberOf(covered.window), 200);
    ASSERT_TRUE(image);
    EXPECT_EQ(std::max(image->width(), image->height()), 200);
    const double aspect = double(size->first) / size->second;
    EXPECT_NEAR(double(image->width()) / image->height(), aspect, 0.02);
    EXPECT_GT(shareOf(*image, qRgb(255, 0, 0)), 0.95);
    // Only the preview's pixels crossed the socket.
    EXPECT_EQ(platform->counters().imageBytes - before, quint64(image->width()) * quint64(image->height()) * 4);
}

TEST_F(X11Capture, CapturesLeaveNoServerResourcesBehind)
{
    const QList<quint32> before = server->clients();
    auto own = makePlatform();
    // The first capture redirects the window, which stays redirected for the captures after it.
    ASSERT_TRUE(own->windowServer().captureWindow(numberOf(covered.window), 4096));
    QList<quint32> added;
    for (quint32 client : server->clients()) {
        if (!before.contains(client))
            added << client;
    }
    ASSERT_EQ(added.size(), 2) << "the platform's connections (requests, events) should be the new clients";
    const auto heldBy = [&]() -> std::optional<quint64> {
        quint64 total = 0;
        for (quint32 client : added) {
            const auto count = server->resourceCount(client);
            if (!count)
                return std::nullopt;
            total += *count;
        }
        return total;
    };
    const auto held = heldBy();
    ASSERT_TRUE(held);

    // Unscaled, scaled on the server, unbounded, and refused before anything was made.
    for (int side : {4096, 200, 0}) {
        EXPECT_TRUE(own->windowServer().captureWindow(numberOf(covered.window), side)) << side;
        EXPECT_EQ(own->windowServer().captureWindow(0x7ffffff0u, side), std::nullopt) << side;
    }
    // The frees may still be on their way to the server when the capture returns.
    std::optional<quint64> now;
    EXPECT_TRUE(waitUntil([&] { return (now = heldBy()) == held; }, 3000))
        << "held " << *held << " resources before, " << now.value_or(0) << " after";
}

TEST_F(X11Capture, UnmappedMinimisedAndUnknownWindowsGiveNothing)
{
    ASSERT_TRUE(
        server->run(QStringLiteral("xdotool"), {QStringLiteral("windowminimize"), QString::number(covered.window)}));
    ASSERT_TRUE(waitUntil([&] { return !server->isViewable(covered.window); }));
    EXPECT_EQ(platform->windowServer().captureWindow(numberOf(covered.window), 720), std::nullopt);

    ASSERT_TRUE(
        server->run(QStringLiteral("xdotool"),
                    {QStringLiteral("set_desktop_for_window"), QString::number(cover.window), QStringLiteral("2")}));
    ASSERT_TRUE(waitUntil([&] { return !server->isViewable(cover.window); }));
    EXPECT_EQ(platform->windowServer().captureWindow(numberOf(cover.window), 720), std::nullopt);

    EXPECT_EQ(platform->windowServer().captureWindow(0, 720), std::nullopt);
    EXPECT_EQ(platform->windowServer().captureWindow(0x7ffffff0u, 720), std::nullopt);
    EXPECT_TRUE(platform->windowServer().hasScreenCaptureAccess());
}
