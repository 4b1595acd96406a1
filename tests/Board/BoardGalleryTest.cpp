/*
 * Renders a filled sample board to PNG files, once in each language. buildBoard() prepares the
 * data, the screen and the windows, a test then brings the screen into the state it wants, and
 * save() writes the picture. Only a few conditions on that state are checked; the pictures
 * themselves are not compared with anything.
 */
#include "Board/AddGoalSheet.h"
#include "Board/BoardView.h"
#include "Board/PermissionBanner.h"
#include "support/BoardScreenFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>

namespace tamso::test {
namespace {

// `<build folder>/gallery`: the test executables live in `<build>/tests`.
QString galleryDirectory()
{
    QDir dir(QCoreApplication::applicationDirPath());
    dir.cdUp();
    // mkpath() also succeeds when the folder is already there. A failure is not checked here and
    // shows up when save() cannot write its image.
    dir.mkpath(QStringLiteral("gallery"));
    return dir.filePath(QStringLiteral("gallery"));
}

class BoardGallery : public BoardScreenFixture, public ::testing::WithParamInterface<AppLanguage> {
protected:
    void buildBoard(bool permissionsGranted)
    {
        board = makeSampleBoard(fake, GetParam());
        fake.accessibility.trusted = permissionsGranted;
        createScreen(QSize(1440, 900));
        store->setLanguage(GetParam());
        discoverAll(fake, *store);
        // Windows are discovered before they are assigned, so the store already knows them.
        assignSampleWindows(*store, board);
        // Set once more so that refresh() sees the test's choice, whatever the steps in between
        // left there.
        fake.accessibility.trusted = permissionsGranted;
        store->refresh();
        discoverAll(fake, *store);
        settle();
    }

    QString save(QWidget& widget, const QString& name)
    {
        settle();
        QCoreApplication::processEvents();
        // The language code in the name keeps the two parameter runs from overwriting each other's
        // pictures.
        const QString path = galleryDirectory() + "/" + name + "-" + code(GetParam()) + ".png";
        const QImage image = widget.grab().toImage();
        // GoogleTest's fatal assertions need a void function, so this one, which returns the path,
        // uses the non-fatal kind.
        EXPECT_FALSE(image.isNull());
        EXPECT_TRUE(image.save(path)) << path.toStdString();
        return path;
    }

    SampleBoard board;
};

TEST_P(BoardGallery, WholeBoard)
{
    buildBoard(true);
    store->activateTarget(TargetSelection::goal(board.goals[1].id), false);
    settle();
    ASSERT_FALSE(screen->permissionBanner()->isVisible());
    ASSERT_FALSE(store->previews().isEmpty());
    save(*screen, "board");

    // The window's minimum size.
    screen->resize(900, 620);
    save(*screen, "board-narrow");
    EXPECT_LE(screen->minimumSizeHint().width(), 900);
}

TEST_P(BoardGallery, BannerToastAndAddGoalSheet)
{
    buildBoard(false);
    // The toast is visible only in the picture; the assertion below covers the banner alone.
    store->copyTodo(board.unassigned.first());
    settle();
    ASSERT_TRUE(screen->permissionBanner()->isVisible());
    save(*screen, "board-banner");

    screen->setAddingGoal(true);
    screen->setNewGoalTitle(board.goals[0].title);
    save(*screen->addGoalSheet(), "board-add-goal");
}

INSTANTIATE_TEST_SUITE_P(Board, BoardGallery, ::testing::Values(AppLanguage::chinese, AppLanguage::english),
                         [](const ::testing::TestParamInfo<AppLanguage>& info) {
                             return info.param == AppLanguage::chinese ? std::string("Chinese")
                                                                       : std::string("English");
                         });

} // namespace
} // namespace tamso::test
