#pragma once

#include "App/CommandDoubleTapRecognizer.h"
#include "Platform/GlobalKeyMonitor.h"
#include "Store/WindowStore.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSet>

#include <functional>
#include <memory>

class QKeyEvent;
class QTimer;
class QWidget;

namespace tamso {

// Configures the application at launch, feeds the board keys and the double-Super summon, ends
// text editing on clicks outside the edited field and on deactivation, and brings the main
// window forward. Main thread only.
class AppDelegate : public QObject {
    Q_OBJECT

public:
    // Asks the desktop to bring our window to the front and focus it, also while another
    // application is active (a window manager ignores a plain raise from an inactive client).
    using ActivationRequest = std::function<void(QWidget* window)>;

    static inline const QString mainWindowTitle = QStringLiteral("Tamso");

    AppDelegate(GlobalKeyMonitor* keyMonitor, ActivationRequest requestActivation, QObject* parent = nullptr);
    ~AppDelegate() override;

    void applicationDidFinishLaunching();
    void applicationWillTerminate();
    void applicationDidResignActive();

    // Set once the board is up; key handling does nothing before. Never owned here.
    void setStore(WindowStore* store) { m_store = store; }
    WindowStore* store() const { return m_store; }

    void showMainWindow();
    // The top-level window titled "Tamso", else the first ordinary top-level window.
    QWidget* mainWindow() const;

    // The global monitor's events (every application's, ours included).
    void handleFlagsChanged(const ModifierFlagsEvent& event);
    void handleGlobalKeyDown();
    // A key press this application received, before any widget sees it; true when it was
    // handled and must reach no widget. Only keys of the main window are the board's, and none
    // while a popup menu or a modal window is active.
    bool handleKeyDown(const QKeyEvent& event, QWidget* eventWindow);

    bool isTextInputFocused(QWidget* window) const;
    void resignTextInputFocus(QWidget* window);
    // Ends editing when a click in the window lands outside the field being edited; true when
    // it ended it.
    static bool resignTextInputFocusIfOutside(QWidget* window, QPoint pointInWindow);

    const CommandDoubleTapRecognizer& commandDoubleTapRecognizer() const { return m_commandDoubleTapRecognizer; }
    bool hasGlobalMonitor() const { return m_globalMonitor; }
    bool hasLocalMonitor() const { return m_localMonitor != nullptr; }
    bool hasMouseMonitor() const { return m_mouseMonitor != nullptr; }

private:
    void installKeyboardMonitors();
    QList<QWidget*> keyboardEventWindows(QWidget* startingWith) const;
    // A modifier key of this application, when there is no global monitor to report it.
    void handleLocalModifierKey(const QKeyEvent& event);
    // Once the window manager has framed the window, whenever that is, the frame (not just the
    // client area) is made to fill the available area, and the window to be the active one.
    void fitFrameToAvailableArea(QWidget* window);

    QPointer<WindowStore> m_store;
    CommandDoubleTapRecognizer m_commandDoubleTapRecognizer;
    bool m_globalMonitor = false;
    std::unique_ptr<QObject> m_localMonitor;
    std::unique_ptr<QObject> m_mouseMonitor;
    bool m_didConfigureInitialWindow = false;
    std::unique_ptr<QTimer> m_frameWatch;
    QSet<int> m_localSuperKeys;
    QSet<int> m_localOtherModifierKeys;

    GlobalKeyMonitor* m_keyMonitor;
    ActivationRequest m_requestActivation;
};

} // namespace tamso
