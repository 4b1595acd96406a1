#include "Model/TamsoCopy.h"

namespace tamso {

QString TamsoCopy::previewNeedsScreenRecording() const
{
    switch (m_language) {
    case AppLanguage::chinese: return QStringLiteral("允许屏幕录制后即可显示预览");
    case AppLanguage::english: return QStringLiteral("Allow Screen Recording to show a preview");
    case AppLanguage::japanese: return QStringLiteral("プレビューを表示するには画面収録を許可してください");
    case AppLanguage::korean: return QStringLiteral("미리보기를 표시하려면 화면 기록을 허용하세요");
    case AppLanguage::french: return QStringLiteral("Autorisez l’enregistrement de l’écran pour afficher un aperçu");
    case AppLanguage::german: return QStringLiteral("Bildschirmaufnahme erlauben, um eine Vorschau anzuzeigen");
    }
    return {};
}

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

QString TamsoCopy::previewMinimized() const
{
    switch (m_language) {
    case AppLanguage::chinese: return QStringLiteral("窗口已最小化，恢复后将重新显示预览");
    case AppLanguage::english: return QStringLiteral("Window is minimized; preview will return when restored");
    case AppLanguage::japanese: return QStringLiteral("ウィンドウは最小化されています。元に戻すとプレビューが再表示されます");
    case AppLanguage::korean: return QStringLiteral("창이 최소화되었습니다. 복원하면 미리보기가 다시 표시됩니다");
    case AppLanguage::french: return QStringLiteral("La fenêtre est réduite ; l’aperçu reviendra une fois restaurée");
    case AppLanguage::german: return QStringLiteral("Fenster ist minimiert; die Vorschau erscheint nach dem Wiederherstellen");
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

} // namespace tamso
