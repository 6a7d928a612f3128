/*
 * Switches a window between two stacked pages, the project list with its chats and a page holding
 * one chat screen. Choosing a project feeds the chats column, whose signals lead to openChat,
 * directly or through newChat. Each chat opened anew gets its own screen, and closeScreen takes
 * down the old one first, so at most one exists. The screen and m_openChatID are set and cleared
 * together, and the unread store is told of each appearance and disappearance.
 */
#include "AppShell/WindowRoot.h"

#include "AppShell/AppComposerControls.h"
#include "AppShell/AppWindows.h"
#include "ChatSession/ChatViewModel.h"
#include "ChatSession/UnreadChatsStore.h"
#include "ChatView/ChatScreen.h"
#include "Chats/ChatSessionStore.h"
#include "Home/ProjectChatsColumn.h"
#include "Home/HomeProjectList.h"
#include "Symbols/SystemSymbols.h"

#include "Conversation/ChatModel.h"
#include "Storage/ChatStore.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace vosk {

WindowRoot::WindowRoot(duzudevi::ProjectsManager& projects, QString sceneID, QWidget* parent,
                       ChatView::Environment chatEnvironment)
    : QWidget(parent)
    , m_sceneID(std::move(sceneID))
    , m_chatEnvironment(std::move(chatEnvironment))
    , m_pages(new QStackedLayout(this))
    , m_homePage(new QWidget(this))
    , m_home(new HomeProjectList(projects, m_homePage))
    , m_chatsColumn(new ProjectChatsColumn(duzudevi::ChatStore::shared(), m_homePage))
{
    // Called in the body, not in the initialiser list: m_back and m_title are declared after
    // m_chatPage, so their null initialisers would run later and wipe the pointers stored here.
    m_chatPage = makeChatPage();
    auto* home = new QHBoxLayout(m_homePage);
    home->setContentsMargins(0, 0, 0, 0);
    home->addWidget(m_home, 1);
    home->addWidget(m_chatsColumn);
    m_pages->addWidget(m_homePage);
    m_pages->addWidget(m_chatPage);
    m_pages->setCurrentWidget(m_homePage);

    connect(m_home, &HomeProjectList::selectedProjectChanged, this,
            [this] { m_chatsColumn->setProject(m_home->selectedProjectID()); });
    connect(m_chatsColumn, &ProjectChatsColumn::chatChosen, this, [this](const QString& chatID) { openChat(chatID); });
    connect(m_chatsColumn, &ProjectChatsColumn::newChatRequested, this,
            [this](const QString& projectID) { newChat(projectID); });
    // A project already chosen while the list was being built was announced before the connection
    // above existed, so it is handed over once by hand.
    m_chatsColumn->setProject(m_home->selectedProjectID());
}

WindowRoot::~WindowRoot()
{
    // Left to QWidget's own deletion of children, the screen would outlive this class's members,
    // and the unread store would not hear that the chat went away.
    closeScreen();
}

QWidget* WindowRoot::makeChatPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(8, 6, 8, 6);
    m_back = new QToolButton(page);
    m_back->setText(tr("Projects"));
    m_back->setIcon(SystemSymbols::icon(QStringLiteral("chevron.left")));
    m_back->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_back->setAutoRaise(true);
    m_back->setAccessibleName(tr("Back"));
    connect(m_back, &QToolButton::clicked, this, &WindowRoot::showList);
    m_title = new QLabel(page);
    // A chat's title is its own text, never markup.
    m_title->setTextFormat(Qt::PlainText);
    bar->addWidget(m_back);
    bar->addWidget(m_title, 1);
    layout->addLayout(bar);
    return page;
}

bool WindowRoot::openChat(const QString& chatID)
{
    // A chat already open keeps its screen and whatever state it holds; no signal is sent, since
    // the open chat does not change.
    if (m_openChatID == chatID && m_screen) {
        m_pages->setCurrentWidget(m_chatPage);
        return true;
    }
    const std::optional<duzudevi::ChatThread> thread = duzudevi::ChatStore::shared().thread(chatID);
    // Both lookups come before closeScreen, so a failed one leaves the present chat on view.
    std::shared_ptr<ChatViewModel> viewModel = thread ? ChatSessionStore::shared().viewModel(chatID) : nullptr;
    if (!viewModel)
        return false;
    // This also reports the old chat as gone and clears m_openChatID, so it must come before the
    // new id is stored.
    closeScreen();
    ChatScreen::Options options;
    options.view.showsIdeasWhenEmpty = true;
    options.modelPicker = AppComposerControls::modelPicker();
    options.usageRing = AppComposerControls::usageRing();
    m_screen = new ChatScreen(std::move(viewModel), std::move(options), m_chatEnvironment, m_chatPage);
    // The cast relies on makeChatPage giving the page a QVBoxLayout; the stretch of 1 gives the
    // screen the height the bar leaves.
    static_cast<QVBoxLayout*>(m_chatPage->layout())->addWidget(m_screen, 1);
    m_title->setText(thread->title);
    m_openChatID = chatID;
    // The chat's project is chosen under it; a chat of no project keeps the choice.
    if (thread->projectID)
        m_home->selectProject(thread->projectID);
    m_pages->setCurrentWidget(m_chatPage);
    UnreadChatsStore::shared().chatAppeared(chatID);
    // Sent last, when page, title and id already agree for a listener that reads them back.
    emit openChatChanged(m_openChatID);
    return true;
}

void WindowRoot::newChat(const std::optional<QString>& projectID)
{
    if (const auto chat = AppWindows::chatForWindow(projectID, m_sceneID))
        openChat(chat->id());
}

void WindowRoot::showList()
{
    if (!m_openChatID)
        return;
    // Off the screen first, so that its flight ends at once.
    m_pages->setCurrentWidget(m_homePage);
    closeScreen();
    // closeScreen has reset the id, so listeners receive an empty optional, meaning that the list
    // shows.
    emit openChatChanged(m_openChatID);
}

void WindowRoot::closeScreen()
{
    if (!m_screen)
        return;
    // Hidden while the object is still whole: a hide event sent from QWidget's destructor would no
    // longer reach the screen class's overrides.
    m_screen->hide();
    delete m_screen;
    m_screen = nullptr;
    if (m_openChatID)
        UnreadChatsStore::shared().chatDisappeared(*m_openChatID);
    m_openChatID.reset();
}

} // namespace vosk
