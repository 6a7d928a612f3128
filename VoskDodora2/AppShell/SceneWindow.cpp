#include "AppShell/SceneWindow.h"

#include "AppShell/AppWindows.h"
#include "AppShell/WindowCascade.h"
#include "AppShell/WindowChats.h"
#include "AppShell/WindowResizeAnimation.h"
#include "AppShell/WindowRoot.h"
#include "AppShell/WindowScenes.h"
#include "AppShell/WindowSizing.h"
#include "Home/ProjectListView.h"
#include "Updates/MacUpdates.h"

#include "Storage/ChatStore.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>

namespace vosk {
namespace {
const QString openChatKey = QStringLiteral("openChat");
} // namespace

SceneWindow::SceneWindow(duzudevi::ProjectsManager& projects, const QString& sceneID, std::optional<ChatWindow> chatWindow,
                         AppCommands::Hooks commandHooks)
    : m_sceneID(WindowScenes::shared().attach(this, sceneID.isEmpty() ? std::nullopt : std::optional(sceneID)))
    , m_chatWindow(std::move(chatWindow))
    , m_root(new WindowRoot(projects, m_sceneID, this))
    , m_home(m_root->home())
    , m_commands(new AppCommands(menuBar(), MacUpdates::shared(), std::move(commandHooks)))
    , m_sizing(new WindowSizing(this))
{
    setWindowTitle(QStringLiteral("Tarnwick"));
    setCentralWidget(m_root);
    placeOnItsScreen();
    restoreOpenChat();
    if (const QString chatID = WindowChats::shared().openChats().value(m_sceneID); !chatID.isEmpty())
        m_root->openChat(chatID);
    connect(m_root, &WindowRoot::openChatChanged, this, &SceneWindow::openChatChanged);
    connect(m_home, &ProjectListView::selectedProjectChanged, this, &SceneWindow::publishHomeCommands);
    publishHomeCommands();
    m_sizing->setShowsWelcome(m_home->showsWelcome());
    connect(m_home, &ProjectListView::showsWelcomeChanged, m_sizing, &WindowSizing::setShowsWelcome);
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
    move(WindowCascade::centre(area.center(), openCentres, area) - rect().center());
}

void SceneWindow::restoreOpenChat()
{
    // The chat the window last showed wins over the one it was opened for;
    // a chat deleted meanwhile opens nothing.
    std::optional<QString> chatID = AppWindows::storedChat(openChatKey, m_sceneID);
    if (!chatID && m_chatWindow)
        chatID = m_chatWindow->chatID;
    if (!chatID || !duzudevi::ChatStore::shared().thread(*chatID))
        return;
    WindowChats::shared().setOpenChat(m_sceneID, *chatID);
    if (m_chatWindow)
        m_chatWindow = ChatWindow{*chatID};
}

// The window remembers the chat it shows, so that it comes back to it.
void SceneWindow::openChatChanged(const std::optional<QString>& chatID)
{
    WindowChats::shared().setOpenChat(m_sceneID, chatID.value_or(QString()));
    AppWindows::saveState(chatID, openChatKey, m_sceneID);
}

// New Chat starts a chat in the chosen project; with none chosen it is off.
void SceneWindow::publishHomeCommands()
{
    const std::optional<QString> projectID = m_home->selectedProjectID();
    if (!projectID) {
        m_commands->setHomeCommands(std::nullopt);
        return;
    }
    HomeCommandActions home;
    home.sceneID = m_sceneID;
    QPointer<WindowRoot> root(m_root);
    home.newChat = [root, projectID] {
        if (root)
            root->newChat(projectID);
    };
    m_commands->setHomeCommands(std::move(home));
}

void SceneWindow::closeEvent(QCloseEvent* event)
{
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        emit closed();
}

} // namespace vosk
