#include "App/AppDelegate.h"

#include "Store/WindowStore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace tamso {

namespace {

// An application event filter that calls a function; removed with the object.
class EventMonitor final : public QObject {
public:
    explicit EventMonitor(std::function<bool(QObject*, QEvent*)> handler) : m_handler(std::move(handler)) {}
    bool eventFilter(QObject* receiver, QEvent* event) override { return m_handler(receiver, event); }

private:
    std::function<bool(QObject*, QEvent*)> m_handler;
};

std::unique_ptr<QObject> installMonitor(QObject* target, std::function<bool(QObject*, QEvent*)> handler)
{
    auto monitor = std::make_unique<EventMonitor>(std::move(handler));
    target->installEventFilter(monitor.get());
    return monitor;
}

// The top-level widget of a native window. Input reaches the native window first, once per
// event, before it is passed on to widgets (and again to their parents when they ignore it).
// Found by its native id: the application's filter sees every input event, and a walk over the
// top-level widgets visits every widget of the board.
QWidget* widgetOf(QObject* receiver)
{
    if (!receiver || !receiver->isWindowType())
        return nullptr;
    auto* window = static_cast<QWindow*>(receiver);
    if (!window->handle())
        return nullptr;
    QWidget* widget = QWidget::find(window->winId());
    if (widget && widget->isWindow() && widget->windowHandle() == window)
        return widget;
    return nullptr;
}

bool isTextInput(const QWidget* widget)
{
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget)
        || qobject_cast<const QPlainTextEdit*>(widget);
}

// The text field that has the window's keyboard focus (the focus widget or one of its
// ancestors, as a text view's viewport belongs to it); none when no text is being edited.
QWidget* focusedTextInput(QWidget* window)
{
    if (!window)
        return nullptr;
    for (QWidget* widget = window->focusWidget(); widget; widget = widget->parentWidget()) {
        if (isTextInput(widget))
            return widget;
        if (widget == window)
            break;
    }
    return nullptr;
}

// Keys that only change modifiers: they reach the recogniser through the global monitor and
// are no key presses of the board.
bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_Mode_switch: return true;
    default: return false;
    }
}

std::optional<NavigationDirection> arrowDirection(int key)
{
    switch (key) {
    case Qt::Key_Left: return NavigationDirection::left;
    case Qt::Key_Right: return NavigationDirection::right;
    case Qt::Key_Down: return NavigationDirection::down;
    case Qt::Key_Up: return NavigationDirection::up;
    default: return std::nullopt;
    }
}

bool isOrdinaryWindow(const QWidget* widget)
{
    const Qt::WindowType type = widget->windowType();
    return widget->isWindow() && type != Qt::Popup && type != Qt::ToolTip && type != Qt::Desktop
        && type != Qt::SplashScreen;
}

} // namespace

AppDelegate::AppDelegate(GlobalKeyMonitor* keyMonitor, ActivationRequest requestActivation, QObject* parent)
    : QObject(parent)
    , m_keyMonitor(keyMonitor)
    , m_requestActivation(std::move(requestActivation))
{}

AppDelegate::~AppDelegate()
{
    applicationWillTerminate();
}

void AppDelegate::applicationDidFinishLaunching()
{
    installKeyboardMonitors();
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            applicationDidResignActive();
    });
    QTimer::singleShot(0, this, [self = QPointer<AppDelegate>(this)] {
        if (self)
            self->showMainWindow();
    });
}

void AppDelegate::installKeyboardMonitors()
{
    // Clicks are never consumed; the monitor holds nothing of the delegate.
    m_mouseMonitor = installMonitor(qApp, [](QObject* receiver, QEvent* event) {
        if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
            return false;
        if (QWidget* window = widgetOf(receiver))
            resignTextInputFocusIfOutside(window, static_cast<QMouseEvent*>(event)->position().toPoint());
        return false;
    });
    if (m_keyMonitor) {
        const QPointer<AppDelegate> self(this);
        m_globalMonitor = m_keyMonitor->start(
            [self](const ModifierFlagsEvent& event) {
                if (self)
                    self->handleFlagsChanged(event);
            },
            [self](const KeyDownEvent&) {
                if (self)
                    self->handleGlobalKeyDown();
            });
    }
    const QPointer<AppDelegate> self(this);
    m_localMonitor = installMonitor(qApp, [self](QObject* receiver, QEvent* event) {
        const QEvent::Type type = event->type();
        if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || !self)
            return false;
        QWidget* window = widgetOf(receiver);
        if (!window)
            return false;
        const auto& key = *static_cast<QKeyEvent*>(event);
        // Without the global monitor, our own modifier keys are all the recogniser gets.
        if (!self->m_globalMonitor && isModifierKey(key.key()))
            self->handleLocalModifierKey(key);
        return type == QEvent::KeyPress && self->handleKeyDown(key, window);
    });
}

void AppDelegate::applicationWillTerminate()
{
    if (m_globalMonitor && m_keyMonitor)
        m_keyMonitor->stop();
    m_globalMonitor = false;
    m_localMonitor.reset();
    m_mouseMonitor.reset();
}

void AppDelegate::applicationDidResignActive()
{
    resignTextInputFocus(mainWindow());
}

QWidget* AppDelegate::mainWindow() const
{
    QWidget* firstOrdinary = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!isOrdinaryWindow(widget))
            continue;
        if (widget->windowTitle() == mainWindowTitle)
            return widget;
        if (!firstOrdinary)
            firstOrdinary = widget;
    }
    return firstOrdinary;
}

void AppDelegate::showMainWindow()
{
    QWidget* window = mainWindow();
    if (!window)
        return;
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!m_didConfigureInitialWindow) {
        if (screen) {
            window->setGeometry(screen->availableGeometry());
            fitFrameToAvailableArea(window);
        }
        m_didConfigureInitialWindow = true;
    }
    if (screen) {
        const QRect available = screen->availableGeometry();
        const QRect frame = window->frameGeometry();
        if (!frame.intersects(available))
            window->move(available.center() - QPoint(frame.width() / 2, frame.height() / 2));
    }
    if (window->isMinimized())
        window->showNormal();
    else if (!window->isVisible())
        window->show();
    window->raise();
    window->activateWindow();
    if (m_requestActivation)
        m_requestActivation(window);
}

void AppDelegate::fitFrameToAvailableArea(QWidget* window)
{
    // The frame is known only once the window manager has put one around the window: usually
    // just after this call, on a loaded machine seconds later. Qt tells no widget when the frame
    // extents arrive (the client may not move at all, so its frame sits above the screen), so a
    // short timer watches the window's frame until it stands inside the available area with the
    // window active. A window manager that never frames it (there is none) leaves the client area
    // as sized above.
    struct Watch {
        QElapsedTimer running;
        int fits = 0;
        int activations = 0;
        int ticksSinceActivation = 0;
        int ticksToWait = 0;
        bool framedAndActive = false; // once Tamso was active in its frame, activation is the user's
        bool stopped = false;
    };
    constexpr int tickMs = 50;
    constexpr int ticksBetweenRequests = 10;
    constexpr int longestWatchMs = 60000;
    constexpr int mostFits = 5; // a window manager that will not have it
    constexpr int mostActivations = 3;

    m_frameWatch = std::make_unique<QTimer>();
    m_frameWatch->setInterval(tickMs);
    auto watch = std::make_shared<Watch>();
    watch->running.start();
    const QPointer<QWidget> target(window);
    // Only Tamso becoming active once the window manager has framed its window counts: the focus
    // it had before (with no window manager yet, the window takes the focus itself) is lost when
    // a window manager takes the window on. Told as it happens, since the user may activate Tamso
    // and then another window between two ticks.
    connect(qApp, &QGuiApplication::focusWindowChanged, m_frameWatch.get(), [target, watch](QWindow* focus) {
        QWindow* handle = target ? target->windowHandle() : nullptr;
        if (focus && handle && !handle->frameMargins().isNull())
            watch->framedAndActive = true;
    });
    const auto tick = [this, target, watch] {
        if (watch->stopped)
            return; // a tick already queued when the watch ended
        const auto stop = [this, watch] {
            watch->stopped = true;
            if (QTimer* timer = m_frameWatch.release()) {
                timer->stop();
                timer->deleteLater(); // we may be in its signal
            }
        };
        if (!target || watch->running.elapsed() > longestWatchMs) {
            stop();
            return;
        }
        QWindow* handle = target->windowHandle();
        if (!handle || !target->isVisible() || target->isMinimized() || !handle->screen())
            return;
        const QMargins margins = handle->frameMargins();
        if (margins.isNull())
            return; // not framed yet
        const QRect available = handle->screen()->availableGeometry();
        if (handle->frameGeometry() != available) {
            // The window manager answers a fit in its own time; give it that before asking again.
            if (watch->ticksToWait > 0) {
                --watch->ticksToWait;
                return;
            }
            watch->ticksToWait = ticksBetweenRequests;
            if (watch->fits++ >= mostFits) {
                stop();
                return;
            }
            target->resize(available.size().shrunkBy(margins));
            target->move(available.topLeft()); // a window's position is its frame's
            return;
        }
        // Framed where it belongs. An activation asked for before the window manager had taken
        // the window on may have been dropped: ask again, a few times at most, and only while
        // Tamso has not been active since. Once it was, a window the user activated since must
        // keep the focus.
        if (!target->isActiveWindow()) {
            if (watch->framedAndActive || watch->activations >= mostActivations) {
                stop();
                return;
            }
            if (watch->ticksSinceActivation++ % ticksBetweenRequests == 0) {
                ++watch->activations;
                target->raise();
                target->activateWindow();
                if (m_requestActivation)
                    m_requestActivation(target);
            }
            return;
        }
        // Done: from now on the frame is the user's to move.
        stop();
    };
    connect(m_frameWatch.get(), &QTimer::timeout, this, tick);
    m_frameWatch->start();
    tick(); // a window that is framed already is fitted at once
}

void AppDelegate::handleFlagsChanged(const ModifierFlagsEvent& event)
{
    // Never consumed, and no check of the store, activity or focus: the summon works from any
    // application.
    if (m_commandDoubleTapRecognizer.handleFlagsChanged(event.superHeld, event.otherModifierActive, event.timestamp))
        showMainWindow();
}

void AppDelegate::handleLocalModifierKey(const QKeyEvent& event)
{
    if (event.isAutoRepeat())
        return;
    const int key = event.key();
    const bool isSuper = key == Qt::Key_Super_L || key == Qt::Key_Super_R || key == Qt::Key_Meta;
    QSet<int>& held = isSuper ? m_localSuperKeys : m_localOtherModifierKeys;
    if (key == Qt::Key_CapsLock || key == Qt::Key_NumLock || key == Qt::Key_ScrollLock || key == Qt::Key_Hyper_L
        || key == Qt::Key_Hyper_R)
        return; // locks: their latched state is not in the key events
    if (event.type() == QEvent::KeyPress)
        held.insert(key);
    else
        held.remove(key);
    handleFlagsChanged(ModifierFlagsEvent{!m_localSuperKeys.isEmpty(), !m_localOtherModifierKeys.isEmpty(),
                                          double(event.timestamp()) / 1000.0});
}

void AppDelegate::handleGlobalKeyDown()
{
    // Other applications' keys (and our own, which also arrive as local key presses) only act
    // on the recogniser.
    m_commandDoubleTapRecognizer.handleKeyDown();
}

bool AppDelegate::handleKeyDown(const QKeyEvent& event, QWidget* eventWindow)
{
    const int key = event.key();
    if (isModifierKey(key))
        return false;
    m_commandDoubleTapRecognizer.handleKeyDown();
    const bool textFocused = isTextInputFocused(eventWindow);

    QWidget* main = mainWindow();
    if (!m_store || QGuiApplication::applicationState() != Qt::ApplicationActive || !main || !main->isVisible()
        || main->isMinimized())
        return false;
    // Keys belong to the board screen, and only while no menu or modal window is up: an open
    // menu or dialog gets its arrows, Return, Space and Escape (Qt hands the main window's keys
    // to an open menu, so the window they arrive at does not tell).
    if (eventWindow != main || QApplication::activePopupWidget() || QApplication::activeModalWidget())
        return false;

    const std::optional<NavigationDirection> direction = arrowDirection(key);
    if (textFocused && !direction)
        return false;
    if (direction) {
        if (textFocused) {
            m_store->cancelTodoEditor();
            resignTextInputFocus(eventWindow);
        }
        m_store->moveSelection(*direction);
        return true;
    }
    const BoardNavigationState& navigation = m_store->boardNavigation();
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (navigation.layer == BoardNavigationLayer::targets && navigation.target.isGoal()) {
            m_store->requestAddTodo(navigation.target.goalID);
            return true;
        }
        return false;
    case Qt::Key_Space: m_store->activateSelection(); return true;
    case Qt::Key_Escape:
        if (navigation.layer == BoardNavigationLayer::windows) {
            m_store->returnToTargetSelection();
            return true;
        }
        return false;
    default: return false;
    }
}

QList<QWidget*> AppDelegate::keyboardEventWindows(QWidget* startingWith) const
{
    QList<QWidget*> windows;
    for (QWidget* window : {startingWith, QApplication::activeWindow(), mainWindow()}) {
        if (window && !windows.contains(window))
            windows.append(window);
    }
    return windows;
}

bool AppDelegate::isTextInputFocused(QWidget* window) const
{
    const QList<QWidget*> windows = keyboardEventWindows(window);
    return std::any_of(windows.begin(), windows.end(), [](QWidget* w) { return focusedTextInput(w) != nullptr; });
}

void AppDelegate::resignTextInputFocus(QWidget* window)
{
    for (QWidget* candidate : keyboardEventWindows(window)) {
        if (QWidget* field = focusedTextInput(candidate))
            field->clearFocus();
    }
}

bool AppDelegate::resignTextInputFocusIfOutside(QWidget* window, QPoint pointInWindow)
{
    QWidget* field = focusedTextInput(window);
    if (!field)
        return false;
    if (field->rect().contains(field->mapFrom(window, pointInWindow)))
        return false; // the click is inside the field being edited
    field->clearFocus();
    return true;
}

} // namespace tamso
