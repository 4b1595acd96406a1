/*
 * Draws the board in several states and saves each as a PNG, once per language. A test fills the
 * fake platform before createScreen builds the store and screen on it, changes the store, settles,
 * and hands a widget to save(). The assertions before a picture make sure it shows the state it is
 * named for.
 */
#include "Board/AddGoalSheet.h"
#include "Board/BoardView.h"
#include "Board/PermissionBanner.h"
#include "support/BoardScreenFixture.h"
#include "support/GalleryDirectory.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

namespace tamso::test {
namespace {

class BoardGallery : public BoardScreenFixture, public ::testing::WithParamInterface<AppLanguage> {
protected:
    void buildBoard(bool permissionsGranted)
    {
        board = makeSampleBoard(fake, GetParam());
        fake.accessibility.trusted = permissionsGranted;
        createScreen(QSize(1440, 900));
        store->setLanguage(GetParam());
        discoverAll(fake, *store);
        // The windows must have been discovered before they can be put into goals, so this follows
        // discoverAll.
        assignSampleWindows(*store, board);
        fake.accessibility.trusted = permissionsGranted;
        store->refresh();
        discoverAll(fake, *store);
        settle();
    }

    QString save(QWidget& widget, const QString& name)
    {
        // The application icons are looked up in the background, as the running board does.
        fake.executor.runAll();
        // The order matters: the finished look-ups have to reach the cards before the grab, or the
        // picture would lack the icons.
        settle();
        QCoreApplication::processEvents();
        // The language code in the name keeps the two runs of a test from overwriting each other's
        // pictures.
        const QString path = gallery::directory() + "/" + name + "-" + code(GetParam()) + ".png";
        const QImage image = widget.grab().toImage();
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
    // The hint is checked too: a layout needing more than 900 could not be shown whole in the
    // narrowest window.
    EXPECT_LE(screen->minimumSizeHint().width(), 900);
}

TEST_P(BoardGallery, BannerToastAndAddGoalSheet)
{
    buildBoard(false);
    store->copyTodo(board.unassigned.first());
    settle();
    ASSERT_TRUE(screen->permissionBanner()->isVisible());
    save(*screen, "board-banner");

    screen->setAddingGoal(true);
    screen->setNewGoalTitle(board.goals[0].title);
    save(*screen->addGoalSheet(), "board-add-goal");
}

TEST_P(BoardGallery, ManyGoalsScrolledToTheEnd)
{
    makeLargeBoard(fake, 40, 3, 2, 0);
    createScreen(QSize(900, 620));
    store->setLanguage(GetParam());
    settle();
    // The board's last row and the rail's last chips, in a window of the minimum size.
    for (QScrollArea* area : {screen->board()->scrollArea(), screen->board()->railScrollArea()})
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    save(*screen, "board-many-goals");
    // The size is unchanged after 40 goals, so the content scrolls and does not push the window
    // larger.
    EXPECT_EQ(screen->size(), QSize(900, 620));
}

INSTANTIATE_TEST_SUITE_P(Board, BoardGallery, ::testing::Values(AppLanguage::chinese, AppLanguage::english),
                         [](const ::testing::TestParamInfo<AppLanguage>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names.
                             return info.param == AppLanguage::chinese ? std::string("Chinese")
                                                                       : std::string("English");
                         });

} // namespace
} // namespace tamso::test
