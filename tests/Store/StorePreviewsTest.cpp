#include "support/StoreTestSupport.h"

#include <QSignalSpy>

#include <limits>

using namespace tamso;
using namespace tamso::test;

class StorePreviewsTest : public StoreFixture {
protected:
    // Windows 1..count, each with a capturable 100 x 80 image.
    WindowStore& createWithWindows(quint32 count)
    {
        for (quint32 n = 1; n <= count; ++n) {
            addDiscoverableWindow(fake, {.number = n, .pid = 10, .title = QString("w%1").arg(n)});
            fake.windowServer.images.insert(n, image(100, 80));
        }
        auto& s = createStore();
        s.refresh();
        return s;
    }

    static QImage image(int width, int height)
    {
        QImage result(width, height, QImage::Format_ARGB32);
        result.fill(Qt::darkCyan);
        return result;
    }

    void tick() { store->refreshPreviews(fake.scheduler.now()); }
    void tickAndCapture()
    {
        tick();
        fake.executor.runAll();
    }
};

TEST_F(StorePreviewsTest, CapturesOneWindowPerTickInTurn)
{
    auto& s = createWithWindows(3);
    for (int i = 0; i < 4; ++i)
        tickAndCapture();
    EXPECT_EQ(fake.windowServer.captureCalls, (QList<quint32>{1, 2, 3, 1}));
    EXPECT_EQ(fake.windowServer.captureMaxSides, (QList<int>{300, 300, 300, 300}));
    EXPECT_EQ(s.previews().size(), 3);

    // The cursor stands at index 1; without window 2 that is window 3.
    removeDiscoverableWindow(fake, 2);
    s.refresh();
    tickAndCapture();
    EXPECT_EQ(fake.windowServer.captureCalls.last(), 3u);
}

TEST_F(StorePreviewsTest, AMergeWaitsForTheLastOneAndAlwaysPublishes)
{
    auto& s = createWithWindows(2);
    QSignalSpy spy(&s, &WindowStore::previewsChanged);
    tick();
    tick(); // the first capture has not been merged: no second one
    EXPECT_EQ(fake.executor.pending(), 1);

    fake.executor.runAll();
    EXPECT_EQ(spy.count(), 1);

    // A failed capture keeps the earlier preview and still publishes.
    fake.windowServer.images.clear();
    tickAndCapture();
    tickAndCapture();
    EXPECT_EQ(spy.count(), 3);
    EXPECT_EQ(s.previews().keys(), QList<quint32>{1});
}

TEST_F(StorePreviewsTest, PreviewsArePrunedToLiveWindows)
{
    auto& s = createWithWindows(3);
    for (int i = 0; i < 3; ++i)
        tickAndCapture();
    ASSERT_EQ(s.previews().size(), 3);

    // Window 1 is captured next, but disappears before the merge; window 3 went too.
    tick();
    fake.executor.runNextWork();
    removeDiscoverableWindow(fake, 1);
    removeDiscoverableWindow(fake, 3);
    s.refresh();
    fake.executor.deliverNext();
    EXPECT_EQ(s.previews().keys(), QList<quint32>{2});
}

TEST_F(StorePreviewsTest, AnEmptyWindowListResetsTheCursorAndEmptiesPreviewsOnce)
{
    auto& s = createWithWindows(2);
    tickAndCapture();
    ASSERT_EQ(s.previews().size(), 1);

    fake.windowServer.allWindows->clear();
    fake.windowServer.onScreenWindows->clear();
    s.refresh();
    QSignalSpy spy(&s, &WindowStore::previewsChanged);
    tick();
    EXPECT_TRUE(s.previews().isEmpty());
    EXPECT_EQ(spy.count(), 1);
    tick();
    EXPECT_EQ(spy.count(), 1);

    for (quint32 n = 1; n <= 2; ++n)
        addDiscoverableWindow(fake, {.number = n, .pid = 10, .title = QString("w%1").arg(n)});
    s.refresh();
    tickAndCapture();
    EXPECT_EQ(fake.windowServer.captureCalls, (QList<quint32>{1, 1}));
}

// Previews are kept at the size the board draws them, about 300 points on the longer side, in
// the screen's device pixels; the aspect ratio stays.
TEST_F(StorePreviewsTest, PreviewsAreScaledToTheBoardsSizeInDevicePixels)
{
    struct Case {
        qreal ratio;
        QSize captured;
        QSize expected;
        int askedSide;
    };
    const Case cases[] = {
        {1, {1440, 900}, {300, 188}, 300},
        {1, {600, 400}, {300, 200}, 300},
        {1, {300, 300}, {300, 300}, 300},
        {1, {200, 100}, {200, 100}, 300}, // smaller captures are not enlarged
        {1, {1, 2000}, {1, 300}, 300}, // the shorter side is at least 1
        {1, {3000, 2}, {300, 1}, 300},
        {2, {1440, 900}, {600, 375}, 600},
        {2, {600, 400}, {600, 400}, 600},
        {1.25, {1440, 900}, {375, 234}, 375},
        // Ratios a screen should never report.
        {0, {1440, 900}, {300, 188}, 300},
        {-2, {1440, 900}, {300, 188}, 300},
        {std::numeric_limits<qreal>::quiet_NaN(), {1440, 900}, {300, 188}, 300},
        {std::numeric_limits<qreal>::infinity(), {1440, 900}, {300, 188}, 300},
        {1000, {4000, 2000}, {1200, 600}, 1200},
    };
    auto& s = createWithWindows(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ratio " << c.ratio << ", " << c.captured.width() << "x"
                                        << c.captured.height());
        s.setPreviewDevicePixelRatio(c.ratio);
        fake.windowServer.images.insert(1, image(c.captured.width(), c.captured.height()));
        tickAndCapture();
        ASSERT_TRUE(s.previews().contains(1));
        EXPECT_EQ(s.previews().value(1).size(), c.expected);
        EXPECT_EQ(fake.windowServer.captureMaxSides.last(), c.askedSide);
    }
    // A capture of nothing is no capture.
    s.setPreviewDevicePixelRatio(1);
    fake.windowServer.images.insert(1, QImage());
    tickAndCapture();
    EXPECT_EQ(s.previews().value(1).size(), QSize(1200, 600));
}

// An opaque capture is kept without its unused fourth byte, scaled or not, with the same colours;
// a capture with an alpha channel keeps it.
TEST_F(StorePreviewsTest, OpaquePreviewsAreKeptAtThreeBytesAPixel)
{
    struct Case {
        QImage::Format format;
        QSize captured;
        int bytesPerPixel;
        bool alpha;
    };
    const Case cases[] = {
        {QImage::Format_RGB32, {720, 450}, 3, false},
        {QImage::Format_RGB32, {200, 100}, 3, false}, // kept at its own size
        {QImage::Format_ARGB32_Premultiplied, {720, 450}, 4, true},
        {QImage::Format_ARGB32_Premultiplied, {200, 100}, 4, true},
    };
    auto& s = createWithWindows(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << int(c.format) << ", " << c.captured.width());
        QImage capture(c.captured, c.format);
        const QColor colour = c.alpha ? QColor(40, 90, 200, 128) : QColor(40, 90, 200);
        capture.fill(colour);
        fake.windowServer.images.insert(1, capture);
        tickAndCapture();
        const QImage preview = s.previews().value(1);
        ASSERT_FALSE(preview.isNull());
        EXPECT_EQ(preview.depth(), c.bytesPerPixel * 8);
        EXPECT_EQ(preview.hasAlphaChannel(), c.alpha);
        const QColor kept = preview.pixelColor(preview.width() / 2, preview.height() / 2);
        EXPECT_NEAR(kept.red(), colour.red(), 1);
        EXPECT_NEAR(kept.green(), colour.green(), 1);
        EXPECT_NEAR(kept.blue(), colour.blue(), 1);
        EXPECT_NEAR(kept.alpha(), colour.alpha(), 1);
    }
}

TEST_F(StorePreviewsTest, ScrollingPausesCapturesAndDiscardsTheOneUnderWay)
{
    auto& s = createWithWindows(2);
    QSignalSpy spy(&s, &WindowStore::previewsChanged);

    // A capture that has not started is skipped altogether.
    tick();
    s.noteScrollActivity(fake.scheduler.now());
    fake.executor.runAll();
    EXPECT_TRUE(fake.windowServer.captureCalls.isEmpty());
    EXPECT_EQ(spy.count(), 0);

    fake.scheduler.advance(0.1);
    tick();
    EXPECT_EQ(fake.executor.pending(), 0);
    fake.scheduler.advance(0.2);
    tick();
    ASSERT_EQ(fake.executor.pending(), 1);

    // One already running finishes, but its result is not merged.
    fake.executor.runNextWork();
    s.noteScrollActivity(fake.scheduler.now());
    fake.scheduler.advance(0.3);
    tick(); // past the pause, but the cancelled merge has not finished
    EXPECT_EQ(fake.executor.pending(), 0);
    fake.executor.deliverNext();
    EXPECT_TRUE(s.previews().isEmpty());
    EXPECT_EQ(spy.count(), 0);

    tickAndCapture();
    EXPECT_EQ(s.previews().size(), 1);
    EXPECT_EQ(fake.windowServer.captureCalls, (QList<quint32>{2, 1}));
}

TEST_F(StorePreviewsTest, LosingScreenRecordingEmptiesPreviewsAndRegainingResumes)
{
    auto& s = createWithWindows(3);
    tickAndCapture();
    tick(); // window 2 is being captured
    QSignalSpy spy(&s, &WindowStore::previewsChanged);

    s.setScreenCaptureTrusted(false);
    tick();
    EXPECT_TRUE(s.previews().isEmpty());
    EXPECT_EQ(spy.count(), 1);
    tick();
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(s.previewMessage(s.windows().at(0)), s.copy().previewNeedsScreenRecording());

    // Regained before the abandoned capture came back: a new capture starts at once, and the
    // abandoned one neither merges nor releases the new one's place.
    s.setScreenCaptureTrusted(true);
    tick();
    EXPECT_EQ(fake.executor.pending(), 2);
    fake.executor.runNext(); // the abandoned capture of window 2
    EXPECT_TRUE(s.previews().isEmpty());
    tick();
    EXPECT_EQ(fake.executor.pending(), 1);
    fake.executor.runAll();
    EXPECT_EQ(s.previews().keys(), QList<quint32>{3});
    EXPECT_EQ(fake.windowServer.captureCalls, (QList<quint32>{1, 3}));
}

TEST_F(StorePreviewsTest, PlaceholderTextFollowsPermissionAndWindowState)
{
    auto& s = createStore();
    s.setLanguage(AppLanguage::english);
    WindowItem onScreen{.id = 1, .isOnScreen = true};
    WindowItem minimized{.id = 2, .isOnScreen = false, .isMinimized = true};
    WindowItem elsewhere{.id = 3, .isOnScreen = false};
    const TamsoCopy english(AppLanguage::english);

    EXPECT_EQ(s.previewMessage(onScreen), english.previewNotCapturable());
    EXPECT_EQ(s.previewMessage(minimized), english.previewMinimized());
    EXPECT_EQ(s.previewMessage(elsewhere), english.previewMinimized());
    s.setScreenCaptureTrusted(false);
    EXPECT_EQ(s.previewMessage(onScreen), english.previewNeedsScreenRecording());
    EXPECT_EQ(s.previewMessage(minimized), english.previewNeedsScreenRecording());
}

TEST_F(StorePreviewsTest, AWindowWithAPreviewNeedsNoPlaceholder)
{
    auto& s = createWithWindows(1);
    tickAndCapture();
    WindowItem window = s.windows().at(0);
    for (const auto& [onScreen, minimized] : {std::pair{true, false}, {false, true}, {false, false}}) {
        window.isOnScreen = onScreen;
        window.isMinimized = minimized;
        EXPECT_EQ(s.previewMessage(window), std::nullopt);
    }
}
