#pragma once

#include "App/AppDelegate.h"
#include "Platform/Platform.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace tamso {

class WindowStore;

// The one window: the board screen with the minimum size, on the window background.
class MainWindow final : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize minimumContentSize{900, 620};

    explicit MainWindow(QWidget* content);

signals:
    // The content was shown (each time the window is shown).
    void appeared();

protected:
    void showEvent(QShowEvent* event) override;
};

// The application object: owns the one store and the delegate and shows the board in one
// window. The store is created without timers and starts observing once the board is up.
class TamsoApp final : public QObject {
    Q_OBJECT

public:
    // Builds the board screen for the store; the window owns what it returns.
    using ContentFactory = std::function<QWidget*(WindowStore& store)>;

    TamsoApp(Platform platform, ContentFactory makeContent, AppDelegate::ActivationRequest requestActivation);
    ~TamsoApp() override;

    // The launch: the delegate configures the application, then the window is shown.
    void start();

    AppDelegate& delegate() { return *m_delegate; }
    WindowStore& store() { return *m_store; }
    MainWindow* window() const { return m_window.get(); }

private:
    void contentAppeared();

    std::unique_ptr<AppDelegate> m_delegate;
    std::unique_ptr<WindowStore> m_store;
    ContentFactory m_makeContent;
    std::unique_ptr<MainWindow> m_window;
    bool m_handedOver = false;
};

} // namespace tamso
