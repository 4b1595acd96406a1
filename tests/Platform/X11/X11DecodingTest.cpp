// Decoding of other clients' properties, server images and desktop entries. No X server needed.

#include "Platform/X11/DesktopEntries.h"
#include "Platform/X11/PropertyDecoding.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace tamso::x11;

namespace {

// One decoding case: the raw property bytes, the encoding they are declared in, and the text
// expected, where nullopt means that no text is left.
struct TextCase {
    const char* name;
    TextEncoding encoding;
    // Carries its own length, so a case can hold a NUL. Such cases pass the length explicitly,
    // since a plain literal would be cut at the first NUL.
    std::string bytes;
    std::optional<QString> expected;
};

class X11Text : public ::testing::TestWithParam<TextCase> {};

// What each undecodable byte turns into: the overlong pair c0 af gives two of these, not one.
const QString replacement(QChar(0xFFFD));

} // namespace

TEST_P(X11Text, DecodesSafely)
{
    const TextCase& c = GetParam();
    EXPECT_EQ(decodeText(c.encoding, c.bytes.data(), c.bytes.size()), c.expected);
}

// The literal with \xff is split because a following b would be read as another hex digit of the
// escape. In the last case ESC % G switches compound text to UTF-8 and ESC % @ switches back, so
// c3 a9 between them is one character, whereas a bare e9 without escapes is read as Latin-1. The
// lambda turns the case names into test names, which must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, X11Text,
    ::testing::Values(TextCase{"utf8", TextEncoding::utf8, "Caf\xc3\xa9 \xe2\x80\x94 ok",
                               QString::fromUtf8("Caf\xc3\xa9 \xe2\x80\x94 ok")},
                      TextCase{"invalidBytesAreReplaced", TextEncoding::utf8,
                               "a\xff"
                               "b",
                               QStringLiteral("a") + replacement + QStringLiteral("b")},
                      // An overlong form must not smuggle in the character it spells ("/" here).
                      TextCase{"overlongFormIsReplaced", TextEncoding::utf8, "x\xc0\xafy",
                               QStringLiteral("x") + replacement + replacement + QStringLiteral("y")},
                      TextCase{"cutSequenceIsDropped", TextEncoding::utf8, "ab\xe2\x80", QStringLiteral("ab")},
                      // Each byte order mark is a character like any other, the first one too.
                      TextCase{"byteOrderMarksAreKept", TextEncoding::utf8, "\xef\xbb\xbf\xef\xbb\xbfx",
                               QString(2, QChar(0xFEFF)) + QStringLiteral("x")},
                      TextCase{"stopsAtNul", TextEncoding::utf8, std::string("head\0tail", 9), QStringLiteral("head")},
                      TextCase{"empty", TextEncoding::utf8, "", std::nullopt},
                      TextCase{"onlyNul", TextEncoding::latin1, std::string("\0x", 2), std::nullopt},
                      TextCase{"latin1", TextEncoding::latin1, "Caf\xe9", QString::fromUtf8("Caf\xc3\xa9")},
                      TextCase{"compoundWithoutEscapesIsLatin1", TextEncoding::compoundText, "Caf\xe9",
                               QString::fromUtf8("Caf\xc3\xa9")},
                      TextCase{"compoundEscapesAreDropped", TextEncoding::compoundText, "A\x1b%GB\xc3\xa9\x1b%@",
                               QString::fromUtf8("AB\xc3\xa9")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(X11WindowClass, ParsesInstanceAndClass)
{
    // The length counts both terminators: five letters and a NUL, twice, make 12.
    const auto both = parseWindowClass("xterm\0XTerm\0", 12);
    ASSERT_TRUE(both);
    EXPECT_EQ(both->instanceName, QStringLiteral("xterm"));
    EXPECT_EQ(both->className, QStringLiteral("XTerm"));

    // Eight bytes end right after "Cls", so the class has to be bounded by the length and not by a
    // NUL.
    const auto unterminated = parseWindowClass("inst\0Cls", 8);
    ASSERT_TRUE(unterminated);
    EXPECT_EQ(unterminated->className, QStringLiteral("Cls"));

    // A missing class is not a failure: the instance name still counts and the class stays empty.
    const auto onlyInstance = parseWindowClass("lonely", 6);
    ASSERT_TRUE(onlyInstance);
    EXPECT_TRUE(onlyInstance->className.isEmpty());

    // Two empty strings carry no more information than no data at all, so both give nullopt.
    EXPECT_EQ(parseWindowClass("\0\0", 2), std::nullopt);
    EXPECT_EQ(parseWindowClass(nullptr, 0), std::nullopt);
}

namespace {

// Appends one icon in the layout pickIcon reads: width, height, then width times height pixels,
// with the next icon directly behind. The single colour marks which icon a result came from.
void appendIcon(std::vector<std::uint32_t>& words, std::uint32_t width, std::uint32_t height, std::uint32_t colour)
{
    words.push_back(width);
    words.push_back(height);
    words.insert(words.end(), std::size_t(width) * height, colour);
}

} // namespace

TEST(X11Icons, PicksTheSizeNearestThePreferredOneAndRejectsLies)
{
    // With 32 preferred, the sizes 16, 64, 28 and 36 are 16, 32, 4 and 4 away. The two nearest are
    // neither first in the list nor equal to the preferred size, so distance and tie-break both
    // matter.
    std::vector<std::uint32_t> words;
    appendIcon(words, 16, 16, 0xff000001);
    appendIcon(words, 64, 64, 0xff000002);
    appendIcon(words, 28, 28, 0xff000003);
    appendIcon(words, 36, 36, 0xff000004); // as near as 28, and larger: wins the tie
    auto icon = pickIcon(words.data(), words.size(), 32);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->size(), QSize(36, 36));
    // The colour shows that the pixels were read from the chosen icon's own offset, not just that
    // its size was reported.
    EXPECT_EQ(icon->pixel(0, 0), 0xff000004u);

    // An icon that claims more pixels than follow ends the list; the ones before it still count.
    std::vector<std::uint32_t> truncated;
    appendIcon(truncated, 16, 16, 0xff000001);
    // Claims 32 by 32, which needs 1024 pixels, but only three follow. It would be the exact match
    // if its header were believed.
    truncated.insert(truncated.end(), {32, 32, 1, 2, 3});
    icon = pickIcon(truncated.data(), truncated.size(), 32);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->size(), QSize(16, 16));

    // No words, a width without a height, a zero width, and sizes far beyond the data. The last
    // two target 32-bit arithmetic: 65536 squared wraps to 0 and 0xffffffff squared wraps to 1, so
    // a wrapped pixel count would seem to fit the words present.
    const std::vector<std::vector<std::uint32_t>> hostile{
        {}, {32}, {0, 32}, {5000, 5000, 1}, {0xffffffffu, 0xffffffffu, 1, 2}, {65536, 65536},
    };
    for (const auto& bad : hostile)
        EXPECT_EQ(pickIcon(bad.data(), bad.size(), 32), std::nullopt);
}

TEST(X11ZPixmap, DecodesTheServerFormats)
{
    // Two pixels wide, two rows, 32 bits, rows padded to 32 bits: red, green / blue, white.
    const std::uint32_t rgb32[] = {0x00ff0000, 0x0000ff00, 0x000000ff, 0x00ffffff};
    auto image = decodeZPixmap(reinterpret_cast<const std::uint8_t*>(rgb32), sizeof rgb32, 2, 2, PixelFormat{});
    ASSERT_TRUE(image);
    // qRgb is fully opaque, so the zero top byte of each source word must not come out as
    // transparency.
    EXPECT_EQ(image->pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(image->pixel(1, 0), qRgb(0, 255, 0));
    EXPECT_EQ(image->pixel(0, 1), qRgb(0, 0, 255));
    EXPECT_EQ(image->pixel(1, 1), qRgb(255, 255, 255));

    // 16-bit 5-6-5, three pixels per row padded to eight bytes, most significant byte first.
    const std::uint8_t rgb565[] = {0xf8, 0x00, 0x07, 0xe0, 0x00, 0x1f, 0, 0};
    // Three pixels of two bytes make six, and the 32-bit row padding rounds that up to eight. The
    // bytes f8 00 form 0xf800, the whole red mask.
    PixelFormat format{16, 32, false, 0xf800, 0x07e0, 0x001f, false};
    image = decodeZPixmap(rgb565, sizeof rgb565, 3, 1, format);
    ASSERT_TRUE(image);
    // A full five-bit channel must be stretched to 255; merely shifting 31 left by three would
    // give 248.
    EXPECT_EQ(image->pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(image->pixel(1, 0), qRgb(0, 255, 0));
    EXPECT_EQ(image->pixel(2, 0), qRgb(0, 0, 255));

    // Premultiplied alpha stays as it is.
    const std::uint32_t argb[] = {0x80800000};
    // Starts from the default format and changes only the alpha flag, so the top byte now counts.
    PixelFormat alpha;
    alpha.hasAlpha = true;
    image = decodeZPixmap(reinterpret_cast<const std::uint8_t*>(argb), sizeof argb, 1, 1, alpha);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->format(), QImage::Format_ARGB32_Premultiplied);
    // Alpha and red are both 128 in the source. Dividing red by alpha gives 255 again, which holds
    // only if the decoder did not multiply a second time.
    EXPECT_EQ(qUnpremultiply(image->pixel(0, 0)), qRgba(255, 0, 0, 128));

    // Less data than the size says, or formats we do not know, give nothing.
    EXPECT_EQ(decodeZPixmap(reinterpret_cast<const std::uint8_t*>(rgb32), sizeof rgb32 - 1, 2, 2, PixelFormat{}),
              std::nullopt);
    // The data is sufficient here, so it is the zero width alone that is refused.
    EXPECT_EQ(decodeZPixmap(reinterpret_cast<const std::uint8_t*>(rgb32), sizeof rgb32, 0, 2, PixelFormat{}),
              std::nullopt);
    EXPECT_EQ(decodeZPixmap(rgb565, sizeof rgb565, 1, 1, PixelFormat{8, 32, true, 0xe0, 0x1c, 0x03, false}),
              std::nullopt);
}

// Pins only zero against non-zero; the actual layer numbers of the special types are free to
// change without breaking this test.
TEST(X11Layers, OnlyOrdinaryWindowsAreOnLayerZero)
{
    for (WindowType type : {WindowType::normal, WindowType::dialog})
        EXPECT_EQ(layerFor(type), 0);
    for (WindowType type : {WindowType::desktop, WindowType::dock, WindowType::toolbar, WindowType::menu,
                            WindowType::utility, WindowType::splash, WindowType::dropdownMenu, WindowType::popupMenu,
                            WindowType::tooltip, WindowType::notification, WindowType::combo, WindowType::dnd})
        EXPECT_NE(layerFor(type), 0);
}

TEST(X11DesktopEntry, ParsesTheMainGroupOfApplications)
{
    // The doubled backslash puts \s into the file text, the desktop entry escape for a space. The
    // entry also holds a translated name and a second group with its own Name and Exec, neither of
    // which may replace the main values.
    const auto entry =
        parseDesktopEntry(QStringLiteral("org.example.App"),
                          "# comment\n[Desktop Entry]\nType=Application\nName=Example\\sApp\nName[de]=Beispiel\n"
                          "Icon=example\nStartupWMClass=Example\nExec=env LANG=C \"/opt/my apps/example\" %U\n"
                          "[Desktop Action New]\nName=Not this\nExec=other\n");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->name, QStringLiteral("Example App"));
    EXPECT_EQ(entry->icon, QStringLiteral("example"));
    EXPECT_EQ(entry->startupWMClass, QStringLiteral("Example"));
    // From the Exec line, env and the assignment LANG=C are skipped, the quoted path is kept whole
    // despite its space, and its folders are dropped, leaving "example".
    EXPECT_EQ(entry->program, QStringLiteral("example"));

    // Each of these fails for its own reason: a type other than Application, a hidden entry, and
    // no main group.
    EXPECT_EQ(parseDesktopEntry(QStringLiteral("a"), "[Desktop Entry]\nType=Link\nName=A\n"), std::nullopt);
    EXPECT_EQ(parseDesktopEntry(QStringLiteral("b"), "[Desktop Entry]\nType=Application\nHidden=true\n"), std::nullopt);
    EXPECT_EQ(parseDesktopEntry(QStringLiteral("c"), "[Other]\nType=Application\n"), std::nullopt);
    EXPECT_EQ(programOfExec(QStringLiteral("TryExec-less")), QStringLiteral("TryExec-less"));
}

namespace {

// Creates the missing parent folders first, which the nested vendor entry needs. The file is
// flushed and closed when it goes out of scope, so the content is on disk once this returns. A
// failed ASSERT leaves only this helper, not the calling test.
void write(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

TEST(X11DesktopEntryIndex, EarlierDirectoriesWinAndClassesMatchInOrder)
{
    QTemporaryDir user;
    QTemporaryDir system;
    write(user.filePath(QStringLiteral("applications/shared.desktop")),
          "[Desktop Entry]\nType=Application\nName=User copy\n");
    write(system.filePath(QStringLiteral("applications/shared.desktop")),
          "[Desktop Entry]\nType=Application\nName=System copy\n");
    write(user.filePath(QStringLiteral("applications/gone.desktop")),
          "[Desktop Entry]\nType=Application\nHidden=true\n");
    write(system.filePath(QStringLiteral("applications/gone.desktop")),
          "[Desktop Entry]\nType=Application\nName=Gone\n");
    write(system.filePath(QStringLiteral("applications/vendor/tool.desktop")),
          "[Desktop Entry]\nType=Application\nName=Tool\nExec=tool-bin --x\n");
    write(system.filePath(QStringLiteral("applications/org.example.Viewer.desktop")),
          "[Desktop Entry]\nType=Application\nName=Viewer\n");
    write(system.filePath(QStringLiteral("applications/claims.desktop")),
          "[Desktop Entry]\nType=Application\nName=Claims\nStartupWMClass=viewer\n");

    // The order of the list is the priority: the user's folder comes before the system's. The
    // index is built once all the entries are written.
    const DesktopEntryIndex index({user.path(), system.path()});
    ASSERT_TRUE(index.byId(QStringLiteral("shared")));
    EXPECT_EQ(index.byId(QStringLiteral("shared"))->name, QStringLiteral("User copy"));
    // The hidden entry takes the id and blocks the system copy of the same name instead of letting
    // the search fall through to it.
    EXPECT_EQ(index.byId(QStringLiteral("gone")), nullptr); // hidden in the user's folder
    // An entry in a subfolder gets an id with the folder joined by a hyphen: vendor/tool.desktop
    // becomes vendor-tool.
    ASSERT_TRUE(index.byId(QStringLiteral("vendor-tool")));
    // Only the first word of "tool-bin --x" is the program; its argument plays no part in the
    // lookup.
    EXPECT_EQ(index.byProgram(QStringLiteral("tool-bin"))->id, QStringLiteral("vendor-tool"));

    // StartupWMClass beats a file name, and matching ignores case.
    const DesktopEntry* viewer = index.byWindowClass(QStringLiteral("viewer"), QStringLiteral("Viewer"));
    // Both claims.desktop, through its StartupWMClass, and org.example.Viewer.desktop, through the
    // end of its file name, could answer to "viewer".
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->id, QStringLiteral("claims"));
    const DesktopEntry* byLastPart = index.byWindowClass(QStringLiteral("org.example.viewer"), QString());
    // Here the instance name alone finds the entry, differing from its id only in case, while the
    // class is empty.
    ASSERT_TRUE(byLastPart);
    EXPECT_EQ(byLastPart->id, QStringLiteral("org.example.Viewer"));
    EXPECT_EQ(index.byWindowClass(QStringLiteral("nothing"), QStringLiteral("Nothing")), nullptr);
}

TEST(X11ThemeIcons, FindTheNearestSizeAndNeverLeaveTheirFolders)
{
    QTemporaryDir data;
    // Three sizes of one icon, laid out as a hicolor theme, so the side of the result tells which
    // file was loaded.
    for (int side : {16, 32, 48}) {
        QImage image(side, side, QImage::Format_ARGB32);
        image.fill(Qt::red);
        QDir().mkpath(data.filePath(QStringLiteral("icons/hicolor/%1x%1/apps").arg(side)));
        ASSERT_TRUE(image.save(data.filePath(QStringLiteral("icons/hicolor/%1x%1/apps/thing.png").arg(side))));
    }
    QImage pixmap(20, 20, QImage::Format_ARGB32);
    pixmap.fill(Qt::blue);
    QDir().mkpath(data.filePath(QStringLiteral("pixmaps")));
    ASSERT_TRUE(pixmap.save(data.filePath(QStringLiteral("pixmaps/plain.png"))));
    // Lies in the data folder but outside both icons and pixmaps, so a plain icon name should not
    // lead to it.
    ASSERT_TRUE(pixmap.save(data.filePath(QStringLiteral("secret.png"))));

    const QStringList dirs{data.path()};
    // A missing icon becomes a null image through value_or, so the size comparison fails cleanly
    // instead of reading an empty optional.
    EXPECT_EQ(loadThemeIcon(dirs, QStringLiteral("thing"), 32).value_or(QImage()).size(), QSize(32, 32));
    // 48 is 4 away from 44 and 32 is 12 away, so the larger file is taken.
    EXPECT_EQ(loadThemeIcon(dirs, QStringLiteral("thing"), 44).value_or(QImage()).size(), QSize(48, 48));
    // Not part of the theme, so it comes from pixmaps, and it keeps its own 20 by 20 size rather
    // than being scaled to 32.
    EXPECT_EQ(loadThemeIcon(dirs, QStringLiteral("plain"), 32).value_or(QImage()).size(), QSize(20, 20));
    // An absolute path is accepted as the icon's location, even outside the icon folders.
    EXPECT_EQ(loadThemeIcon(dirs, data.filePath(QStringLiteral("secret.png")), 32).value_or(QImage()).size(),
              QSize(20, 20));
    // Relative names get no such freedom: one that climbs with dots gives nothing, just like an
    // unknown or empty name.
    EXPECT_EQ(loadThemeIcon(dirs, QStringLiteral("../../secret"), 32), std::nullopt);
    EXPECT_EQ(loadThemeIcon(dirs, QStringLiteral(".."), 32), std::nullopt);
    EXPECT_EQ(loadThemeIcon(dirs, QStringLiteral("missing"), 32), std::nullopt);
    EXPECT_EQ(loadThemeIcon(dirs, QString(), 32), std::nullopt);
}
