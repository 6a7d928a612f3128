#include "AppShell/SceneWindow.h"

#include "AppShell/WindowCascade.h"
#include "AppShell/WindowFrames.h"
#include "AppShell/WindowManagerFrame.h"
#include "AppShell/WindowScenes.h"
#include "AppShell/WindowSizing.h"
#include "Screens/Home/ProjectListView.h"
#include "Core/Updates/MacUpdates.h"

#include <QCloseEvent>
#include <QEvent>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>

#include <utility>

namespace vosk {

namespace {

ProjectListViewServices servicesWith(IntegrationServices* integrations)
{
    ProjectListViewServices services;
    services.chatEnvironment.integrations = integrations;
    return services;
}

} // namespace

SceneWindow::SceneWindow(duzudevi::ProjectsManager& projects, const QString& sceneID, std::optional<ChatWindow> chatWindow,
                         AppCommands::Hooks commandHooks, IntegrationServices* integrations)
    : m_sceneID(WindowScenes::shared().attach(this, sceneID.isEmpty() ? std::nullopt : std::optional(sceneID)))
    , m_integrations(integrations)
    , m_commands(new AppCommands(menuBar(), MacUpdates::shared(), std::move(commandHooks)))
    , m_sizing(new WindowSizing(this))
    , m_home(new ProjectListView(projects, std::move(chatWindow), m_sceneID, this, servicesWith(integrations)))
{
    setWindowTitle(QStringLiteral("Tarnwick"));
    setCentralWidget(m_home);
    m_home->installEventFilter(this);
    paintMenuBarLikeHome();
    placeOnItsScreen();
    m_sizing->setShowsWelcome(m_home->showsWelcome());
    connect(m_home, &ProjectListView::showsWelcomeChanged, m_sizing, &WindowSizing::setShowsWelcome);
    connect(m_home, &ProjectListView::openInNewWindowRequested, this,
        [this](const QString& chatID) { emit newWindowRequested(ChatWindow{chatID}); });
    m_sizing->setOnResized([home = QPointer<ProjectListView>(m_home)] {
        if (home)
            home->windowResized();
    });
}

const std::optional<ChatWindow>& SceneWindow::chatWindow() const
{
    return m_home->chatWindow();
}

void SceneWindow::placeOnItsScreen()
{
    // The sizing keeps a window's centre, so a window that starts near the
    // middle of its screen stays on it whatever size it takes.
    const QScreen* screen = this->screen();
    if (!screen)
        return;
    QList<QPoint> openCentres;
    for (const QString& sceneID : WindowScenes::shared().sceneIDs()) {
        const QWidget* other = WindowScenes::shared().window(sceneID);
        if (other && other != this && other->isVisible())
            openCentres.append(other->geometry().center());
    }
    const QRect area = screen->availableGeometry();
    // The size set with the place: a window whose size was never set takes
    // its size hint as it is shown, from its top-left corner, and would leave
    // its place in the cascade before the sizing centres it.
    setGeometry(QRect(WindowCascade::centre(area.center(), openCentres, area) - rect().center(), size()));
}

// The menu bar stands over the root view and wears its colours: dark over
// the always dark welcome screen, the desktop's over the sidebar. A palette
// the root does not set itself leaves the bar following the desktop too.
void SceneWindow::paintMenuBarLikeHome()
{
    menuBar()->setPalette(m_home->palette());
}

bool SceneWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_home && event->type() == QEvent::PaletteChange)
        paintMenuBarLikeHome();
    if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed()) {
        windowHandle()->removeEventFilter(this);
        keepFrameOnScreen();
    }
    return QMainWindow::eventFilter(watched, event);
}

// Sized by now (the sizing sees the event first), a new window comes on
// screen whole: a cascade that runs near the screen's edge, or a welcome
// window centred where a larger one would have been, would leave a part of
// it off the screen, where no window manager may bring it back. Its frame
// is reckoned as the window manager framed the app's other windows.
void SceneWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (event->spontaneous() || std::exchange(m_wasShown, true) || !screen())
        return;
    const QMargins frame = WindowManagerFrame::margins(*this);
    const QRect framed = geometry().marginsAdded(frame);
    setGeometry(WindowFrames::fittedOnScreen(framed, screen()->availableGeometry(), smallestFrame(frame))
                    .marginsRemoved(frame));
    if (QWindow* handle = windowHandle())
        handle->installEventFilter(this);
}

// The window manager frames a window as it maps it, before the window is
// first exposed, and says nothing to it of the frame: at that exposure the
// whole frame is brought on screen, which the window alone did not say.
void SceneWindow::keepFrameOnScreen()
{
    if (!screen())
        return;
    const QRect frame = frameGeometry();
    const QRect window = geometry();
    const QMargins margins(window.left() - frame.left(), window.top() - frame.top(), frame.right() - window.right(),
        frame.bottom() - window.bottom());
    const QRect kept = WindowFrames::fittedOnScreen(frame, screen()->availableGeometry(), smallestFrame(margins));
    if (kept.size() != frame.size())
        resize(kept.marginsRemoved(margins).size());
    if (kept.topLeft() != frame.topLeft())
        move(kept.topLeft());
}

QSize SceneWindow::smallestFrame(const QMargins& frame) const
{
    return minimumSize().grownBy(frame);
}

void SceneWindow::closeEvent(QCloseEvent* event)
{
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        emit closed();
}

} // namespace vosk
