// Tamso on an Xvfb display with openbox and real xterms, driven only by real input (XTest
// through xdotool): the shell with the production X11 platform runs in this process, so the
// test can read the board while the X server delivers every click, drag and key.

#include "support/X11TestSupport.h"

#include "App/TamsoApp.h"
#include "App/X11Shell.h"
#include "Board/AddGoalSheet.h"
#include "Board/BoardButton.h"
#include "Board/BoardHeader.h"
#include "Board/BoardView.h"
#include "Board/ContentView.h"
#include "Columns/GoalColumn.h"
#include "Columns/WindowCard.h"
#include "Store/WindowStore.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <unistd.h>

namespace tamso::testing {
namespace {

QString screenshotDirectory()
{
    return QStringLiteral(TAMSO_SCREENSHOT_DIR);
}

// Tamso as the program runs it, on the test display and the isolated home.
struct RunningTamso {
    explicit RunningTamso(const QString& display)
        : shell(display.toLocal8Bit())
        , app(
              shell.platform(),
              [platform = shell.platform()](WindowStore& store) { return new ContentView(store, platform, true); },
              [this](QWidget* window) { shell.activate(window); })
    {
        app.start();
    }
    ContentView* content() const { return app.window()->findChild<ContentView*>(); }
    WindowStore& store() { return app.store(); }

    X11Shell shell;
    TamsoApp app;
};

class EndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString reason = XServer::skipReason();
        if (!reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
        server = XServer::shared();
        ASSERT_NE(server, nullptr) << XServer::sharedError().toStdString();
        QDir().mkpath(screenshotDirectory());
    }
    void TearDown() override
    {
        tamso.reset();
        for (pid_t pid : clients)
            server->stop(pid);
    }

    XServer::Client xterm(const QString& title)
    {
        auto client = server->startXterm(title);
        EXPECT_TRUE(client) << "xterm " << title.toStdString() << " did not appear";
        if (!client)
            return {};
        clients.push_back(client->pid);
        return *client;
    }

    void startTamso()
    {
        tamso = std::make_unique<RunningTamso>(server->display());
        ASSERT_TRUE(waitUntil([&] {
            return tamso->app.window()->isVisible() && server->activeWindow() == tamso->app.window()->winId();
        })) << "Tamso's window did not come up active";
        // The first show fills the available area, frame included, once the window manager has
        // framed the window; clicks aim at where things are after that.
        QWidget* window = tamso->app.window();
        EXPECT_TRUE(waitUntil([&] { return window->frameGeometry() == window->screen()->availableGeometry(); }))
            << "the frame does not fill the available area";
        QTest::qWait(100);
    }

    quint32 tamsoWindow() const { return quint32(tamso->app.window()->winId()); }

    // Real input through the X server.
    void xdotool(const QStringList& arguments)
    {
        ASSERT_TRUE(server->run(QStringLiteral("xdotool"), arguments)) << arguments.join(' ').toStdString();
    }
    void key(const QString& keys)
    {
        xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60"), keys});
    }
    void click(QWidget* widget)
    {
        const QPoint at = widget->mapToGlobal(widget->rect().center());
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()),
                 QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")});
    }
    void drag(QWidget* from, QWidget* to)
    {
        const QPoint start = from->mapToGlobal(from->rect().center());
        // Below the goal's todos, where its window area takes drops.
        const QPoint end = to->mapToGlobal(QPoint(to->width() / 2, to->height() * 2 / 3));
        QStringList steps{QStringLiteral("mousemove"), QStringLiteral("--sync"),    QString::number(start.x()),
                          QString::number(start.y()),  QStringLiteral("mousedown"), QStringLiteral("1")};
        for (int i = 1; i <= 8; ++i) {
            const QPoint p = start + (end - start) * i / 8;
            steps << QStringLiteral("sleep") << QStringLiteral("0.08") << QStringLiteral("mousemove")
                  << QString::number(p.x()) << QString::number(p.y());
        }
        steps << QStringLiteral("sleep") << QStringLiteral("0.3") << QStringLiteral("mouseup") << QStringLiteral("1");
        xdotool(steps);
    }

    // The board, with any sheet or menu drawn where it stands over it (each is a window of its own).
    void screenshot(const QString& name)
    {
        QCoreApplication::processEvents();
        QWidget* main = tamso->app.window();
        QPixmap shot = main->grab();
        QPainter painter(&shot);
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top != main && top->isVisible() && (qobject_cast<QDialog*>(top) || qobject_cast<QMenu*>(top)))
                painter.drawPixmap(top->geometry().topLeft() - main->geometry().topLeft(), top->grab());
        }
        painter.end();
        const QString path = QDir(screenshotDirectory()).filePath(name + QStringLiteral(".png"));
        EXPECT_TRUE(shot.save(path)) << path.toStdString();
    }

    WindowCard* cardOf(QWidget* column, qint32 pid) const
    {
        for (WindowCard* card : column->findChildren<WindowCard*>()) {
            if (card->value().window.processIdentifier == pid && card->isVisible())
                return card;
        }
        return nullptr;
    }

    std::optional<QUuid> goalNamed(const QString& title)
    {
        for (const Goal& goal : tamso->store().goals()) {
            if (goal.title == title)
                return goal.id;
        }
        return std::nullopt;
    }

    bool goalHolds(const QUuid& goalID, qint32 pid)
    {
        const QList<WindowItem> windows = tamso->store().windows(goalID);
        return std::any_of(windows.begin(), windows.end(),
                           [pid](const WindowItem& window) { return window.processIdentifier == pid; });
    }

    XServer* server = nullptr;
    std::vector<pid_t> clients;
    std::unique_ptr<RunningTamso> tamso;
};

TEST_F(EndToEndTest, TheBoardDrivenByRealInput)
{
    const XServer::Client alpha = xterm(QStringLiteral("alpha"));
    const XServer::Client beta = xterm(QStringLiteral("beta"));
    startTamso();
    ContentView* content = tamso->content();
    ASSERT_NE(content, nullptr);

    // The xterms are listed in Unsorted.
    GoalColumn* unsorted = content->board()->unsortedColumn();
    ASSERT_TRUE(waitUntil([&] { return cardOf(unsorted, alpha.pid) && cardOf(unsorted, beta.pid); }))
        << "the xterms are not on the board";
    screenshot(QStringLiteral("01-unsorted"));

    // A goal through the sheet, by typing.
    click(content->header()->newGoalButton());
    ASSERT_TRUE(waitUntil([&] {
        return content->addGoalSheet() && content->addGoalSheet()->isVisible()
            && QApplication::focusWidget() == content->addGoalSheet()->field();
    })) << "the add-goal sheet's field did not take the focus";
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral("Ship release")});
    ASSERT_TRUE(waitUntil([&] { return content->addGoalSheet()->field()->text() == QStringLiteral("Ship release"); }));
    screenshot(QStringLiteral("02-add-goal-sheet"));
    key(QStringLiteral("Return"));
    ASSERT_TRUE(waitUntil([&] { return goalNamed(QStringLiteral("Ship release")).has_value(); }))
        << "the goal was not created";
    const QUuid goalID = *goalNamed(QStringLiteral("Ship release"));
    ASSERT_TRUE(waitUntil([&] { return !content->addGoalSheet() || !content->addGoalSheet()->isVisible(); }));

    // A todo: Return on the selected goal opens its add-todo field.
    ASSERT_TRUE(waitUntil([&] { return content->board()->goalColumn(goalID) != nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return tamso->store().boardNavigation().target == TargetSelection::goal(goalID); }))
        << "the new goal is not selected";
    key(QStringLiteral("Return"));
    ASSERT_TRUE(waitUntil([&] { return tamso->store().todoEditorGoalID() == goalID; }));
    // The field takes the focus a turn later; keys typed before that would go elsewhere.
    ASSERT_TRUE(waitUntil([&] {
        auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        return field && content->board()->goalColumn(goalID)->isAncestorOf(field);
    })) << "the add-todo field did not take the focus";
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral("Write notes")});
    key(QStringLiteral("Return"));
    auto todoTitles = [&] {
        QStringList titles;
        for (const Goal& goal : tamso->store().goals()) {
            if (goal.id == goalID) {
                for (const TodoItem& todo : goal.todos)
                    titles << todo.title;
            }
        }
        return titles;
    };
    ASSERT_TRUE(waitUntil([&] { return todoTitles() == QStringList{QStringLiteral("Write notes")}; }))
        << "todos: " << todoTitles().join(", ").toStdString();
    screenshot(QStringLiteral("03-goal-with-todo"));

    // The alpha card dragged onto the goal with real pointer events.
    WindowCard* alphaCard = cardOf(unsorted, alpha.pid);
    ASSERT_NE(alphaCard, nullptr);
    drag(alphaCard, content->board()->goalColumn(goalID));
    ASSERT_TRUE(waitUntil([&] { return goalHolds(goalID, alpha.pid); })) << "the drop did not assign the window";
    ASSERT_TRUE(waitUntil([&] { return cardOf(content->board()->goalColumn(goalID), alpha.pid) != nullptr; }));
    screenshot(QStringLiteral("04-window-in-goal"));

    // Space and the arrows raise the chosen xterm: Unsorted's only window is beta.
    key(QStringLiteral("Escape"));
    const auto selectUnsorted = [&] {
        for (int i = 0; i < 4 && tamso->store().boardNavigation().target != TargetSelection::unassigned(); ++i)
            key(QStringLiteral("Left"));
        return tamso->store().boardNavigation().target == TargetSelection::unassigned();
    };
    ASSERT_TRUE(selectUnsorted()) << "the arrows did not reach Unsorted";
    key(QStringLiteral("space"));
    ASSERT_TRUE(waitUntil([&] { return tamso->store().boardNavigation().layer == BoardNavigationLayer::windows; }));
    screenshot(QStringLiteral("05-unsorted-window-selected"));
    key(QStringLiteral("space"));
    EXPECT_TRUE(waitUntil([&] { return server->activeWindow() == beta.window; })) << "Space did not raise beta";

    // A double Super tap while the xterm is active brings Tamso forward.
    xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("120"), QStringLiteral("super"),
             QStringLiteral("super")});
    EXPECT_TRUE(waitUntil([&] { return server->activeWindow() == tamsoWindow(); })) << "the summon did not work";
    screenshot(QStringLiteral("06-summoned"));

    // The goal's window, reached with Escape, the arrows and Space.
    key(QStringLiteral("Escape"));
    for (int i = 0; i < 6 && tamso->store().boardNavigation().target != TargetSelection::goal(goalID); ++i)
        key(QStringLiteral("Right"));
    ASSERT_EQ(tamso->store().boardNavigation().target, TargetSelection::goal(goalID));
    key(QStringLiteral("space"));
    key(QStringLiteral("space"));
    EXPECT_TRUE(waitUntil([&] { return server->activeWindow() == alpha.window; })) << "Space did not raise alpha";

    // A menu opened with the keyboard gets its keys: the Menu key on beta's card (Unsorted's
    // windows), then Down to the goal and Return move beta there; the board stays where it was.
    xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("120"), QStringLiteral("super"),
             QStringLiteral("super")});
    ASSERT_TRUE(waitUntil([&] { return server->activeWindow() == tamsoWindow(); })) << "the summon did not work";
    key(QStringLiteral("Escape"));
    ASSERT_TRUE(selectUnsorted());
    key(QStringLiteral("space"));
    ASSERT_TRUE(waitUntil([&] { return tamso->store().boardNavigation().layer == BoardNavigationLayer::windows; }));
    const BoardNavigationState beforeMenu = tamso->store().boardNavigation();
    key(QStringLiteral("Menu"));
    ASSERT_TRUE(waitUntil([&] {
        QWidget* popup = QApplication::activePopupWidget();
        return popup && popup->objectName() == QStringLiteral("windowCardMenu") && popup->isVisible();
    })) << "the Menu key opened no menu";
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    screenshot(QStringLiteral("08-card-menu-from-the-keyboard"));
    // Unsorted (where beta is), then the goal.
    key(QStringLiteral("Down"));
    key(QStringLiteral("Down"));
    ASSERT_TRUE(waitUntil([&] {
        return menu->activeAction()
            && menu->activeAction()->objectName() == goalID.toString(QUuid::WithoutBraces).toUpper();
    })) << "the arrows did not move in the menu: "
        << (menu->activeAction() ? menu->activeAction()->text().toStdString() : std::string("no item"));
    EXPECT_EQ(tamso->store().boardNavigation(), beforeMenu) << "the board moved behind the menu";
    key(QStringLiteral("Return"));
    EXPECT_TRUE(waitUntil([&] { return goalHolds(goalID, beta.pid); })) << "Return did not choose the item";
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_NE(tamso->store().todoEditorGoalID(), goalID) << "Return went to the board as well";

    // After a restart the goal, its todo and the assignment are back.
    tamso.reset();
    startTamso();
    content = tamso->content();
    ASSERT_TRUE(goalNamed(QStringLiteral("Ship release")).has_value()) << "the goal did not survive the restart";
    EXPECT_EQ(todoTitles(), QStringList{QStringLiteral("Write notes")});
    EXPECT_TRUE(waitUntil([&] { return goalHolds(goalID, alpha.pid); })) << "the assignment did not survive";
    EXPECT_TRUE(waitUntil([&] {
        GoalColumn* column = content->board()->goalColumn(goalID);
        return column && cardOf(column, alpha.pid);
    }));
    screenshot(QStringLiteral("07-after-restart"));
}

TEST_F(EndToEndTest, TheLastGoalOfFortyIsReachedWithTheKeyboard)
{
    startTamso();
    ContentView* content = tamso->content();
    ASSERT_NE(content, nullptr);
    // The smallest window the board allows, where the board outgrows it soonest.
    QWidget* window = tamso->app.window();
    window->resize(MainWindow::minimumContentSize);
    ASSERT_TRUE(waitUntil([&] { return window->size() == MainWindow::minimumContentSize; }));
    for (int i = 1; i <= 40; ++i)
        tamso->store().createGoal(QStringLiteral("Goal %1").arg(i, 2, 10, QLatin1Char('0')));
    const QUuid last = *goalNamed(QStringLiteral("Goal 40"));
    ASSERT_TRUE(waitUntil([&] { return content->board()->goalColumn(last) != nullptr; }));

    // Down a row at a time from the top, then along the last row.
    key(QStringLiteral("Escape"));
    tamso->store().clearTargetSelection();
    for (int i = 0; i < 30 && tamso->store().boardNavigation().target != TargetSelection::goal(last); ++i)
        key(tamso->store().boardNavigation().target.kind == TargetSelection::Kind::none ? QStringLiteral("Right")
                                                                                        : QStringLiteral("Down"));
    for (int i = 0; i < 8 && tamso->store().boardNavigation().target != TargetSelection::goal(last); ++i)
        key(QStringLiteral("Right"));
    ASSERT_EQ(tamso->store().boardNavigation().target, TargetSelection::goal(last)) << "the keys did not reach it";

    // Its column is scrolled into the part of the board the user sees: inside the window.
    const auto visibleHeader = [&] {
        GoalColumn* column = content->board()->goalColumn(last);
        if (!column || !column->isVisible())
            return false;
        const QRect header(column->mapTo(window, QPoint(0, 0)), QSize(column->width(), std::min(column->height(), 40)));
        return window->rect().contains(header);
    };
    EXPECT_TRUE(waitUntil(visibleHeader, 5000)) << "the last goal stays out of view";
    EXPECT_LE(content->height(), window->height()) << "the board screen is taller than its window";
    screenshot(QStringLiteral("09-last-of-forty-goals"));
}

} // namespace
} // namespace tamso::testing

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QTemporaryDir home;
    tamso::testing::useIsolatedHome(home);

    // The display comes before the application, which runs on it as Tamso does.
    tamso::testing::XServer* server =
        tamso::testing::XServer::skipReason().isEmpty() ? tamso::testing::XServer::shared() : nullptr;
    if (server) {
        qputenv("DISPLAY", server->display().toLocal8Bit());
        qputenv("QT_QPA_PLATFORM", "xcb");
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const int result = RUN_ALL_TESTS();
    // The display went with the last test; leave before the application notices.
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(result);
}
