/*
 * Checks the wording TamsoCopy gives back for a language, using tables of expected strings.
 * allKeys pairs a pointer to a method with its English text, FixedRow adds a column per language,
 * and ValueRow covers texts built from a status, a goal name or a count. The helper text() turns a
 * language and a method pointer into a string, so the tests over allKeys and FixedRow loop without
 * naming methods. allKeys texts are compared exactly in English, while their translations must at
 * least be non-blank, differ between languages and avoid certain words. The tests share constants
 * only, so they can run in any order.
 */
#include "Model/TamsoCopy.h"

#include <gtest/gtest.h>

#include <array>

namespace tamso {
namespace {

using Text = QString (TamsoCopy::*)() const;

// One row of allKeys. The name is there for failure messages, because a pointer to a method can't
// be printed readably; the pointer alone decides which text is read, so the two must be kept in
// step by hand.
struct Key {
    const char* name;
    Text text;
    const char* english;
};

// Every text without a value, with its English wording.
const Key allKeys[] = {
    {"headerTitle", &TamsoCopy::headerTitle, "Put open windows back where the work is"},
    {"summonHint", &TamsoCopy::summonHint, "Press Super twice to bring Tamso forward instantly"},
    {"keyboardHint", &TamsoCopy::keyboardHint, "Arrows Select & Expand · Space Enter / Open · Esc Back"},
    {"searchPlaceholder", &TamsoCopy::searchPlaceholder, "Search windows or apps"},
    {"refreshWindows", &TamsoCopy::refreshWindows, "Refresh windows"},
    {"autoSortHelp", &TamsoCopy::autoSortHelp, "Auto-sort goals by priority and todo count"},
    {"showAllGoalsHelp", &TamsoCopy::showAllGoalsHelp, "Show all goals, including those without unfinished todos"},
    {"hideEmptyGoalsHelp", &TamsoCopy::hideEmptyGoalsHelp, "Hide goals without unfinished todos"},
    {"showAllLabel", &TamsoCopy::showAllLabel, "Show All"},
    {"hideEmptyLabel", &TamsoCopy::hideEmptyLabel, "Hide Empty"},
    {"languageMenu", &TamsoCopy::languageMenu, "Language"},
    {"newGoal", &TamsoCopy::newGoal, "New goal"},
    {"openSystemSettings", &TamsoCopy::openSystemSettings, "Check again"},
    {"screenRecordingNeeded", &TamsoCopy::screenRecordingNeeded,
     "The X server’s Composite extension is needed for live previews"},
    {"screenRecordingDetail", &TamsoCopy::screenRecordingDetail,
     "Once the X server offers it, window cards will show low-resolution live previews."},
    {"accessibilityNeeded", &TamsoCopy::accessibilityNeeded,
     "A window manager that supports EWMH is needed to focus and open windows"},
    {"accessibilityDetail", &TamsoCopy::accessibilityDetail,
     "Once one is running, cards, arrow keys, and Space can switch or open windows."},
    {"unsorted", &TamsoCopy::unsorted, "Unsorted"},
    {"unsortedSubtitle", &TamsoCopy::unsortedSubtitle, "Drag to a goal to start organizing"},
    {"goalSubtitle", &TamsoCopy::goalSubtitle, "Goal"},
    {"addGoal", &TamsoCopy::addGoal, "Add goal"},
    {"createGoalTitle", &TamsoCopy::createGoalTitle, "Create a goal"},
    {"createGoalPrompt", &TamsoCopy::createGoalPrompt, "Describe what you want to accomplish in one sentence."},
    {"createGoalPlaceholder", &TamsoCopy::createGoalPlaceholder, "e.g. Prepare Friday's proposal"},
    {"cancel", &TamsoCopy::cancel, "Cancel"},
    {"create", &TamsoCopy::create, "Create"},
    {"addTodo", &TamsoCopy::addTodo, "Add todo"},
    {"allTodosTitle", &TamsoCopy::allTodosTitle, "All todos"},
    {"allTodosSubtitle", &TamsoCopy::allTodosSubtitle, "A live index across all goals"},
    {"noTodosYet", &TamsoCopy::noTodosYet, "No todos yet"},
    {"todoPlaceholder", &TamsoCopy::todoPlaceholder, "Enter a todo"},
    {"goToTodoInGoal", &TamsoCopy::goToTodoInGoal, "Go to todo in goal"},
    {"deleteTodo", &TamsoCopy::deleteTodo, "Delete todo"},
    {"moveToGoal", &TamsoCopy::moveToGoal, "Move to goal"},
    {"showAllWindowsHelp", &TamsoCopy::showAllWindowsHelp, "Show all windows in this goal"},
    {"allWindows", &TamsoCopy::allWindows, "All"},
    {"moreGoalActions", &TamsoCopy::moreGoalActions, "More goal actions"},
    {"openTerminalInGoal", &TamsoCopy::openTerminalInGoal, "Open a Terminal in this goal"},
    {"openChromeInGoal", &TamsoCopy::openChromeInGoal, "Open Chrome in this goal"},
    {"deleteGoal", &TamsoCopy::deleteGoal, "Delete goal"},
    {"renameGoal", &TamsoCopy::renameGoal, "Rename goal"},
    {"addWindowsToGoal", &TamsoCopy::addWindowsToGoal, "Add windows to this goal"},
    {"renameGoalTitle", &TamsoCopy::renameGoalTitle, "Rename goal"},
    {"goalNamePlaceholder", &TamsoCopy::goalNamePlaceholder, "Enter a goal name"},
    {"save", &TamsoCopy::save, "Save"},
    {"todoHandleHelp", &TamsoCopy::todoHandleHelp, "Click to copy; drag to reorder"},
    {"todoHandleAccessibilityLabel", &TamsoCopy::todoHandleAccessibilityLabel, "Copy and drag todo"},
    {"statusTodo", &TamsoCopy::statusTodo, "Todo"},
    {"statusInProgress", &TamsoCopy::statusInProgress, "In progress"},
    {"statusCompleted", &TamsoCopy::statusCompleted, "Completed"},
    {"dropWindowHere", &TamsoCopy::dropWindowHere, "Drag a window here"},
    {"windowCardHelp", &TamsoCopy::windowCardHelp, "Click to switch to the window; drag to another goal"},
    {"closeAppProcess", &TamsoCopy::closeAppProcess, "Close this app process"},
    {"windowFallbackSubtitle", &TamsoCopy::windowFallbackSubtitle, "Window"},
    {"previewNeedsScreenRecording", &TamsoCopy::previewNeedsScreenRecording,
     "Enable the X server’s Composite extension to show a preview"},
    {"previewNotCapturable", &TamsoCopy::previewNotCapturable, "This window cannot be captured yet"},
    {"previewMinimized", &TamsoCopy::previewMinimized, "Window is minimized; preview will return when restored"},
    {"todoCopied", &TamsoCopy::todoCopied, "Todo copied to clipboard"},
    {"selectWindowsHint", &TamsoCopy::selectWindowsHint,
     "Select multiple windows. Confirming moves them from their current goals."},
    {"noMatchingWindows", &TamsoCopy::noMatchingWindows, "No matching windows"},
    {"alreadyInGoal", &TamsoCopy::alreadyInGoal, "Already in this goal"},
    {"windowListChanged", &TamsoCopy::windowListChanged, "The window list changed. Please select again."},
};

// Builds a temporary TamsoCopy for the language and calls the method through its pointer. The
// inner parentheses are required, since a call binds tighter than .* does. The QString comes back
// by value, so it outlives the temporary.
QString text(AppLanguage language, Text member)
{
    return (TamsoCopy(language).*member)();
}

// A changed English text has to be changed in allKeys as well, down to the typographic apostrophes
// and the middle dots. EXPECT_EQ lets the loop go on after a mismatch, so one run reports every
// differing text.
TEST(TamsoCopyTest, EnglishTextsAreExact)
{
    // The table holds UTF-8 bytes, and fromUtf8 decodes them explicitly. Signs outside ASCII, such
    // as the ’ in “The X server’s”, therefore compare as single characters.
    for (const Key& key : allKeys)
        EXPECT_EQ(text(AppLanguage::english, key.text), QString::fromUtf8(key.english)) << key.name;
}

// Names the pair of languages for which a repeated text may be legitimate. The caller asks about
// both sides of a comparison, so Chinese against English gets no exemption.
bool isChineseOrJapanese(AppLanguage language)
{
    return language == AppLanguage::chinese || language == AppLanguage::japanese;
}

// The two words Chinese and Japanese write alike.
bool sharedByChineseAndJapanese(const Key& key)
{
    // Compares method pointers, not the name strings, so changing a label in allKeys can't alter
    // which texts are exempt. A further word that both languages write alike has to be added here,
    // or the comparison below fails for it.
    return key.text == &TamsoCopy::unsorted || key.text == &TamsoCopy::save;
}

// A wrong case in one switch shows up as a text repeated in another language.
TEST(TamsoCopyTest, EveryTextIsPresentAndDiffersBetweenLanguages)
{
    // Compares one text with itself across languages, never two texts within one language. That is
    // why renameGoal and renameGoalTitle may both read “Rename goal” in English.
    for (const Key& key : allKeys) {
        for (const AppLanguage language : allAppLanguages) {
            const QString own = text(language, key.text);
            // Trimming first makes a text of nothing but spaces fail like an empty one.
            EXPECT_FALSE(own.trimmed().isEmpty()) << key.name << " in " << code(language).toStdString();
            // Goes through ordered pairs, so two languages that share a text are reported twice,
            // once from each side. With six languages that makes 30 comparisons for a text without
            // an exemption.
            for (const AppLanguage other : allAppLanguages) {
                // Skips a language against itself, which would always match, and the pair Chinese
                // and Japanese for the shared words. Both languages must belong to that pair: “保存”
                // in Chinese is still compared with the English “Save”.
                if (other == language
                    || (sharedByChineseAndJapanese(key) && isChineseOrJapanese(language)
                        && isChineseOrJapanese(other))) {
                    continue;
                }
                EXPECT_NE(own, text(other, key.text))
                    << key.name << ": " << code(language).toStdString() << " repeats " << code(other).toStdString();
            }
        }
    }
    // The exempt words are pinned exactly in both languages, because the loop above no longer
    // notices when one language returns the other's text for them. A word added to the exemption
    // needs its own two lines here.
    EXPECT_EQ(TamsoCopy(AppLanguage::chinese).unsorted(), QStringLiteral("未整理"));
    EXPECT_EQ(TamsoCopy(AppLanguage::japanese).unsorted(), QStringLiteral("未整理"));
    EXPECT_EQ(TamsoCopy(AppLanguage::chinese).save(), QStringLiteral("保存"));
    EXPECT_EQ(TamsoCopy(AppLanguage::japanese).save(), QStringLiteral("保存"));
}

// Looks for every foreign word in every language, not just in the language the word belongs to. An
// English phrase left standing in a German text is therefore caught too.
TEST(TamsoCopyTest, NoTextNamesWhatThisDesktopLacks)
{
    // The Command key sign and the other system's privacy pane would tell a user here something false.
    const char* const foreignWords[] = {"⌘",
                                        "System Settings",
                                        "Screen Recording",
                                        "系统设置",
                                        "屏幕录制",
                                        "システム設定",
                                        "画面収録",
                                        "시스템 설정",
                                        "화면 기록",
                                        "Réglages système",
                                        "enregistrement de l’écran",
                                        "Systemeinstellungen",
                                        "Bildschirmaufnahme"};
    for (AppLanguage language : allAppLanguages) {
        for (const Key& key : allKeys) {
            const QString own = text(language, key.text);
            // The search finds a word anywhere inside a text and respects upper and lower case.
            // “Open System Settings” would fail, while “Check again”, the text of
            // openSystemSettings, passes even though the method's name resembles a listed phrase.
            for (const char* word : foreignWords)
                EXPECT_FALSE(own.contains(QString::fromUtf8(word)))
                    << key.name << " in " << code(language).toStdString() << " names \"" << word << "\"";
        }
    }
}

// One text with its exact wording in six languages, for texts where being present and distinct is
// not enough.
struct FixedRow {
    const char* name;
    Text text;
    // The position stands for the language: in the rows below, index 1 is English and index 5 is
    // German. A seventh string would not compile, while a left-out one becomes a null pointer,
    // which fromUtf8 turns into a null string that no real wording equals.
    std::array<const char*, 6> byLanguage; // in the order of allAppLanguages
};

// Both rename texts have a row although five of their six columns agree: the Chinese ones differ
// in the last character, 目标名 against 目标名称, so neither method can stand in for the other.
TEST(TamsoCopyTest, TextsFixedInAllSixLanguages)
{
    const FixedRow rows[] = {
        // The desktop's own words: the Super key, the X server's Composite extension, an EWMH
        // window manager, and a button that checks again instead of opening a settings pane.
        {"summonHint",
         &TamsoCopy::summonHint,
         {"连按两下 Super 键，立即呼出 Tamso", "Press Super twice to bring Tamso forward instantly",
          "Superキーを2回押すと、Tamsoをすぐに呼び出せます", "Super 키를 두 번 눌러 Tamso를 바로 불러오세요",
          "Appuyez deux fois sur la touche Super pour afficher Tamso immédiatement",
          "Drücke zweimal die Super-Taste, um Tamso sofort aufzurufen"}},
        {"openSystemSettings",
         &TamsoCopy::openSystemSettings,
         {"重新检查", "Check again", "もう一度確認", "다시 확인", "Vérifier à nouveau", "Erneut prüfen"}},
        {"screenRecordingNeeded",
         &TamsoCopy::screenRecordingNeeded,
         {"实时预览需要 X 服务器的 Composite 扩展", "The X server’s Composite extension is needed for live previews",
          "ライブプレビューには X サーバーの Composite 拡張が必要です",
          "실시간 미리보기를 사용하려면 X 서버의 Composite 확장이 필요합니다",
          "L’extension Composite du serveur X est nécessaire pour les aperçus en direct",
          "Für Live-Vorschauen wird die Composite-Erweiterung des X-Servers benötigt"}},
        {"screenRecordingDetail",
         &TamsoCopy::screenRecordingDetail,
         {"X 服务器提供该扩展后，窗口卡片将显示低分辨率的实时预览。",
          "Once the X server offers it, window cards will show low-resolution live previews.",
          "X サーバーがこの拡張を提供すると、ウィンドウカードに低解像度のライブプレビューが表示されます。",
          "X 서버가 이 확장을 제공하면 창 카드에 저해상도 실시간 미리보기가 표시됩니다.",
          "Dès que le serveur X la propose, les cartes de fenêtre afficheront des aperçus en direct en basse résolution.",
          "Sobald der X-Server sie anbietet, zeigen die Fensterkarten Live-Vorschauen in niedriger Auflösung."}},
        {"accessibilityNeeded",
         &TamsoCopy::accessibilityNeeded,
         {"聚焦和打开窗口需要支持 EWMH 的窗口管理器",
          "A window manager that supports EWMH is needed to focus and open windows",
          "ウィンドウをフォーカスして開くには、EWMH 対応のウィンドウマネージャーが必要です",
          "창에 포커스를 맞추고 열려면 EWMH를 지원하는 창 관리자가 필요합니다",
          "Un gestionnaire de fenêtres compatible EWMH est nécessaire pour activer et ouvrir les fenêtres",
          "Zum Fokussieren und Öffnen von Fenstern wird ein EWMH-fähiger Fenstermanager benötigt"}},
        {"accessibilityDetail",
         &TamsoCopy::accessibilityDetail,
         {"窗口管理器运行后，可通过卡片、方向键和空格键切换或打开窗口。",
          "Once one is running, cards, arrow keys, and Space can switch or open windows.",
          "ウィンドウマネージャーが動作していれば、カード、矢印キー、Space でウィンドウを切り替えたり開いたりできます。",
          "창 관리자가 실행 중이면 카드, 방향키, Space로 창을 전환하거나 열 수 있습니다.",
          "Dès qu’il est lancé, les cartes, les flèches et la barre d’espace peuvent basculer vers les fenêtres ou les ouvrir.",
          "Sobald er läuft, können Karten, Pfeiltasten und die Leertaste Fenster wechseln oder öffnen."}},
        {"previewNeedsScreenRecording",
         &TamsoCopy::previewNeedsScreenRecording,
         {"X 服务器启用 Composite 扩展后即可显示预览", "Enable the X server’s Composite extension to show a preview",
          "プレビューを表示するには X サーバーの Composite 拡張を有効にしてください",
          "미리보기를 표시하려면 X 서버의 Composite 확장을 활성화하세요",
          "Activez l’extension Composite du serveur X pour afficher un aperçu",
          "Composite-Erweiterung des X-Servers aktivieren, um eine Vorschau anzuzeigen"}},
        {"keyboardHint",
         &TamsoCopy::keyboardHint,
         {"方向键选择并展开 · 空格进入 / 打开 · Esc 返回", "Arrows Select & Expand · Space Enter / Open · Esc Back",
          "矢印キー 選択・展開 · Space 入る / 開く · Esc 戻る", "방향키 선택·펼치기 · Space 진입 / 열기 · Esc 뒤로",
          "Flèches Sélectionner et déployer · Espace Entrer / Ouvrir · Échap Retour",
          "Pfeile Auswählen und Aufklappen · Leertaste Öffnen · Esc Zurück"}},
        {"renameGoal",
         &TamsoCopy::renameGoal,
         {"更改目标名", "Rename goal", "目標名を変更", "목표 이름 변경", "Renommer l’objectif", "Ziel umbenennen"}},
        {"renameGoalTitle",
         &TamsoCopy::renameGoalTitle,
         {"更改目标名称", "Rename goal", "目標名を変更", "목표 이름 변경", "Renommer l’objectif", "Ziel umbenennen"}},
        {"statusTodo", &TamsoCopy::statusTodo, {"未完成", "Todo", "未完了", "미완료", "À faire", "Offen"}},
        {"statusInProgress",
         &TamsoCopy::statusInProgress,
         {"进行中", "In progress", "進行中", "진행 중", "En cours", "In Arbeit"}},
        {"statusCompleted",
         &TamsoCopy::statusCompleted,
         {"已完成", "Completed", "完了", "완료", "Terminé", "Erledigt"}},
    };
    for (const FixedRow& row : rows) {
        // One index walks the languages and the columns together. Reordering allAppLanguages means
        // reordering every row here, and adding a language means widening the array and filling
        // the new column first, since the index must stay below its size of 6.
        for (std::size_t i = 0; i < allAppLanguages.size(); ++i)
            EXPECT_EQ(text(allAppLanguages[i], row.text), QString::fromUtf8(row.byLanguage[i]))
                << row.name << " in " << code(allAppLanguages[i]).toStdString();
    }
}

// Expected texts for one language when a value is put into them. The row carries its language
// itself, so these rows do not depend on the order of allAppLanguages, but a new language is
// covered here only once it has a row.
struct ValueRow {
    AppLanguage language;
    // Contains the same status word that statusInProgress gives in that language, such as “In
    // Arbeit” in German, set into a longer sentence.
    const char* statusHelpInProgress;
    const char* accessibilityLabelCompleted;
    const char* selectWindowsTitle; // goal "Q3 plan"
    const char* currentWindowLocation; // location "Q3 plan"
    // The wording does not change with the number: English expects “1 windows selected” and French
    // “1 fenêtres sélectionnées”. Introducing singular forms would mean changing these strings.
    const char* selectedOne;
    // Zero is written as a digit in the usual sentence, as in “Add 0 windows”, with no separate
    // wording for an empty selection.
    const char* confirmZero;
    const char* selectedNegative; // -2048: no grouping, a plain minus sign
};

// The quotation marks around the goal name and the spacing before punctuation belong to each
// language's text. French expects « Q3 plan » with spaces inside the marks, German „Q3 plan“ and
// Chinese 「Q3 plan」.
TEST(TamsoCopyTest, TextsWithAValueInEveryLanguage)
{
    const ValueRow rows[] = {
        {AppLanguage::chinese, "当前状态：进行中；点击切换", "待办状态：已完成", "将窗口加入「Q3 plan」",
         "当前：Q3 plan", "已选择 1 个窗口", "加入 0 个窗口", "已选择 -2048 个窗口"},
        {AppLanguage::english, "Current status: In progress; click to change", "Todo status: Completed",
         "Add windows to “Q3 plan”", "Current: Q3 plan", "1 windows selected", "Add 0 windows",
         "-2048 windows selected"},
        {AppLanguage::japanese, "現在の状態：進行中；クリックで変更", "タスクの状態：完了",
         "「Q3 plan」にウィンドウを追加", "現在：Q3 plan", "1個のウィンドウを選択中", "0個のウィンドウを追加",
         "-2048個のウィンドウを選択中"},
        {AppLanguage::korean, "현재 상태: 진행 중; 클릭하여 변경", "할 일 상태: 완료", "‘Q3 plan’에 창 추가",
         "현재: Q3 plan", "창 1개 선택됨", "창 0개 추가", "창 -2048개 선택됨"},
        {AppLanguage::french, "État actuel : En cours ; cliquez pour changer", "État de la tâche : Terminé",
         "Ajouter des fenêtres à « Q3 plan »", "Actuel : Q3 plan", "1 fenêtres sélectionnées", "Ajouter 0 fenêtres",
         "-2048 fenêtres sélectionnées"},
        {AppLanguage::german, "Aktueller Status: In Arbeit; zum Ändern klicken", "Aufgabenstatus: Erledigt",
         "Fenster zu „Q3 plan“ hinzufügen", "Aktuell: Q3 plan", "1 Fenster ausgewählt", "0 Fenster hinzufügen",
         "-2048 Fenster ausgewählt"},
    };
    // Serves both as the goal title and as the window location, so the name contains a space and a
    // digit that have to come through unchanged.
    const QString goal = QStringLiteral("Q3 plan");
    for (const ValueRow& row : rows) {
        const TamsoCopy copy(row.language);
        // Adds the language code to any failure until the end of this pass of the loop, which the
        // plain comparisons below don't say themselves.
        SCOPED_TRACE(code(row.language).toStdString());
        // The enumerator ing is the one shown as “In progress”; completed, used in the next check,
        // is shown as “Completed”.
        EXPECT_EQ(copy.statusHelp(TodoStatus::ing), QString::fromUtf8(row.statusHelpInProgress));
        EXPECT_EQ(copy.statusAccessibilityLabel(TodoStatus::completed),
                  QString::fromUtf8(row.accessibilityLabelCompleted));
        EXPECT_EQ(copy.selectWindowsTitle(goal), QString::fromUtf8(row.selectWindowsTitle));
        EXPECT_EQ(copy.currentWindowLocation(goal), QString::fromUtf8(row.currentWindowLocation));
        EXPECT_EQ(copy.selectedWindowCount(1), QString::fromUtf8(row.selectedOne));
        EXPECT_EQ(copy.confirmWindowSelection(0), QString::fromUtf8(row.confirmZero));
        // Four digits are enough for a thousands separator to appear, so a text such as “-2,048
        // windows selected” would fail here.
        EXPECT_EQ(copy.selectedWindowCount(-2048), QString::fromUtf8(row.selectedNegative));
    }
}

// Covers values the table above leaves out: the remaining statuses, an empty name, a TamsoCopy
// text used as a value, and a number long enough for two separators.
TEST(TamsoCopyTest, ValueTextsEdgeCases)
{
    const TamsoCopy english(AppLanguage::english);
    EXPECT_EQ(english.statusAccessibilityLabel(TodoStatus::todo), QStringLiteral("Todo status: Todo"));
    EXPECT_EQ(english.statusHelp(TodoStatus::completed), QStringLiteral("Current status: Completed; click to change"));
    // An empty title keeps the sentence and its quotation marks, with nothing between them and no
    // substitute name.
    EXPECT_EQ(english.selectWindowsTitle(QString()), QStringLiteral("Add windows to “”"));
    // Passes one text into another: the location is the label for unsorted windows, so “Unsorted”
    // follows “Current: ” just as a goal title would.
    EXPECT_EQ(english.currentWindowLocation(english.unsorted()), QStringLiteral("Current: Unsorted"));
    EXPECT_EQ(english.confirmWindowSelection(1234567), QStringLiteral("Add 1234567 windows"));
    EXPECT_EQ(TamsoCopy(AppLanguage::german).statusHelp(TodoStatus::todo),
              QStringLiteral("Aktueller Status: Offen; zum Ändern klicken"));
}

// A language is listed under its own name whichever language the interface uses, so readers can
// find theirs in a menu they can't read. The German interface still lists “日本語”, not “Japanisch”.
TEST(TamsoCopyTest, LanguageNamesIgnoreTheInterfaceLanguage)
{
    // Follows the order of allAppLanguages, because the loop below uses one index for both. A new
    // language needs its name at the matching position.
    const std::array<const char*, 6> names{"中文", "English", "日本語", "한국어", "Français", "Deutsch"};
    for (const AppLanguage interface : allAppLanguages) {
        const TamsoCopy copy(interface);
        for (std::size_t i = 0; i < allAppLanguages.size(); ++i)
            EXPECT_EQ(copy.languageName(allAppLanguages[i]), QString::fromUtf8(names[i]))
                << "menu in " << code(interface).toStdString();
    }
}

// These texts must not depend on the language. Adding one of the fixed ones, such as appName, to
// allKeys would break the test that demands a difference between languages.
TEST(TamsoCopyTest, TextsTheSameInEveryLanguage)
{
    Goal goal;
    goal.title = QStringLiteral("Ship it");
    for (const TodoStatus status : {TodoStatus::todo, TodoStatus::completed, TodoStatus::ing, TodoStatus::completed}) {
        TodoItem todo;
        todo.status = status;
        goal.todos.append(todo);
    }
    Goal empty;
    empty.title = QStringLiteral("Later");

    for (const AppLanguage language : allAppLanguages) {
        const TamsoCopy copy(language);
        SCOPED_TRACE(code(language).toStdString());
        EXPECT_EQ(copy.appName(), QStringLiteral("Tamso"));
        // This text and the next two are expected in Chinese whatever the language, so translating
        // one of them means moving it out of this test.
        EXPECT_EQ(copy.priorityMenuHelp(), QStringLiteral("设置优先级"));
        EXPECT_EQ(copy.addWindowMenuHelp(), QStringLiteral("添加窗口"));
        EXPECT_EQ(copy.noPreview(), QStringLiteral("暂无预览"));
        EXPECT_EQ(copy.priorityBadge(GoalPriority::p0), QStringLiteral("P0"));
        EXPECT_EQ(copy.priorityBadge(GoalPriority::p1), QStringLiteral("P1"));
        EXPECT_EQ(copy.priorityBadge(GoalPriority::p2), QStringLiteral("P2"));
        EXPECT_EQ(copy.priorityBadge(GoalPriority::p3), QStringLiteral("P3"));
        EXPECT_EQ(copy.metricBadgeValue(0), QStringLiteral("0"));
        // Five digits show that the badge has no grouping: “12,345” would fail.
        EXPECT_EQ(copy.metricBadgeValue(12345), QStringLiteral("12345"));
        // The count in parentheses touches the title, with no space between them.
        EXPECT_EQ(copy.breadcrumbTitle(goal), QStringLiteral("(2)Ship it"));
        EXPECT_EQ(copy.breadcrumbTitle(empty), QStringLiteral("(0)Later"));
    }
}

} // namespace
} // namespace tamso
