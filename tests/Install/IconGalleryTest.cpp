// Tamso's icon as the program carries it for its window: every rendered size is there, the five
// goal colours still stand apart at 16 px, and the gallery shows it beside the board.

#include "App/TamsoMain.h"
#include "support/BoardScreenFixture.h"
#include "support/GalleryDirectory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace tamso::test {
namespace {

const QList<int> renderedSizes{16, 22, 24, 32, 48, 64, 128, 256};
const QList<QColor> goalColours{QColor(0x007AFF), QColor(0x28CD41), QColor(0xFF9500), QColor(0xAF52DE),
                                QColor(0xFF2D55)};

// How many opaque pixels are within a small distance of the colour: the ones a viewer reads as it.
int pixelsOf(const QImage& image, const QColor& colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() == 255 && std::abs(pixel.red() - colour.red()) <= 24
                && std::abs(pixel.green() - colour.green()) <= 24 && std::abs(pixel.blue() - colour.blue()) <= 24)
                ++count;
        }
    }
    return count;
}

TEST(AppIcon, CarriesEveryRenderedSizeUnscaled)
{
    const QIcon icon = tamsoIcon();
    ASSERT_FALSE(icon.isNull()) << "the icon resource is not compiled into the program";
    QList<int> sizes;
    for (const QSize& size : icon.availableSizes())
        sizes << size.width();
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, renderedSizes);
    for (int size : renderedSizes) {
        const QImage image = icon.pixmap(QSize(size, size)).toImage();
        EXPECT_EQ(image.size(), QSize(size, size)) << size << " px";
        EXPECT_TRUE(image.hasAlphaChannel()) << size << " px: the corners are rounded, so they are clear";
    }
}

// Columns that fall between pixels are smoothed into a pastel blur. The shortest column is two
// by four grid units, eight pixels at 16 px: at the small sizes a title bar or task bar shows,
// three quarters of it must keep its colour at full strength.
TEST(AppIcon, KeepsTheFiveGoalColoursApartAtSmallSizes)
{
    const QIcon icon = tamsoIcon();
    for (int size : {16, 24, 32, 48}) {
        const QImage image = icon.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32);
        const int least = 6 * size * size / (16 * 16);
        for (const QColor& colour : goalColours)
            EXPECT_GE(pixelsOf(image, colour), least) << size << " px, " << colour.name().toStdString();
    }
}

class IconGallery : public BoardScreenFixture {};

// The board as a user sees it, under a title bar with the small icon, and the icon at the sizes
// launchers and docks use, on a light and a dark panel, with the 16 px one also enlarged.
TEST_F(IconGallery, IconBesideTheBoard)
{
    const SampleBoard board = makeSampleBoard(fake, AppLanguage::english);
    createScreen(QSize(1200, 760));
    store->setLanguage(AppLanguage::english);
    discoverAll(fake, *store);
    assignSampleWindows(*store, board);
    settle();
    const QImage boardImage = screen->grab().toImage();
    ASSERT_FALSE(boardImage.isNull());

    const QIcon icon = tamsoIcon();
    const int titleBar = 28;
    const int panel = 420;
    QImage gallery(boardImage.width() + panel, boardImage.height() + titleBar, QImage::Format_ARGB32);
    gallery.fill(QColor(0xE5E5EA));
    QPainter painter(&gallery);
    painter.setRenderHint(QPainter::TextAntialiasing);

    // A window title bar and its small icon, over the board.
    painter.fillRect(QRect(0, 0, boardImage.width(), titleBar), QColor(0xD1D1D6));
    painter.drawPixmap(8, (titleBar - 16) / 2, icon.pixmap(16, 16));
    painter.setPen(QColor(0x1C1C1E));
    painter.drawText(QRect(32, 0, 400, titleBar), Qt::AlignVCenter, QStringLiteral("Tamso"));
    painter.drawImage(0, titleBar, boardImage);

    const int left = boardImage.width() + 24;
    auto label = [&](int x, int y, const QString& text, const QColor& colour) {
        painter.setPen(colour);
        painter.drawText(QRect(x - 20, y, 96, 20), Qt::AlignHCenter | Qt::AlignTop, text);
    };
    painter.drawPixmap(left, 24, icon.pixmap(256, 256));
    label(left + 128 - 28, 24 + 256 + 4, QStringLiteral("256 px"), QColor(0x1C1C1E));

    // The small sizes on a light and on a dark panel, as task bars and menus show them.
    const QList<int> small{48, 32, 16};
    for (int row = 0; row < 2; ++row) {
        const QColor background = row == 0 ? QColor(0xF9F9FB) : QColor(0x2C2C2E);
        const QColor text = row == 0 ? QColor(0x1C1C1E) : QColor(0xF2F2F7);
        const int top = 320 + row * 96;
        painter.fillRect(QRect(left - 12, top - 12, panel - 24, 88), background);
        int x = left;
        for (int size : small) {
            painter.drawPixmap(x, top + (48 - size) / 2, icon.pixmap(size, size));
            label(x + size / 2 - 28, top + 52, QStringLiteral("%1 px").arg(size), text);
            x += size + 56;
        }
    }

    // The 16 px rendering, each pixel drawn 8 times larger, to judge its pixels.
    const QImage tiny = icon.pixmap(16, 16).toImage();
    painter.drawImage(QRect(left, 520, 128, 128), tiny);
    label(left + 64 - 28, 520 + 132, QStringLiteral("16 px × 8"), QColor(0x1C1C1E));
    painter.end();

    const QString path = gallery::directory() + QStringLiteral("/app-icon.png");
    EXPECT_TRUE(gallery.save(path)) << path.toStdString();
}

} // namespace
} // namespace tamso::test
