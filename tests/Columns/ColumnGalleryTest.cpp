// Pictures of the columns in their representative states, in Chinese and in English, under
// <build>/gallery. They are looked at by people; the test checks only that each was made.

#include "ColumnTestSupport.h"

#include "Columns/GoalColumn.h"
#include "Columns/GoalColumnContent.h"
#include "Columns/GoalRenameSheet.h"
#include "Columns/TextDrag.h"
#include "Columns/TodoListView.h"
#include "Columns/TodoRow.h"
#include "Columns/UnifiedTodoColumn.h"
#include "Model/TodoDragPayload.h"
#include "support/Gallery.h"

#include <QDir>
#include <QMimeData>
#include <QPainter>
#include <gtest/gtest.h>

using namespace tamso;
using namespace tamso::test;

namespace {

constexpr int columnWidth = 360;
// Space on each side of a column for its shadow, which would otherwise be cut off at the picture's
// edge.
constexpr int margin = 24;

bool chinese(AppLanguage language)
{
    return language == AppLanguage::chinese;
}

// Both texts are read as UTF-8, since the Chinese ones do not fit in Latin-1.
QString pick(AppLanguage language, const char* zh, const char* en)
{
    return QString::fromUtf8(chinese(language) ? zh : en);
}

// A page-coloured capture with a darker title bar.
QImage fakePreview(const QColor& page)
{
    QImage image(320, 180, QImage::Format_RGB32);
    image.fill(page);
    // The unnamed painter ends with this statement, so it has let go of the image before the image
    // is returned.
    QPainter(&image).fillRect(0, 0, 320, 20, page.darker(125));
    return image;
}

GoalColumnValue goalColumn(AppLanguage language)
{
    const TamsoCopy copy(language);
    GoalColumnValue v;
    v.title = pick(language, "发布新版本网站与文档", "Ship the new website and its documentation");
    v.subtitle = copy.goalSubtitle();
    v.copy = copy;
    v.accent = color(GoalAccent::green);
    // The ids 900 and 901 stand for the same two goals in allTodos, so the pictures of both kinds
    // of column tell one story.
    v.goalID = uuid(900);
    v.todoCount = 2;
    v.priority = GoalPriority::p0;
    v.isGoalReorderingEnabled = true;
    v.todos = {
        todo(1, pick(language, "写发布说明", "Write the release notes")),
        todo(2,
             pick(language, "和设计组确认首页插图与配色，周五之前定稿",
                  "Agree on the home page artwork and colours with design before Friday"),
             TodoStatus::ing),
        todo(3, pick(language, "预订会议室", "Book the meeting room"), TodoStatus::completed),
    };
    v.moveTargets = {{std::nullopt, copy.unsorted()}, {uuid(901), pick(language, "旅行", "Travel")}};
    v.windowMoveTargets = v.moveTargets;
    v.windows = {window(11, pick(language, "发布说明.md — 编辑器", "release-notes.md — Editor")),
                 window(12, pick(language, "首页设计", "Home page design")), window(13, QStringLiteral("  "))};
    // The third window's title is blank, so its owner is what can tell a reader which window it
    // is. The index relies on the three windows set just above.
    v.windows[2].ownerName = QStringLiteral("Terminal");
    // Only windows 11 and 12 have a picture. Any other id, including the windows that tests add,
    // gets none and shows the card without a preview.
    v.preview = [](quint32 id) -> std::optional<QImage> {
        if (id == 11)
            return fakePreview(QColor(0xF4, 0xF1, 0xE8));
        if (id == 12)
            return fakePreview(QColor(0xDD, 0xEE, 0xFF));
        return std::nullopt;
    };
    v.canShowAllWindows = true;
    // The handlers do nothing, as no picture triggers them, but they are set, unlike in
    // unsortedColumn, which leaves its own empty.
    const auto nothing = [] {};
    v.onChangePriority = [](GoalPriority) {};
    v.onMoveGoal = [](QUuid, QUuid) {};
    v.onRequestAddTodo = nothing;
    v.onCancelAddTodo = nothing;
    v.onAddTerminal = nothing;
    v.onAddChrome = nothing;
    v.onAddExistingWindows = nothing;
    v.onShowAllWindows = nothing;
    v.onRename = [](QString) {};
    v.onDelete = nothing;
    return v;
}

GoalColumnValue unsortedColumn(AppLanguage language)
{
    const TamsoCopy copy(language);
    GoalColumnValue v;
    v.title = copy.unsorted();
    v.subtitle = copy.unsortedSubtitle();
    v.copy = copy;
    v.accent = QColor(0x8E, 0x8E, 0x93);
    v.windows = {window(21, pick(language, "下载", "Downloads")), window(22, pick(language, "音乐", "Music"))};
    v.windows[1].ownerName = pick(language, "音乐播放器", "Music Player");
    return v;
}

QList<UnifiedTodoEntry> allTodos(AppLanguage language)
{
    const TamsoCopy copy(language);
    return {
        {todo(31, pick(language, "回复房东的邮件", "Answer the landlord's email")), std::nullopt, copy.unsorted()},
        {todo(1, pick(language, "写发布说明", "Write the release notes")), uuid(900),
         pick(language, "发布新版本网站与文档", "Ship the new website and its documentation")},
        {todo(2,
              pick(language, "和设计组确认首页插图与配色，周五之前定稿",
                   "Agree on the home page artwork and colours with design before Friday"),
              TodoStatus::ing),
         uuid(900), pick(language, "发布新版本网站与文档", "Ship the new website and its documentation")},
        {todo(32, pick(language, "交电费", "Pay the electricity bill"), TodoStatus::completed), std::nullopt,
         copy.unsorted()},
        {todo(33, pick(language, "订酒店", "Book a hotel")), uuid(901), pick(language, "旅行", "Travel")},
    };
}

// A column on a light stage, wide enough for its shadow.
template <typename Column>
struct Stage {
    // Declared before the column, whose initializer takes its address. As the parent, it also
    // deletes the column.
    QWidget stage;
    Column* column = new Column(&stage);
    Stage() { column->setReduceMotion(true); }
    QString render(const QString& name, AppLanguage language)
    {
        // Measured twice. The first geometry gives the column its width, and settling lets queued
        // layout work run at that width. The height may differ afterwards, so it is asked for
        // again before the stage is fitted round it.
        column->setGeometry(margin, margin, columnWidth, column->heightForWidth(columnWidth));
        settle();
        column->setGeometry(margin, margin, columnWidth, column->heightForWidth(columnWidth));
        stage.resize(columnWidth + 2 * margin, column->height() + 2 * margin);
        return gallery::renderStage(stage, name, language);
    }
};

// Each test below runs once for every gallery language, which GetParam returns.
class ColumnGallery : public ::testing::TestWithParam<AppLanguage> {};

TEST_P(ColumnGallery, GoalColumnWithTodosAndAnOpenAddRow)
{
    const AppLanguage language = GetParam();
    Stage<GoalColumn> s;
    GoalColumnValue v = goalColumn(language);
    v.isSelected = true;
    v.isExpanded = true;
    v.selectedWindowID = 12;
    v.highlightedTodoID = uuid(1);
    s.column->setValue(v);
    v.isAddingTodo = true; // opened by the board after the first showing
    s.column->setValue(v);
    // Comes after the add row has been opened by the second setValue, so there is a row for the
    // draft to appear in.
    s.column->setTodoDraft(pick(language, "准备演示", "Prepare the demo"));
    EXPECT_FALSE(s.render(QStringLiteral("goal-column-adding"), language).isEmpty());
}

TEST_P(ColumnGallery, GoalColumnCollapsedAndEditing)
{
    const AppLanguage language = GetParam();
    Stage<GoalColumn> s;
    s.column->setValue(goalColumn(language));
    s.column->beginEdit(s.column->value().todos.first());
    EXPECT_FALSE(s.render(QStringLiteral("goal-column-collapsed"), language).isEmpty());
}

TEST_P(ColumnGallery, GoalColumnAsDropTarget)
{
    const AppLanguage language = GetParam();
    Stage<GoalColumn> s;
    GoalColumnValue v = goalColumn(language);
    // Emptied so that the drop marking is seen on a column with no rows or cards of its own.
    v.todos.clear();
    v.windows.clear();
    s.column->setValue(v);
    QMimeData data;
    // Neither a leave nor a drop follows, so the column still counts as hovered by the drag when
    // it is rendered. The data is a local of the test and lives until after that.
    dragEnter(s.column->columnContent(), QStringLiteral("42"), data);
    EXPECT_FALSE(s.render(QStringLiteral("goal-column-drop-target"), language).isEmpty());
}

TEST_P(ColumnGallery, GoalColumnWithManyWindows)
{
    const AppLanguage language = GetParam();
    Stage<GoalColumn> s;
    GoalColumnValue v = goalColumn(language);
    v.isSelected = true;
    v.isExpanded = true;
    // Ids 40 to 48, apart from the three windows already there, make twelve in all: enough for the
    // expanded column to need scrolling.
    for (quint32 i = 0; i < 9; ++i)
        v.windows << window(40 + i, pick(language, "窗口", "Window") + QString::number(i + 1));
    s.column->setValue(v);
    EXPECT_FALSE(s.render(QStringLiteral("goal-column-scrolling"), language).isEmpty());
}

TEST_P(ColumnGallery, DraggedGoalPicture)
{
    // A goal far taller than its collapsed card: the drag carries what the card shows.
    const AppLanguage language = GetParam();
    Stage<GoalColumn> s;
    GoalColumnValue v = goalColumn(language);
    for (int i = 0; i < 30; ++i)
        v.todos << todo(100 + i, pick(language, "步骤", "Step ") + QString::number(i + 1));
    s.column->setValue(v);
    // Rendering is also what lays the column out, so it must succeed before the drag picture is
    // taken and compared with the column's size.
    ASSERT_FALSE(s.render(QStringLiteral("goal-column-dragged"), language).isEmpty());
    const QPixmap picture = dragPicture(s.column->columnContent());
    // Compared in device-independent units, because the pixmap may hold several pixels for each
    // point of the widget.
    EXPECT_EQ(picture.deviceIndependentSize().toSize(), s.column->size());
    const QString path =
        QDir(gallery::directory()).filePath(QStringLiteral("goal-column-drag-picture-") + code(language) + ".png");
    EXPECT_TRUE(picture.save(path));
}

TEST_P(ColumnGallery, GoalTitlesInNarrowColumns)
{
    // Four columns on a 1600-pixel screen leave a title some 70 pixels beside the header's actions.
    const AppLanguage language = GetParam();
    QWidget stage;
    // The same five titles are used in both languages. They differ in where a line may break:
    // between words, between Chinese characters, or hardly at all in one very long word.
    const QStringList titles{QStringLiteral("Quarterly report"), QString::fromUtf8("Café & 東京 trip"),
                             QStringLiteral("Prepare Friday's proposal"), QString::fromUtf8("发布新版本网站与文档"),
                             QStringLiteral("Supercalifragilisticexpialidocious plans")};
    constexpr int width = 333;
    int x = margin;
    for (const QString& title : titles) {
        auto* column = new GoalColumn(&stage);
        column->setReduceMotion(true);
        GoalColumnValue v = goalColumn(language);
        v.title = title;
        v.todos.clear();
        v.windows.clear();
        column->setValue(v);
        column->setGeometry(x, margin, width, 140);
        x += width + 22;
    }
    // After five columns x is 24 + 5 * 355 = 1799. Taking off the last gap of 22 and adding the
    // right margin of 24 gives a stage 1801 wide.
    stage.resize(x - 22 + margin, 140 + 2 * margin);
    EXPECT_FALSE(gallery::renderStage(stage, QStringLiteral("goal-titles-narrow"), language).isEmpty());
}

TEST_P(ColumnGallery, UnsortedColumn)
{
    const AppLanguage language = GetParam();
    Stage<GoalColumn> s;
    s.column->setValue(unsortedColumn(language));
    EXPECT_FALSE(s.render(QStringLiteral("unsorted-column"), language).isEmpty());
}

TEST_P(ColumnGallery, AllTodosEmpty)
{
    const AppLanguage language = GetParam();
    Stage<UnifiedTodoColumn> s;
    UnifiedTodoColumnValue v;
    v.copy = TamsoCopy(language);
    s.column->setValue(v);
    EXPECT_FALSE(s.render(QStringLiteral("all-todos-empty"), language).isEmpty());
}

TEST_P(ColumnGallery, AllTodosFull)
{
    const AppLanguage language = GetParam();
    Stage<UnifiedTodoColumn> s;
    UnifiedTodoColumnValue v;
    v.copy = TamsoCopy(language);
    v.entries = allTodos(language);
    v.isSelected = true;
    v.isExpanded = true;
    s.column->setValue(v);
    // Edits the last entry while the drag below hovers another row, so one picture shows both
    // states.
    s.column->beginEdit(uuid(33));
    QMimeData data;
    dragEnter(s.column->todoList()->row(uuid(1)), TodoDragPayload{std::nullopt, uuid(31)}.encodedValue(), data);
    EXPECT_FALSE(s.render(QStringLiteral("all-todos-full"), language).isEmpty());
}

TEST_P(ColumnGallery, RenameSheet)
{
    const AppLanguage language = GetParam();
    Stage<GoalColumn> s;
    s.column->setValue(goalColumn(language));
    // The rename is begun on a stage that is already shown, and the event loop then runs before
    // the sheet is fetched.
    s.stage.show();
    s.column->beginRename();
    settle();
    GoalRenameSheet* sheet = s.column->renameSheet();
    // Fatal, since the sheet is dereferenced for both pictures below.
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(gallery::render(*sheet, QStringLiteral("rename-sheet"), language, 390).isEmpty());
    // Only blanks, to show the sheet with a name that is empty once trimmed. The same sheet is
    // rendered again under another name, so the first picture is kept.
    s.column->setRenameDraft(QStringLiteral("  "));
    EXPECT_FALSE(gallery::render(*sheet, QStringLiteral("rename-sheet-blank"), language, 390).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Languages, ColumnGallery, ::testing::ValuesIn(gallery::languages),
                         [](const ::testing::TestParamInfo<AppLanguage>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so a code such as zh-Hans becomes zh_Hans.
                             return code(info.param).replace(u'-', u'_').toStdString();
                         });

} // namespace
