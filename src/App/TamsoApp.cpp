/*
 * Drives the launch and the end of the application. start() lets the delegate prepare, then builds
 * the window around the factory's widget and shows it. The first show event comes back through
 * appeared() to contentAppeared(), which hands the store to the delegate and starts observing. At
 * the end the window goes before the store its content refers to.
 */
#include "App/TamsoApp.h"

#include "Store/WindowStore.h"

#include <QApplication>
#include <QVBoxLayout>

namespace tamso {

MainWindow::MainWindow(QWidget* content)
{
    setWindowTitle(AppDelegate::mainWindowTitle);
    setMinimumSize(minimumContentSize);
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (content)
        layout->addWidget(content);
}

void MainWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    emit appeared();
}

TamsoApp::TamsoApp(Platform platform, ContentFactory makeContent, AppDelegate::ActivationRequest requestActivation)
    : m_delegate(std::make_unique<AppDelegate>(platform.keyMonitor, std::move(requestActivation)))
    , m_store(std::make_unique<WindowStore>(platform, false))
    , m_makeContent(std::move(makeContent))
{
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { m_delegate->applicationWillTerminate(); });
}

TamsoApp::~TamsoApp()
{
    // The board holds the store; it goes first.
    m_window.reset();
    m_delegate->applicationWillTerminate();
}

void TamsoApp::start()
{
    m_delegate->applicationDidFinishLaunching();
    m_window = std::make_unique<MainWindow>(m_makeContent ? m_makeContent(*m_store) : nullptr);
    // Connected before show(), since the show event is sent from inside it and the first
    // appeared() would otherwise be missed.
    connect(m_window.get(), &MainWindow::appeared, this, &TamsoApp::contentAppeared);
    m_window->show();
}

void TamsoApp::contentAppeared()
{
    m_delegate->showMainWindow();
    // A window shown again stops here, so the store is handed over once.
    if (m_handedOver)
        return;
    m_handedOver = true;
    m_delegate->setStore(m_store.get());
    m_store->startObserving();
}

} // namespace tamso
