/*
 * Fills a fake platform with windows, preview images and stored goals, so that a board can be
 * shown with lifelike or with very many entries. The two makers put windows and saved data into
 * the fake and return a SampleBoard, which also lists the goal each assigned window should get.
 * That list is not applied by the makers, since assigning goes through a WindowStore. With a store
 * on the same fake, discoverAll first lets it find windows and previews, and assignSampleWindows
 * then carries out the list.
 */
#include "BoardSamples.h"

#include "Model/StoredForm.h"

#include <QPainter>

namespace tamso::test {

void addSampleWindow(FakePlatform& fake, const SampleWindow& window)
{
    fake.windowServer.addWindow(
        FakeWindowServer::entry(window.number, window.pid, window.owner, window.title, QRectF(40, 40, 960, 600)),
        window.onScreen);
    // Several windows may share one process, as in the large board, so the application is added
    // only with its first window.
    if (!fake.workspace.applications.contains(window.pid))
        fake.workspace.addApplication(window.pid);
    // Without a tint no image is stored, and the window stays without a preview. discoverAll
    // counts these images to know when it is done.
    if (window.previewTint)
        fake.windowServer.images.insert(window.number, samplePreview(*window.previewTint));
}

// The picture depends only on tint and size, so it is the same on each run. The width should be
// above 240, because the line lengths are taken modulo width - 240.
QImage samplePreview(const QColor& tint, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(250, 250, 250));
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, size.width(), 28), tint.darker(130));
    for (int i = 0; i < 3; ++i)
        painter.fillRect(QRect(12 + i * 18, 9, 10, 10), QColor(255, 255, 255, 150));
    painter.fillRect(QRect(0, 28, 90, size.height() - 28), tint.lighter(170));
    for (int line = 0; line < 12; ++line) {
        const int width = 120 + (line * 53) % (size.width() - 240);
        painter.fillRect(QRect(110, 44 + line * 20, width, 8), line % 4 == 0 ? tint : QColor(180, 180, 186));
    }
    return image;
}

TodoItem sampleTodo(const QString& title, qint64 order, TodoStatus status)
{
    TodoItem todo;
    todo.id = QUuid::createUuid();
    todo.title = title;
    todo.status = status;
    todo.order = order;
    if (status == TodoStatus::completed)
        todo.completedAt = QDateTime(QDate(2026, 1, 1), QTime(8, 0), Qt::UTC);
    return todo;
}

Goal sampleGoal(const QString& title, GoalAccent accent, GoalPriority priority, QList<TodoItem> todos)
{
    Goal goal;
    goal.id = QUuid::createUuid();
    goal.title = title;
    goal.accent = accent;
    goal.priority = priority;
    goal.todos = std::move(todos);
    return goal;
}

// Writes the encoded form under the store's own keys, as if saved by an earlier run. Whatever was
// under these two keys is replaced.
void storeSampleBoard(FakeDefaultsStore& defaults, const QList<Goal>& goals, const QList<TodoItem>& unassigned)
{
    defaults.values[WindowStore::goalsKey] = encodeGoals(goals);
    defaults.values[WindowStore::unassignedTodosKey] = encodeTodos(unassigned);
}

// Steps the fake's executor and scheduler by hand until the previews are in. The executor runs
// before the posted calls, so results that its work posts are delivered in the same pass.
void discoverAll(FakePlatform& fake, WindowStore& store)
{
    store.refresh();
    fake.executor.runAll();
    fake.scheduler.runPosted();
    // Captures go round-robin in batches; enough rounds reach every window.
    for (int round = 0; round < 64; ++round) {
        // Moves the clock before asking, so that each round requests previews at a later time than
        // the one before.
        fake.scheduler.advance(1.0);
        store.refreshPreviews(fake.scheduler.now());
        fake.executor.runAll();
        fake.scheduler.runPosted();
        // Compares with the number of images, not of windows, because a window without an image
        // never gets a preview. If some preview never arrives, the loop ends after 64 rounds
        // without an error.
        if (store.previews().size() >= fake.windowServer.images.size())
            break;
    }
}

namespace {
struct Texts {
    QStringList goals;
    QList<QStringList> todos;
    QStringList unassigned;
    QStringList windowTitles;
};

Texts sampleTexts(AppLanguage language)
{
    if (language == AppLanguage::chinese)
        return {{QStringLiteral("准备周五的提案"), QStringLiteral("修复登录页面的崩溃问题"),
                 QStringLiteral("整理季度报告"), QStringLiteral("学习日语")},
                {{QStringLiteral("写大纲"), QStringLiteral("收集客户反馈"), QStringLiteral("做幻灯片")},
                 {QStringLiteral("复现崩溃"), QStringLiteral("写回归测试")},
                 {QStringLiteral("汇总销售数据"), QStringLiteral("画图表"), QStringLiteral("发给经理审阅")},
                 {QStringLiteral("背五十个单词")}},
                {QStringLiteral("给房东打电话"), QStringLiteral("预约牙医")},
                {QStringLiteral("提案.key — 演示"), QStringLiteral("终端 — zsh"), QStringLiteral("登录崩溃 #4821"),
                 QStringLiteral("季度报告.xlsx"), QStringLiteral("收件箱 (12)"), QStringLiteral("音乐"),
                 QStringLiteral("日语词典")}};
    return {{QStringLiteral("Prepare Friday's proposal"), QStringLiteral("Fix the login page crash"),
             QStringLiteral("Quarterly report"), QStringLiteral("Learn Japanese")},
            {{QStringLiteral("Write the outline"), QStringLiteral("Collect customer feedback"),
              QStringLiteral("Make the slides")},
             {QStringLiteral("Reproduce the crash"), QStringLiteral("Write a regression test")},
             {QStringLiteral("Sum up the sales figures"), QStringLiteral("Draw the charts"),
              QStringLiteral("Send to the manager for review")},
             {QStringLiteral("Learn fifty words")}},
            {QStringLiteral("Call the landlord"), QStringLiteral("Book the dentist")},
            {QStringLiteral("Proposal.key — Slides"), QStringLiteral("Terminal — zsh"),
             QStringLiteral("Login crash #4821"), QStringLiteral("Quarterly report.xlsx"), QStringLiteral("Inbox (12)"),
             QStringLiteral("Music"), QStringLiteral("Japanese dictionary")}};
}
} // namespace

SampleBoard makeSampleBoard(FakePlatform& fake, AppLanguage language)
{
    const Texts texts = sampleTexts(language);
    const GoalAccent accents[] = {GoalAccent::blue, GoalAccent::orange, GoalAccent::green, GoalAccent::purple};
    const GoalPriority priorities[] = {GoalPriority::p0, GoalPriority::p1, GoalPriority::p2, GoalPriority::p3};
    SampleBoard board;
    qint64 order = 0;
    for (qsizetype g = 0; g < texts.goals.size(); ++g) {
        QList<TodoItem> todos;
        for (qsizetype t = 0; t < texts.todos[g].size(); ++t) {
            const TodoStatus status = t == 0 && g == 0 ? TodoStatus::completed
                : t == 1                               ? TodoStatus::ing
                                                       : TodoStatus::todo;
            todos.append(sampleTodo(texts.todos[g][t], order++, status));
        }
        board.goals.append(sampleGoal(texts.goals[g], accents[g % 4], priorities[g % 4], todos));
    }
    for (const QString& title : texts.unassigned)
        board.unassigned.append(sampleTodo(title, order++));

    const QStringList owners = {QStringLiteral("Keynote"),     QStringLiteral("Terminal"),    QStringLiteral("Firefox"),
                                QStringLiteral("LibreOffice"), QStringLiteral("Thunderbird"), QStringLiteral("Music"),
                                QStringLiteral("Dictionary")};
    const QColor tints[] = {QColor(0x00, 0x7A, 0xFF), QColor(0x33, 0x33, 0x33), QColor(0xFF, 0x95, 0x00),
                            QColor(0x28, 0xCD, 0x41), QColor(0xAF, 0x52, 0xDE), QColor(0xFF, 0x2D, 0x55),
                            QColor(0x8E, 0x8E, 0x93)};
    // Gives the goal's index for each window, with -1 for none. This and owners are read without a
    // modulo, so another window title needs an entry in both.
    const int goalOfWindow[] = {0, 1, 1, 2, -1, -1, 3};
    for (qsizetype w = 0; w < texts.windowTitles.size(); ++w) {
        const quint32 number = quint32(1001 + w);
        // The music player has no preview, so its card shows the placeholder.
        const std::optional<QColor> tint = w == 5 ? std::nullopt : std::optional<QColor>(tints[w % 7]);
        // Numbers run from 1001 and processes from 200, one process per window, so each sample
        // window has its own application.
        addSampleWindow(fake, {number, qint32(200 + w), owners[w], texts.windowTitles[w], tint, true});
        if (goalOfWindow[w] >= 0)
            board.assignments.append({number, goalOfWindow[w]});
    }
    storeSampleBoard(fake.defaults, board.goals, board.unassigned);
    return board;
}

void assignSampleWindows(WindowStore& store, const SampleBoard& board)
{
    // The second part of a pair is an index into board.goals, not an id. The ids match only if the
    // store loaded the goals of this same board.
    for (const auto& [number, goal] : board.assignments)
        store.assign(number, board.goals[goal].id);
}

SampleBoard makeLargeBoard(FakePlatform& fake, int goalCount, int todosPerGoal, int unassignedCount, int windowCount)
{
    SampleBoard board;
    qint64 order = 0;
    const GoalAccent accents[] = {GoalAccent::blue, GoalAccent::green, GoalAccent::orange, GoalAccent::purple,
                                  GoalAccent::pink};
    for (int g = 0; g < goalCount; ++g) {
        QList<TodoItem> todos;
        // Multiples of 7 are completed and the other multiples of 5 in progress. The test for 7
        // comes first, so step 35 is completed; step 0 is too.
        for (int t = 0; t < todosPerGoal; ++t)
            todos.append(sampleTodo(QStringLiteral("Goal %1 step %2").arg(g).arg(t), order++,
                                    t % 7 == 0       ? TodoStatus::completed
                                        : t % 5 == 0 ? TodoStatus::ing
                                                     : TodoStatus::todo));
        board.goals.append(
            sampleGoal(QStringLiteral("Goal number %1").arg(g), accents[g % 5], GoalPriority(g % 4), todos));
    }
    for (int u = 0; u < unassignedCount; ++u)
        board.unassigned.append(sampleTodo(QStringLiteral("Loose end %1").arg(u), order++));
    for (int w = 0; w < windowCount; ++w) {
        const quint32 number = quint32(5000 + w);
        // Forty applications share the windows, so windows 0 and 40 both belong to process 300.
        // The hue moves by 37 degrees, which shares no factor with 360, so it repeats only after
        // 360 windows.
        addSampleWindow(fake,
                        {number, qint32(300 + w % 40), QStringLiteral("App %1").arg(w % 40),
                         QStringLiteral("Window %1").arg(w), QColor::fromHsv((w * 37) % 360, 160, 220), true});
        // Every second window gets a goal, in turn: with three goals, windows 0, 2, 4 and 6 go to
        // goals 0, 1, 2 and 0. Without goals the check prevents a modulo by zero and all windows
        // stay unsorted.
        if (w % 2 == 0 && goalCount > 0)
            board.assignments.append({number, (w / 2) % goalCount});
    }
    storeSampleBoard(fake.defaults, board.goals, board.unassigned);
    return board;
}

} // namespace tamso::test
