/*
 * Supplies the wording of the interface in the language held in m_language. Most methods are a
 * plain switch over the six languages that returns a fixed text. The status sentences take their
 * status word from statusName, which goes through the three status methods, so sentence and word
 * share one language. Texts with a goal title, location or count join fixed pieces around the
 * value, because its place differs between languages. The app name, the badges, the breadcrumb,
 * the languages' own names and the last three texts do not depend on m_language.
 */
#include "Model/TamsoCopy.h"

#include <algorithm>

namespace tamso {

// The line is an invitation and ends without a full stop in all six languages, unlike the longer
// detail texts further down.
QString TamsoCopy::headerTitle() const
{
    // The switch has no default on purpose of checking: compilers can then warn about a missing
    // enumerator. A new language needs a case in this and every similar switch below.
    switch (m_language) {
    case AppLanguage::chinese: return QStringLiteral("把打开的窗口放回各自的工作里");
    case AppLanguage::english: return QStringLiteral("Put open windows back where the work is");
    case AppLanguage::japanese: return QStringLiteral("開いているウィンドウを、作業の場所へ戻しましょう");
    case AppLanguage::korean: return QStringLiteral("열린 창을 작업이 있는 곳으로 되돌리세요");
    case AppLanguage::french: return QStringLiteral("Remettez les fenêtres ouvertes là où se trouve le travail");
    case AppLanguage::german: return QStringLiteral("Offene Fenster dorthin zurückbringen, wo die Arbeit ist");
    }
    // Reached only if m_language holds a value that is none of the six. Without it such a value
    // would run off the end of a function that must return something, which is undefined
    // behaviour. The same holds for the other final returns.
    return {};
}

// The gesture is part of the text: two presses of the Super key. If the shortcut changes, all six
// sentences have to change with it.
QString TamsoCopy::summonHint() const
{
    switch (m_language) {
    case AppLanguage::chinese: return QStringLiteral("连按两下 Super 键，立即呼出 Tamso");
    case AppLanguage::english: return QStringLiteral("Press Super twice to bring Tamso forward instantly");
    case AppLanguage::japanese: return QStringLiteral("Superキーを2回押すと、Tamsoをすぐに呼び出せます");
    case AppLanguage::korean: return QStringLiteral("Super 키를 두 번 눌러 Tamso를 바로 불러오세요");
    case AppLanguage::french:
        return QStringLiteral("Appuyez deux fois sur la touche Super pour afficher Tamso immédiatement");
    case AppLanguage::german: return QStringLiteral("Drücke zweimal die Super-Taste, um Tamso sofort aufzurufen");
    }
    return {};
}

// Three key groups are separated by middle dots: arrows, Space and Esc. The texts promise what
// these keys do, so a change in key handling has to be repeated here for each language.
QString TamsoCopy::keyboardHint() const
{
    switch (m_language) {
    case AppLanguage::chinese: return QStringLiteral("方向键选择并展开 · 空格进入 / 打开 · Esc 返回");
    case AppLanguage::english: return QStringLiteral("Arrows Select & Expand · Space Enter / Open · Esc Back");
    case AppLanguage::japanese: return QStringLiteral("矢印キー 選択・展開 · Space 入る / 開く · Esc 戻る");
    case AppLanguage::korean: return QStringLiteral("방향키 선택·펼치기 · Space 진입 / 열기 · Esc 뒤로");
    case AppLanguage::french:
        return QStringLiteral("Flèches Sélectionner et déployer · Espace Entrer / Ouvrir · Échap Retour");
    // German gives Space a single word, where the other five name two actions, entering and
    // opening, with a slash between them.
    case AppLanguage::german: return QStringLiteral("Pfeile Auswählen und Aufklappen · Leertaste Öffnen · Esc Zurück");
    }
    return {};
}

// The text promises a search over both windows and applications, so it has to follow what the
// search really matches.
QString TamsoCopy::searchPlaceholder() const
{
    switch (m_language) {
    case AppLanguage::chinese: return QStringLiteral("搜索窗口或应用");
    case AppLanguage::english: return QStringLiteral("Search windows or apps");
    case AppLanguage::japanese: return QStringLiteral("ウィンドウまたはアプリを検索");
    case AppLanguage::korean: return QStringLiteral("창 또는 앱 검색");
    case AppLanguage::french: return QStringLiteral("Rechercher des fenêtres ou des apps");
    case AppLanguage::german: return QStringLiteral("Fenster oder Apps suchen");
    }
    return {};
}

QString TamsoCopy::refreshWindows() const
{
    switch (m_language) {
    case AppLanguage::chinese: return QStringLiteral("刷新窗口");
    case AppLanguage::english: return QStringLiteral("Refresh windows");
    case AppLanguage::japanese: return QStringLiteral("ウィンドウを更新");
    case AppLanguage::korean: return QStringLiteral("창 새로 고침");
    case AppLanguage::french: return QStringLiteral("Actualiser les fenêtres");
    case AppLanguage::german: return QStringLiteral("Fenster aktualisieren");
    }
    return {};
}

QString TamsoCopy::autoSortHelp() const
{
    switch (m_language) {
    case AppLanguage::chinese: return QStringLiteral("按优先级和待办数量自动排序目标");
    case AppLanguage::english: return QStringLiteral("Auto-sort goals by priority and todo count");
    case AppLanguage::japanese: return QStringLiteral("優先度とタスク数で目標を自動で並べ替え");
    case AppLanguage::korean: return QStringLiteral("우선순위와 할 일 수에 따라 목표 자동 정렬");
    case AppLanguage::french:
        return QStringLiteral("Trier automatiquement les objectifs par priorité et nombre de tâches");
    case AppLanguage::german:
        return QStringLiteral("Ziele automatisch nach Priorität und Anzahl der Aufgaben sortieren");
    }
    return {};
}

QString TamsoCopy::showAllGoalsHelp() const
{
    switch (m_language) {
    case AppLanguage::chinese: return QStringLiteral("显示全部目标，包括没有未完成待办的目标");
    case AppLanguage::english: return QStringLiteral("Show all goals, including those without unfinished todos");
    case AppLanguage::japanese: return QStringLiteral("未完了のタスクがない目標も含め、すべての目標を表示");
    case AppLanguage::korean: return QStringLiteral("미완료 할 일이 없는 목표를 포함해 모든 목표 표시");
    case AppLanguage::french: return QStringLiteral("Afficher tous les objectifs, y compris ceux sans tâche inachevée");
    case AppLanguage::german: return QStringLiteral("Alle Ziele anzeigen, auch solche ohne offene Aufgaben");
    }
    return {};
}

QString TamsoCopy::hideEmptyGoalsHelp() const
{
    switch (m_language) {
    case AppLanguage::chinese: return QStringLiteral("隐藏没有未完成待办的目标");
    case AppLanguage::english: return QStringLiteral("Hide goals without unfinished todos");
    case AppLanguage::japanese: return QStringLiteral("未完了のタスクがない目標を非表示");
    case AppLanguage::korean: return QStringLiteral("미완료 할 일이 없는 목표 숨기기");
    case AppLanguage::french: return QStringLiteral("Masquer les objectifs sans tâche inachevée");
    case AppLanguage::german: return QStringLiteral("Ziele ohne offene Aufgaben ausblenden");
    }
    return {};
}

// Short form of showAllGoalsHelp. It does not say what is shown, so it needs a place where goals
// are clearly meant.
QString TamsoCopy::showAllLabel() const
{
    switch (m_language) {
    case AppLanguage::chinese: return QStringLiteral("显示全部");
    case AppLanguage::english: return QStringLiteral("Show All");
    case AppLanguage::japanese: return QStringLiteral("すべて表示");
    case AppLanguage::korean: return QStringLiteral("모두 보기");
    // The French wording has no gender, unlike allWindows, whose form agrees with the word for
    // windows.
    case AppLanguage::french: return QStringLiteral("Tout afficher");
    case AppLanguage::german: return QStringLiteral("Alle anzeigen");
    }
    return {};
}

QString TamsoCopy::hideEmptyLabel() const
{
    switch (m_language) {
    case AppLanguage::chinese: return QStringLiteral("隐藏空目标");
    case AppLanguage::english: return QStringLiteral("Hide Empty");
    case AppLanguage::japanese: return QStringLiteral("空の目標を非表示");
    case AppLanguage::korean: return QStringLiteral("빈 목표 숨기기");
    case AppLanguage::french: return QStringLiteral("Masquer les vides");
    case AppLanguage::german: return QStringLiteral("Leere ausblenden");
    }
    return {};
}

// Only this heading is translated. The entries come from languageName and do not change with the
// interface language.
QString TamsoCopy::languageMenu() const
{
    switch (m_language) {
    case AppLanguage::chinese: return QStringLiteral("语言");
    case AppLanguage::english: return QStringLiteral("Language");
    case AppLanguage::japanese: return QStringLiteral("言語");
    case AppLanguage::korean: return QStringLiteral("언어");
    case AppLanguage::french: return QStringLiteral("Langue");
    case AppLanguage::german: return QStringLiteral("Sprache");
    }
    return {};
}

// A noun phrase in European languages, whereas addGoal is worded as an action. Both concern the
// same kind of object but are separate texts, so editing one leaves the other as it is.
QString TamsoCopy::newGoal() const
{
    switch (m_language) {
    case AppLanguage::chinese: return QStringLiteral("新建目标");
    case AppLanguage::english: return QStringLiteral("New goal");
    case AppLanguage::japanese: return QStringLiteral("新しい目標");
    case AppLanguage::korean: return QStringLiteral("새 목표");
    case AppLanguage::french: return QStringLiteral("Nouvel objectif");
    case AppLanguage::german: return QStringLiteral("Neues Ziel");
    }
    return {};
}

// The wording offers to repeat a check and does not mention settings. Go by the text and not by
// the method's name when choosing where to show it.
QString TamsoCopy::openSystemSettings() const
{
    switch (m_language) {
    case AppLanguage::chinese: return QStringLiteral("重新检查");
    case AppLanguage::english: return QStringLiteral("Check again");
    case AppLanguage::japanese: return QStringLiteral("もう一度確認");
    case AppLanguage::korean: return QStringLiteral("다시 확인");
    case AppLanguage::french: return QStringLiteral("Vérifier à nouveau");
    case AppLanguage::german: return QStringLiteral("Erneut prüfen");
    }
    return {};
}

// States the requirement for live previews: the X server's Composite extension, through which
// window contents can be read from off-screen storage. screenRecordingDetail continues from this
// sentence.
QString TamsoCopy::screenRecordingNeeded() const
{
    switch (m_language) {
    case AppLanguage::chinese: return QStringLiteral("实时预览需要 X 服务器的 Composite 扩展");
    case AppLanguage::english: return QStringLiteral("The X server’s Composite extension is needed for live previews");
    case AppLanguage::japanese: return QStringLiteral("ライブプレビューには X サーバーの Composite 拡張が必要です");
    case AppLanguage::korean:
        return QStringLiteral("실시간 미리보기를 사용하려면 X 서버의 Composite 확장이 필요합니다");
    case AppLanguage::french:
        return QStringLiteral("L’extension Composite du serveur X est nécessaire pour les aperçus en direct");
    case AppLanguage::german:
        return QStringLiteral("Für Live-Vorschauen wird die Composite-Erweiterung des X-Servers benötigt");
    }
    return {};
}

// Follows screenRecordingNeeded and tells what the user gains once the requirement is met. It says
// that previews are low resolution, so the sentence depends on how previews are made.
QString TamsoCopy::screenRecordingDetail() const
{
    switch (m_language) {
    case AppLanguage::chinese: return QStringLiteral("X 服务器提供该扩展后，窗口卡片将显示低分辨率的实时预览。");
    // "It" points back to the extension named in screenRecordingNeeded, so the English text does
    // not stand on its own.
    case AppLanguage::english:
        return QStringLiteral("Once the X server offers it, window cards will show low-resolution live previews.");
    case AppLanguage::japanese:
        return QStringLiteral(
            "X サーバーがこの拡張を提供すると、ウィンドウカードに低解像度のライブプレビューが表示されます。");
    case AppLanguage::korean:
        return QStringLiteral("X 서버가 이 확장을 제공하면 창 카드에 저해상도 실시간 미리보기가 표시됩니다.");
    // The pronoun "la" is feminine to agree with "extension" in screenRecordingNeeded. Another
    // noun there may need another pronoun here, and the same goes for the German "sie".
    case AppLanguage::french:
        return QStringLiteral(
            "Dès que le serveur X la propose, les cartes de fenêtre afficheront des aperçus en direct en basse résolution.");
    case AppLanguage::german:
        return QStringLiteral(
            "Sobald der X-Server sie anbietet, zeigen die Fensterkarten Live-Vorschauen in niedriger Auflösung.");
    }
    return {};
}

// EWMH is the convention by which X clients ask a window manager to activate a window, hence the
// requirement for focusing and opening. accessibilityDetail is the sentence that follows it.
QString TamsoCopy::accessibilityNeeded() const
{
    switch (m_language) {
    case AppLanguage::chinese: return QStringLiteral("聚焦和打开窗口需要支持 EWMH 的窗口管理器");
    case AppLanguage::english:
        return QStringLiteral("A window manager that supports EWMH is needed to focus and open windows");
    case AppLanguage::japanese:
        return QStringLiteral("ウィンドウをフォーカスして開くには、EWMH 対応のウィンドウマネージャーが必要です");
    case AppLanguage::korean:
        return QStringLiteral("창에 포커스를 맞추고 열려면 EWMH를 지원하는 창 관리자가 필요합니다");
    case AppLanguage::french:
        return QStringLiteral(
            "Un gestionnaire de fenêtres compatible EWMH est nécessaire pour activer et ouvrir les fenêtres");
    case AppLanguage::german:
        return QStringLiteral("Zum Fokussieren und Öffnen von Fenstern wird ein EWMH-fähiger Fenstermanager benötigt");
    }
    return {};
}

// Names the ways to switch or open a window once the requirement is met: cards, arrow keys and
// Space. It has to agree with keyboardHint on the keys.
QString TamsoCopy::accessibilityDetail() const
{
    switch (m_language) {
    case AppLanguage::chinese: return QStringLiteral("窗口管理器运行后，可通过卡片、方向键和空格键切换或打开窗口。");
    // "One" refers to the window manager of accessibilityNeeded. The French "il" and German "er"
    // do the same, while the Chinese, Japanese and Korean texts name the window manager again.
    case AppLanguage::english:
        return QStringLiteral("Once one is running, cards, arrow keys, and Space can switch or open windows.");
    case AppLanguage::japanese:
        return QStringLiteral(
            "ウィンドウマネージャーが動作していれば、カード、矢印キー、Space でウィンドウを切り替えたり開いたりできます。");
    case AppLanguage::korean:
        return QStringLiteral("창 관리자가 실행 중이면 카드, 방향키, Space로 창을 전환하거나 열 수 있습니다.");
    case AppLanguage::french:
        return QStringLiteral(
            "Dès qu’il est lancé, les cartes, les flèches et la barre d’espace peuvent basculer vers les fenêtres ou les ouvrir.");
    case AppLanguage::german:
        return QStringLiteral(
            "Sobald er läuft, können Karten, Pfeiltasten und die Leertaste Fenster wechseln oder öffnen.");
    }
    return {};
}

// Chinese and Japanese share the same characters here. They still have their own cases, so that
// either can be reworded alone.
QString TamsoCopy::unsorted() const
{
    switch (m_language) {
    case AppLanguage::chinese: return QStringLiteral("未整理");
    case AppLanguage::english: return QStringLiteral("Unsorted");
    case AppLanguage::japanese: return QStringLiteral("未整理");
    case AppLanguage::korean: return QStringLiteral("미분류");
    case AppLanguage::french: return QStringLiteral("Non classé");
    case AppLanguage::german: return QStringLiteral("Unsortiert");
    }
    return {};
}

// Explains how to empty the group that unsorted names: by dragging to a goal. The sentence leaves
// out what is dragged, so it relies on standing next to the items.
QString TamsoCopy::unsortedSubtitle() const
{
    switch (m_language) {
    case AppLanguage::chinese: return QStringLiteral("拖到目标中开始整理");
    case AppLanguage::english: return QStringLiteral("Drag to a goal to start organizing");
    case AppLanguage::japanese: return QStringLiteral("目標へドラッグして整理を始めましょう");
    case AppLanguage::korean: return QStringLiteral("목표로 드래그하여 정리를 시작하세요");
    case AppLanguage::french: return QStringLiteral("Faites glisser vers un objectif pour commencer à organiser");
    case AppLanguage::german: return QStringLiteral("Zum Ordnen auf ein Ziel ziehen");
    }
    return {};
}

// The bare noun for a goal, in the singular. It is not suited to a heading over several goals,
// since no plural is offered.
QString TamsoCopy::goalSubtitle() const
{
    switch (m_language) {
    case AppLanguage::chinese: return QStringLiteral("目标");
    case AppLanguage::english: return QStringLiteral("Goal");
    case AppLanguage::japanese: return QStringLiteral("目標");
    case AppLanguage::korean: return QStringLiteral("목표");
    case AppLanguage::french: return QStringLiteral("Objectif");
    case AppLanguage::german: return QStringLiteral("Ziel");
    }
    return {};
}

// Worded with the verb for adding, where createGoalTitle uses the verb for creating. The two are
// kept apart in all six languages.
QString TamsoCopy::addGoal() const
{
    switch (m_language) {
    case AppLanguage::chinese: return QStringLiteral("添加目标");
    case AppLanguage::english: return QStringLiteral("Add goal");
    case AppLanguage::japanese: return QStringLiteral("目標を追加");
    case AppLanguage::korean: return QStringLiteral("목표 추가");
    case AppLanguage::french: return QStringLiteral("Ajouter un objectif");
    case AppLanguage::german: return QStringLiteral("Ziel hinzufügen");
    }
    return {};
}

// Uses the same verb as create, so a title and a button with these texts match. Rewording one
// calls for a look at the other.
QString TamsoCopy::createGoalTitle() const
{
    switch (m_language) {
    case AppLanguage::chinese: return QStringLiteral("创建目标");
    case AppLanguage::english: return QStringLiteral("Create a goal");
    case AppLanguage::japanese: return QStringLiteral("目標を作成");
    case AppLanguage::korean: return QStringLiteral("목표 만들기");
    case AppLanguage::french: return QStringLiteral("Créer un objectif");
    case AppLanguage::german: return QStringLiteral("Ziel erstellen");
    }
    return {};
}

// Asks for a single sentence, which is advice to the user; nothing here limits the length. German
// addresses the user informally, as in summonHint, and French formally.
QString TamsoCopy::createGoalPrompt() const
{
    switch (m_language) {
    case AppLanguage::chinese: return QStringLiteral("用一句话描述你想完成的事。");
    case AppLanguage::english: return QStringLiteral("Describe what you want to accomplish in one sentence.");
    case AppLanguage::japanese: return QStringLiteral("達成したいことを一文で書いてください。");
    case AppLanguage::korean: return QStringLiteral("이루고 싶은 일을 한 문장으로 적어 주세요.");
    case AppLanguage::french: return QStringLiteral("Décrivez en une phrase ce que vous voulez accomplir.");
    case AppLanguage::german: return QStringLiteral("Beschreibe in einem Satz, was du erreichen möchtest.");
    }
    return {};
}

// An example of a goal and not a default value. Each language opens with its own abbreviation for
// "for example", which keeps the text from being taken for an entered title.
QString TamsoCopy::createGoalPlaceholder() const
{
    switch (m_language) {
    case AppLanguage::chinese: return QStringLiteral("例如：准备周五的方案");
    case AppLanguage::english: return QStringLiteral("e.g. Prepare Friday's proposal");
    case AppLanguage::japanese: return QStringLiteral("例：金曜日の提案書を準備する");
    case AppLanguage::korean: return QStringLiteral("예: 금요일 제안서 준비");
    case AppLanguage::french: return QStringLiteral("p. ex. Préparer la proposition de vendredi");
    case AppLanguage::german: return QStringLiteral("z. B. Angebot für Freitag vorbereiten");
    }
    return {};
}

// Neutral wording that names no object, so it fits any dialog.
QString TamsoCopy::cancel() const
{
    switch (m_language) {
    case AppLanguage::chinese: return QStringLiteral("取消");
    case AppLanguage::english: return QStringLiteral("Cancel");
    case AppLanguage::japanese: return QStringLiteral("キャンセル");
    case AppLanguage::korean: return QStringLiteral("취소");
    case AppLanguage::french: return QStringLiteral("Annuler");
    case AppLanguage::german: return QStringLiteral("Abbrechen");
    }
    return {};
}

// The verb alone, without an object. It needs createGoalTitle or a similar heading nearby to tell
// what is created.
QString TamsoCopy::create() const
{
    switch (m_language) {
    case AppLanguage::chinese: return QStringLiteral("创建");
    case AppLanguage::english: return QStringLiteral("Create");
    case AppLanguage::japanese: return QStringLiteral("作成");
    case AppLanguage::korean: return QStringLiteral("만들기");
    case AppLanguage::french: return QStringLiteral("Créer");
    case AppLanguage::german: return QStringLiteral("Erstellen");
    }
    return {};
}

QString TamsoCopy::addTodo() const
{
    switch (m_language) {
    case AppLanguage::chinese: return QStringLiteral("添加待办");
    case AppLanguage::english: return QStringLiteral("Add todo");
    case AppLanguage::japanese: return QStringLiteral("タスクを追加");
    case AppLanguage::korean: return QStringLiteral("할 일 추가");
    case AppLanguage::french: return QStringLiteral("Ajouter une tâche");
    case AppLanguage::german: return QStringLiteral("Aufgabe hinzufügen");
    }
    return {};
}

QString TamsoCopy::allTodosTitle() const
{
    switch (m_language) {
    case AppLanguage::chinese: return QStringLiteral("全部待办");
    case AppLanguage::english: return QStringLiteral("All todos");
    case AppLanguage::japanese: return QStringLiteral("すべてのタスク");
    case AppLanguage::korean: return QStringLiteral("모든 할 일");
    case AppLanguage::french: return QStringLiteral("Toutes les tâches");
    case AppLanguage::german: return QStringLiteral("Alle Aufgaben");
    }
    return {};
}

QString TamsoCopy::allTodosSubtitle() const
{
    switch (m_language) {
    case AppLanguage::chinese: return QStringLiteral("跨所有目标的实时索引");
    case AppLanguage::english: return QStringLiteral("A live index across all goals");
    case AppLanguage::japanese: return QStringLiteral("すべての目標を横断するリアルタイムの索引");
    case AppLanguage::korean: return QStringLiteral("모든 목표를 아우르는 실시간 색인");
    case AppLanguage::french: return QStringLiteral("Un index en direct de tous les objectifs");
    case AppLanguage::german: return QStringLiteral("Ein Live-Index über alle Ziele");
    }
    return {};
}

QString TamsoCopy::noTodosYet() const
{
    switch (m_language) {
    case AppLanguage::chinese: return QStringLiteral("还没有待办");
    case AppLanguage::english: return QStringLiteral("No todos yet");
    case AppLanguage::japanese: return QStringLiteral("タスクはまだありません");
    case AppLanguage::korean: return QStringLiteral("아직 할 일이 없습니다");
    case AppLanguage::french: return QStringLiteral("Aucune tâche pour l’instant");
    case AppLanguage::german: return QStringLiteral("Noch keine Aufgaben");
    }
    return {};
}

// A prompt for an empty input field. Unlike createGoalPlaceholder it gives an instruction and no
// example.
QString TamsoCopy::todoPlaceholder() const
{
    switch (m_language) {
    case AppLanguage::chinese: return QStringLiteral("输入待办");
    case AppLanguage::english: return QStringLiteral("Enter a todo");
    case AppLanguage::japanese: return QStringLiteral("タスクを入力");
    case AppLanguage::korean: return QStringLiteral("할 일 입력");
    case AppLanguage::french: return QStringLiteral("Saisissez une tâche");
    case AppLanguage::german: return QStringLiteral("Aufgabe eingeben");
    }
    return {};
}

QString TamsoCopy::goToTodoInGoal() const
{
    switch (m_language) {
    case AppLanguage::chinese: return QStringLiteral("前往目标中的此待办");
    case AppLanguage::english: return QStringLiteral("Go to todo in goal");
    case AppLanguage::japanese: return QStringLiteral("目標内のタスクへ移動");
    case AppLanguage::korean: return QStringLiteral("목표의 할 일로 이동");
    case AppLanguage::french: return QStringLiteral("Aller à la tâche dans son objectif");
    case AppLanguage::german: return QStringLiteral("Zur Aufgabe im Ziel springen");
    }
    return {};
}

// Uses the same verb as deleteGoal in each language, so both deletions read alike.
QString TamsoCopy::deleteTodo() const
{
    switch (m_language) {
    case AppLanguage::chinese: return QStringLiteral("删除待办");
    case AppLanguage::english: return QStringLiteral("Delete todo");
    case AppLanguage::japanese: return QStringLiteral("タスクを削除");
    case AppLanguage::korean: return QStringLiteral("할 일 삭제");
    case AppLanguage::french: return QStringLiteral("Supprimer la tâche");
    case AppLanguage::german: return QStringLiteral("Aufgabe löschen");
    }
    return {};
}

// The target goal is left open, and French and German use the indefinite article for it. The text
// suits a choice among goals that follows, not a move to one known goal.
QString TamsoCopy::moveToGoal() const
{
    switch (m_language) {
    case AppLanguage::chinese: return QStringLiteral("移到目标");
    case AppLanguage::english: return QStringLiteral("Move to goal");
    case AppLanguage::japanese: return QStringLiteral("目標へ移動");
    case AppLanguage::korean: return QStringLiteral("목표로 이동");
    case AppLanguage::french: return QStringLiteral("Déplacer vers un objectif");
    case AppLanguage::german: return QStringLiteral("In ein Ziel verschieben");
    }
    return {};
}

// The long form of allWindows. It limits "all" to the windows of this goal, which the short label
// cannot show.
QString TamsoCopy::showAllWindowsHelp() const
{
    switch (m_language) {
    case AppLanguage::chinese: return QStringLiteral("显示此目标中的全部窗口");
    case AppLanguage::english: return QStringLiteral("Show all windows in this goal");
    case AppLanguage::japanese: return QStringLiteral("この目標のすべてのウィンドウを表示");
    case AppLanguage::korean: return QStringLiteral("이 목표의 모든 창 보기");
    case AppLanguage::french: return QStringLiteral("Afficher toutes les fenêtres de cet objectif");
    case AppLanguage::german: return QStringLiteral("Alle Fenster dieses Ziels anzeigen");
    }
    return {};
}

// One word without a noun, so its form has to agree with a noun the reader cannot see.
QString TamsoCopy::allWindows() const
{
    switch (m_language) {
    case AppLanguage::chinese: return QStringLiteral("全部");
    case AppLanguage::english: return QStringLiteral("All");
    case AppLanguage::japanese: return QStringLiteral("すべて");
    case AppLanguage::korean: return QStringLiteral("전체");
    // The feminine plural agrees with "fenêtres". It would be wrong for goals or other masculine
    // nouns, so this text should not be reused for them.
    case AppLanguage::french: return QStringLiteral("Toutes");
    case AppLanguage::german: return QStringLiteral("Alle");
    }
    return {};
}

// Names the goal as the object of the further actions, so that the text is understandable without
// seeing what it belongs to.
QString TamsoCopy::moreGoalActions() const
{
    switch (m_language) {
    case AppLanguage::chinese: return QStringLiteral("更多目标操作");
    case AppLanguage::english: return QStringLiteral("More goal actions");
    case AppLanguage::japanese: return QStringLiteral("目標のその他の操作");
    case AppLanguage::korean: return QStringLiteral("목표 작업 더 보기");
    case AppLanguage::french: return QStringLiteral("Autres actions sur l’objectif");
    case AppLanguage::german: return QStringLiteral("Weitere Zielaktionen");
    }
    return {};
}

// The terminal is named by a common word in each language, whereas openChromeInGoal keeps a
// product name.
QString TamsoCopy::openTerminalInGoal() const
{
    switch (m_language) {
    case AppLanguage::chinese: return QStringLiteral("在此目标中打开终端");
    case AppLanguage::english: return QStringLiteral("Open a Terminal in this goal");
    case AppLanguage::japanese: return QStringLiteral("この目標でターミナルを開く");
    case AppLanguage::korean: return QStringLiteral("이 목표에서 터미널 열기");
    case AppLanguage::french: return QStringLiteral("Ouvrir un Terminal dans cet objectif");
    case AppLanguage::german: return QStringLiteral("Terminal in diesem Ziel öffnen");
    }
    return {};
}

// The name Chrome stays in Latin letters in all six languages. A different browser would need
// these texts changed, as the name is not inserted from outside.
QString TamsoCopy::openChromeInGoal() const
{
    switch (m_language) {
    case AppLanguage::chinese: return QStringLiteral("在此目标中打开 Chrome");
    case AppLanguage::english: return QStringLiteral("Open Chrome in this goal");
    case AppLanguage::japanese: return QStringLiteral("この目標で Chrome を開く");
    case AppLanguage::korean: return QStringLiteral("이 목표에서 Chrome 열기");
    case AppLanguage::french: return QStringLiteral("Ouvrir Chrome dans cet objectif");
    case AppLanguage::german: return QStringLiteral("Chrome in diesem Ziel öffnen");
    }
    return {};
}

QString TamsoCopy::deleteGoal() const
{
    switch (m_language) {
    case AppLanguage::chinese: return QStringLiteral("删除目标");
    case AppLanguage::english: return QStringLiteral("Delete goal");
    case AppLanguage::japanese: return QStringLiteral("目標を削除");
    case AppLanguage::korean: return QStringLiteral("목표 삭제");
    case AppLanguage::french: return QStringLiteral("Supprimer l’objectif");
    case AppLanguage::german: return QStringLiteral("Ziel löschen");
    }
    return {};
}

// Differs from renameGoalTitle in Chinese alone. The other five texts are the same in both
// methods, so a new wording usually has to be made twice.
QString TamsoCopy::renameGoal() const
{
    switch (m_language) {
    case AppLanguage::chinese: return QStringLiteral("更改目标名");
    case AppLanguage::english: return QStringLiteral("Rename goal");
    case AppLanguage::japanese: return QStringLiteral("目標名を変更");
    case AppLanguage::korean: return QStringLiteral("목표 이름 변경");
    case AppLanguage::french: return QStringLiteral("Renommer l’objectif");
    case AppLanguage::german: return QStringLiteral("Ziel umbenennen");
    }
    return {};
}

// Speaks of "this goal" without its name. selectWindowsTitle is the form that includes the title.
QString TamsoCopy::addWindowsToGoal() const
{
    switch (m_language) {
    case AppLanguage::chinese: return QStringLiteral("将窗口加入此目标");
    case AppLanguage::english: return QStringLiteral("Add windows to this goal");
    case AppLanguage::japanese: return QStringLiteral("この目標にウィンドウを追加");
    case AppLanguage::korean: return QStringLiteral("이 목표에 창 추가");
    case AppLanguage::french: return QStringLiteral("Ajouter des fenêtres à cet objectif");
    case AppLanguage::german: return QStringLiteral("Fenster zu diesem Ziel hinzufügen");
    }
    return {};
}

// The longer Chinese wording is the only difference from renameGoal. The two stay separate methods
// so that a heading and a command can differ in a language.
QString TamsoCopy::renameGoalTitle() const
{
    switch (m_language) {
    case AppLanguage::chinese: return QStringLiteral("更改目标名称");
    case AppLanguage::english: return QStringLiteral("Rename goal");
    case AppLanguage::japanese: return QStringLiteral("目標名を変更");
    case AppLanguage::korean: return QStringLiteral("목표 이름 변경");
    case AppLanguage::french: return QStringLiteral("Renommer l’objectif");
    case AppLanguage::german: return QStringLiteral("Ziel umbenennen");
    }
    return {};
}

// Asks for the goal's name, where createGoalPlaceholder shows an example of a goal. Renaming
// starts from an existing goal, so no example is needed.
QString TamsoCopy::goalNamePlaceholder() const
{
    switch (m_language) {
    case AppLanguage::chinese: return QStringLiteral("输入目标名称");
    case AppLanguage::english: return QStringLiteral("Enter a goal name");
    case AppLanguage::japanese: return QStringLiteral("目標名を入力");
    case AppLanguage::korean: return QStringLiteral("목표 이름 입력");
    case AppLanguage::french: return QStringLiteral("Saisissez un nom d’objectif");
    case AppLanguage::german: return QStringLiteral("Zielnamen eingeben");
    }
    return {};
}

// Chinese and Japanese again share the same characters. Like cancel, the word has no object and
// fits any dialog.
QString TamsoCopy::save() const
{
    switch (m_language) {
    case AppLanguage::chinese: return QStringLiteral("保存");
    case AppLanguage::english: return QStringLiteral("Save");
    case AppLanguage::japanese: return QStringLiteral("保存");
    case AppLanguage::korean: return QStringLiteral("저장");
    case AppLanguage::french: return QStringLiteral("Enregistrer");
    case AppLanguage::german: return QStringLiteral("Speichern");
    }
    return {};
}

QString TamsoCopy::todoHandleHelp() const
{
    switch (m_language) {
    case AppLanguage::chinese: return QStringLiteral("点击复制；拖动调整顺序");
    case AppLanguage::english: return QStringLiteral("Click to copy; drag to reorder");
    case AppLanguage::japanese: return QStringLiteral("クリックでコピー；ドラッグで並べ替え");
    case AppLanguage::korean: return QStringLiteral("클릭하여 복사; 드래그하여 순서 변경");
    case AppLanguage::french: return QStringLiteral("Cliquez pour copier ; faites glisser pour réordonner");
    case AppLanguage::german: return QStringLiteral("Zum Kopieren klicken; zum Umsortieren ziehen");
    }
    return {};
}

QString TamsoCopy::todoHandleAccessibilityLabel() const
{
    switch (m_language) {
    case AppLanguage::chinese: return QStringLiteral("复制并拖动待办");
    case AppLanguage::english: return QStringLiteral("Copy and drag todo");
    case AppLanguage::japanese: return QStringLiteral("タスクをコピー・ドラッグ");
    case AppLanguage::korean: return QStringLiteral("할 일 복사 및 드래그");
    case AppLanguage::french: return QStringLiteral("Copier et faire glisser la tâche");
    case AppLanguage::german: return QStringLiteral("Aufgabe kopieren und ziehen");
    }
    return {};
}

QString TamsoCopy::statusTodo() const
{
    switch (m_language) {
    case AppLanguage::chinese: return QStringLiteral("未完成");
    case AppLanguage::english: return QStringLiteral("Todo");
    case AppLanguage::japanese: return QStringLiteral("未完了");
    case AppLanguage::korean: return QStringLiteral("미완료");
    case AppLanguage::french: return QStringLiteral("À faire");
    case AppLanguage::german: return QStringLiteral("Offen");
    }
    return {};
}

QString TamsoCopy::statusInProgress() const
{
    switch (m_language) {
    case AppLanguage::chinese: return QStringLiteral("进行中");
    case AppLanguage::english: return QStringLiteral("In progress");
    case AppLanguage::japanese: return QStringLiteral("進行中");
    case AppLanguage::korean: return QStringLiteral("진행 중");
    case AppLanguage::french: return QStringLiteral("En cours");
    case AppLanguage::german: return QStringLiteral("In Arbeit");
    }
    return {};
}

QString TamsoCopy::statusCompleted() const
{
    switch (m_language) {
    case AppLanguage::chinese: return QStringLiteral("已完成");
    case AppLanguage::english: return QStringLiteral("Completed");
    case AppLanguage::japanese: return QStringLiteral("完了");
    case AppLanguage::korean: return QStringLiteral("완료");
    case AppLanguage::french: return QStringLiteral("Terminé");
    case AppLanguage::german: return QStringLiteral("Erledigt");
    }
    return {};
}

// An invitation for an area that accepts a dragged window. It speaks of one window, while the
// dialog texts further down allow several.
QString TamsoCopy::dropWindowHere() const
{
    switch (m_language) {
    case AppLanguage::chinese: return QStringLiteral("将窗口拖到这里");
    case AppLanguage::english: return QStringLiteral("Drag a window here");
    case AppLanguage::japanese: return QStringLiteral("ここにウィンドウをドラッグ");
    case AppLanguage::korean: return QStringLiteral("여기로 창을 드래그하세요");
    case AppLanguage::french: return QStringLiteral("Faites glisser une fenêtre ici");
    case AppLanguage::german: return QStringLiteral("Fenster hierher ziehen");
    }
    return {};
}

// Describes both uses of a window card: a click switches to the window, and a drag takes it to
// another goal. The wording has to follow the card's behaviour.
QString TamsoCopy::windowCardHelp() const
{
    switch (m_language) {
    case AppLanguage::chinese: return QStringLiteral("点击切换到该窗口；拖到其他目标");
    case AppLanguage::english: return QStringLiteral("Click to switch to the window; drag to another goal");
    case AppLanguage::japanese: return QStringLiteral("クリックでウィンドウに切り替え；ドラッグで別の目標へ");
    case AppLanguage::korean: return QStringLiteral("클릭하여 창으로 전환; 드래그하여 다른 목표로 이동");
    case AppLanguage::french:
        return QStringLiteral("Cliquez pour basculer vers la fenêtre ; faites glisser vers un autre objectif");
    case AppLanguage::german: return QStringLiteral("Zum Wechseln zum Fenster klicken; auf ein anderes Ziel ziehen");
    }
    return {};
}

// The texts speak of the process and not of the window. The difference matters because one process
// can own several windows, so "close window" would promise less than the label says.
QString TamsoCopy::closeAppProcess() const
{
    switch (m_language) {
    case AppLanguage::chinese: return QStringLiteral("关闭此应用进程");
    case AppLanguage::english: return QStringLiteral("Close this app process");
    case AppLanguage::japanese: return QStringLiteral("このアプリのプロセスを終了");
    case AppLanguage::korean: return QStringLiteral("이 앱 프로세스 종료");
    case AppLanguage::french: return QStringLiteral("Fermer le processus de cette app");
    case AppLanguage::german: return QStringLiteral("Diesen App-Prozess beenden");
    }
    return {};
}

// The generic word for a window, with no information about a particular one. It is capitalised in
// the European languages because it stands alone.
QString TamsoCopy::windowFallbackSubtitle() const
{
    switch (m_language) {
    case AppLanguage::chinese: return QStringLiteral("窗口");
    case AppLanguage::english: return QStringLiteral("Window");
    case AppLanguage::japanese: return QStringLiteral("ウィンドウ");
    case AppLanguage::korean: return QStringLiteral("창");
    case AppLanguage::french: return QStringLiteral("Fenêtre");
    case AppLanguage::german: return QStringLiteral("Fenster");
    }
    return {};
}

// Gives the same requirement as screenRecordingNeeded, but worded for a single preview. A change
// to what previews need affects both texts.
QString TamsoCopy::previewNeedsScreenRecording() const
{
    switch (m_language) {
    case AppLanguage::chinese: return QStringLiteral("X 服务器启用 Composite 扩展后即可显示预览");
    case AppLanguage::english: return QStringLiteral("Enable the X server’s Composite extension to show a preview");
    case AppLanguage::japanese:
        return QStringLiteral("プレビューを表示するには X サーバーの Composite 拡張を有効にしてください");
    case AppLanguage::korean: return QStringLiteral("미리보기를 표시하려면 X 서버의 Composite 확장을 활성화하세요");
    case AppLanguage::french:
        return QStringLiteral("Activez l’extension Composite du serveur X pour afficher un aperçu");
    case AppLanguage::german:
        return QStringLiteral("Composite-Erweiterung des X-Servers aktivieren, um eine Vorschau anzuzeigen");
    }
    return {};
}

// The wording says "not yet", so it describes a passing state. It names no cause, which sets it
// apart from previewMinimized and previewNeedsScreenRecording.
QString TamsoCopy::previewNotCapturable() const
{
    switch (m_language) {
    case AppLanguage::chinese: return QStringLiteral("暂时无法捕获此窗口");
    case AppLanguage::english: return QStringLiteral("This window cannot be captured yet");
    case AppLanguage::japanese: return QStringLiteral("このウィンドウはまだキャプチャできません");
    case AppLanguage::korean: return QStringLiteral("이 창은 아직 캡처할 수 없습니다");
    case AppLanguage::french: return QStringLiteral("Cette fenêtre ne peut pas encore être capturée");
    case AppLanguage::german: return QStringLiteral("Dieses Fenster kann noch nicht aufgenommen werden");
    }
    return {};
}

// Gives the cause and the remedy in one text: the preview returns when the window is restored. It
// should therefore be used only for a window that is known to be minimized.
QString TamsoCopy::previewMinimized() const
{
    switch (m_language) {
    case AppLanguage::chinese: return QStringLiteral("窗口已最小化，恢复后将重新显示预览");
    case AppLanguage::english: return QStringLiteral("Window is minimized; preview will return when restored");
    case AppLanguage::japanese:
        return QStringLiteral("ウィンドウは最小化されています。元に戻すとプレビューが再表示されます");
    case AppLanguage::korean: return QStringLiteral("창이 최소화되었습니다. 복원하면 미리보기가 다시 표시됩니다");
    case AppLanguage::french:
        return QStringLiteral("La fenêtre est réduite ; l’aperçu reviendra une fois la fenêtre restaurée");
    case AppLanguage::german:
        return QStringLiteral("Fenster ist minimiert; die Vorschau erscheint nach dem Wiederherstellen");
    }
    return {};
}

QString TamsoCopy::todoCopied() const
{
    switch (m_language) {
    case AppLanguage::chinese: return QStringLiteral("待办已复制到剪贴板");
    case AppLanguage::english: return QStringLiteral("Todo copied to clipboard");
    case AppLanguage::japanese: return QStringLiteral("タスクをクリップボードにコピーしました");
    case AppLanguage::korean: return QStringLiteral("할 일이 클립보드에 복사되었습니다");
    case AppLanguage::french: return QStringLiteral("Tâche copiée dans le presse-papiers");
    case AppLanguage::german: return QStringLiteral("Aufgabe in die Zwischenablage kopiert");
    }
    return {};
}

// Warns that confirming takes the windows out of their present goals. This fits WindowAssignments,
// where one key holds one goal, so a window cannot be in two goals at once.
QString TamsoCopy::selectWindowsHint() const
{
    switch (m_language) {
    case AppLanguage::chinese: return QStringLiteral("可选择多个窗口。确认后会将它们从当前目标中移出。");
    case AppLanguage::english:
        return QStringLiteral("Select multiple windows. Confirming moves them from their current goals.");
    case AppLanguage::japanese:
        return QStringLiteral("複数のウィンドウを選択できます。確定すると、現在の目標から移動します。");
    case AppLanguage::korean: return QStringLiteral("여러 창을 선택할 수 있습니다. 확인하면 현재 목표에서 옮겨집니다.");
    case AppLanguage::french:
        return QStringLiteral(
            "Sélectionnez plusieurs fenêtres. La confirmation les déplace depuis leurs objectifs actuels.");
    case AppLanguage::german:
        return QStringLiteral(
            "Wähle mehrere Fenster aus. Beim Bestätigen werden sie aus ihren aktuellen Zielen verschoben.");
    }
    return {};
}

// Says that nothing matches, not that there are no windows. It presumes that a search or filter is
// in effect.
QString TamsoCopy::noMatchingWindows() const
{
    switch (m_language) {
    case AppLanguage::chinese: return QStringLiteral("没有匹配的窗口");
    case AppLanguage::english: return QStringLiteral("No matching windows");
    case AppLanguage::japanese: return QStringLiteral("一致するウィンドウはありません");
    case AppLanguage::korean: return QStringLiteral("일치하는 창이 없습니다");
    case AppLanguage::french: return QStringLiteral("Aucune fenêtre correspondante");
    case AppLanguage::german: return QStringLiteral("Keine passenden Fenster");
    }
    return {};
}

// Tells why a window in a selection for this goal needs no adding. "This goal" is not named, so
// the goal has to be clear from the surroundings.
QString TamsoCopy::alreadyInGoal() const
{
    switch (m_language) {
    case AppLanguage::chinese: return QStringLiteral("已在此目标中");
    case AppLanguage::english: return QStringLiteral("Already in this goal");
    case AppLanguage::japanese: return QStringLiteral("この目標に追加済み");
    case AppLanguage::korean: return QStringLiteral("이미 이 목표에 있음");
    case AppLanguage::french: return QStringLiteral("Déjà dans cet objectif");
    case AppLanguage::german: return QStringLiteral("Bereits in diesem Ziel");
    }
    return {};
}

// Two sentences, the reason and then the request to choose again. The text tells the user that the
// earlier selection no longer holds, so it should not be shown while that selection is kept.
QString TamsoCopy::windowListChanged() const
{
    switch (m_language) {
    case AppLanguage::chinese: return QStringLiteral("窗口列表已变化，请重新选择。");
    case AppLanguage::english: return QStringLiteral("The window list changed. Please select again.");
    case AppLanguage::japanese: return QStringLiteral("ウィンドウの一覧が変わりました。もう一度選択してください。");
    case AppLanguage::korean: return QStringLiteral("창 목록이 변경되었습니다. 다시 선택해 주세요.");
    case AppLanguage::french:
        return QStringLiteral("La liste des fenêtres a changé. Veuillez refaire votre sélection.");
    case AppLanguage::german: return QStringLiteral("Die Fensterliste hat sich geändert. Bitte erneut auswählen.");
    }
    return {};
}

// The argument decides the result and m_language is ignored. Users can thus find their own
// language even when the interface is in one they cannot read.
QString TamsoCopy::languageName(AppLanguage item) const
{
    return nativeName(item);
}

// Switches on the status and leaves the language to the method it calls. The result is for display
// only: stored data uses rawValue, whose texts must not vary with the language.
QString TamsoCopy::statusName(TodoStatus status) const
{
    switch (status) {
    case TodoStatus::todo: return statusTodo();
    case TodoStatus::ing: return statusInProgress();
    case TodoStatus::completed: return statusCompleted();
    }
    return {};
}

QString TamsoCopy::statusHelp(TodoStatus status) const
{
    // The name is taken in the same language that the switch below uses. In English the status ing
    // gives "Current status: In progress; click to change".
    const QString name = statusName(status);
    switch (m_language) {
    // Chinese and Japanese use full-width punctuation with no space after it, as the characters
    // already include the gap. English, Korean and German put a space after the colon instead.
    case AppLanguage::chinese: return QStringLiteral("当前状态：") + name + QStringLiteral("；点击切换");
    case AppLanguage::english: return QStringLiteral("Current status: ") + name + QStringLiteral("; click to change");
    case AppLanguage::japanese: return QStringLiteral("現在の状態：") + name + QStringLiteral("；クリックで変更");
    case AppLanguage::korean: return QStringLiteral("현재 상태: ") + name + QStringLiteral("; 클릭하여 변경");
    case AppLanguage::french:
        // French sets a space before the colon and the semicolon too. The pieces carry these
        // spaces themselves, since nothing is added between them when they are joined.
        return QStringLiteral("État actuel : ") + name + QStringLiteral(" ; cliquez pour changer");
    case AppLanguage::german:
        return QStringLiteral("Aktueller Status: ") + name + QStringLiteral("; zum Ändern klicken");
    }
    return {};
}

QString TamsoCopy::statusAccessibilityLabel(TodoStatus status) const
{
    const QString name = statusName(status);
    switch (m_language) {
    case AppLanguage::chinese: return QStringLiteral("待办状态：") + name;
    case AppLanguage::english: return QStringLiteral("Todo status: ") + name;
    case AppLanguage::japanese: return QStringLiteral("タスクの状態：") + name;
    case AppLanguage::korean: return QStringLiteral("할 일 상태: ") + name;
    case AppLanguage::french: return QStringLiteral("État de la tâche : ") + name;
    case AppLanguage::german: return QStringLiteral("Aufgabenstatus: ") + name;
    }
    return {};
}

// Puts the title unchanged between the quotation marks usual in each language. The pieces are
// joined directly and not through placeholders, so a title that contains "%1" appears as it is. A
// title "Report" gives: Add windows to “Report”. An empty title leaves an empty pair of marks.
QString TamsoCopy::selectWindowsTitle(const QString& goalTitle) const
{
    switch (m_language) {
    case AppLanguage::chinese: return QStringLiteral("将窗口加入「") + goalTitle + QStringLiteral("」");
    case AppLanguage::english: return QStringLiteral("Add windows to “") + goalTitle + QStringLiteral("”");
    // Japanese puts the title first and the action after it, which is why the pieces cannot be one
    // shared prefix and suffix.
    case AppLanguage::japanese: return QStringLiteral("「") + goalTitle + QStringLiteral("」にウィンドウを追加");
    case AppLanguage::korean: return QStringLiteral("‘") + goalTitle + QStringLiteral("’에 창 추가");
    case AppLanguage::french: return QStringLiteral("Ajouter des fenêtres à « ") + goalTitle + QStringLiteral(" »");
    case AppLanguage::german: return QStringLiteral("Fenster zu „") + goalTitle + QStringLiteral("“ hinzufügen");
    }
    return {};
}

// The location is inserted as given and is not translated here, so the caller has to pass text
// that is already in the right language. "Unsorted" gives "Current: Unsorted".
QString TamsoCopy::currentWindowLocation(const QString& location) const
{
    switch (m_language) {
    case AppLanguage::chinese: return QStringLiteral("当前：") + location;
    case AppLanguage::english: return QStringLiteral("Current: ") + location;
    case AppLanguage::japanese: return QStringLiteral("現在：") + location;
    case AppLanguage::korean: return QStringLiteral("현재: ") + location;
    case AppLanguage::french: return QStringLiteral("Actuel : ") + location;
    case AppLanguage::german: return QStringLiteral("Aktuell: ") + location;
    }
    return {};
}

// Counts are plain decimals with the same words for every number: no grouping, no plural forms.
QString TamsoCopy::selectedWindowCount(qint64 count) const
{
    // QString::number ignores the system locale, so 1200 gives "1200 windows selected" with no
    // separator in any language.
    const QString n = QString::number(count);
    switch (m_language) {
    case AppLanguage::chinese: return QStringLiteral("已选择 ") + n + QStringLiteral(" 个窗口");
    case AppLanguage::english: return n + QStringLiteral(" windows selected");
    case AppLanguage::japanese: return n + QStringLiteral("個のウィンドウを選択中");
    case AppLanguage::korean: return QStringLiteral("창 ") + n + QStringLiteral("개 선택됨");
    case AppLanguage::french: return n + QStringLiteral(" fenêtres sélectionnées");
    case AppLanguage::german: return n + QStringLiteral(" Fenster ausgewählt");
    }
    return {};
}

// Names the action together with its extent, where selectedWindowCount only reports. A count of 3
// gives "Add 3 windows" in English and "3 Fenster hinzufügen" in German.
QString TamsoCopy::confirmWindowSelection(qint64 count) const
{
    const QString n = QString::number(count);
    switch (m_language) {
    case AppLanguage::chinese: return QStringLiteral("加入 ") + n + QStringLiteral(" 个窗口");
    case AppLanguage::english: return QStringLiteral("Add ") + n + QStringLiteral(" windows");
    case AppLanguage::japanese: return n + QStringLiteral("個のウィンドウを追加");
    // Korean encloses the number: the noun stands before it, and a counting word is attached
    // directly after it without a space.
    case AppLanguage::korean: return QStringLiteral("창 ") + n + QStringLiteral("개 추가");
    case AppLanguage::french: return QStringLiteral("Ajouter ") + n + QStringLiteral(" fenêtres");
    case AppLanguage::german: return n + QStringLiteral(" Fenster hinzufügen");
    }
    return {};
}

QString TamsoCopy::appName() const
{
    return QStringLiteral("Tamso");
}

// Made from the stored text, so p0 appears as "P0". Changing rawValue would alter this badge as
// well as the saved data.
QString TamsoCopy::priorityBadge(GoalPriority priority) const
{
    return rawValue(priority).toUpper();
}

// Zero is shown as "0" and not as an empty text, so hiding a badge without a count is up to the
// caller.
QString TamsoCopy::metricBadgeValue(qint64 count) const
{
    return QString::number(count);
}

QString TamsoCopy::breadcrumbTitle(const Goal& goal) const
{
    const auto open =
        std::count_if(goal.todos.cbegin(), goal.todos.cend(), [](const TodoItem& todo) { return todo.isOpen(); });
    return QStringLiteral("(") + QString::number(open) + QStringLiteral(")") + goal.title;
}

// These three stay Chinese in every interface language.
QString TamsoCopy::priorityMenuHelp() const
{
    // There is no switch here, so changing m_language has no effect on the result.
    return QStringLiteral("设置优先级");
}

QString TamsoCopy::addWindowMenuHelp() const
{
    return QStringLiteral("添加窗口");
}

QString TamsoCopy::noPreview() const
{
    // A general notice that there is no preview for now. The texts that give a reason, such as
    // previewMinimized, are translated separately.
    return QStringLiteral("暂无预览");
}

} // namespace tamso
