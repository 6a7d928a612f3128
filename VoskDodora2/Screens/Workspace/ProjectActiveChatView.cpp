#include "Screens/Workspace/ProjectActiveChatView.h"

#include "Screens/Workspace/ComposerControls.h"
#include "Core/ChatSession/ChatViewModel.h"
#include "Core/ChatSession/UnreadChatsStore.h"
#include "Screens/ChatView/ChatInputBar.h"
#include "Screens/ChatView/ChatPromptSendTransitionCoordinator.h"
#include "Screens/ChatView/ChatScreen.h"
#include "Core/Chats/ChatSessionStore.h"
#include "Views/Controls/NavigationItem.h"
#include "Views/Controls/NavigationStack.h"
#include "Views/Controls/VoskToolbarIconButton.h"
#include "Screens/ModelPicker/ModelPickerMenu.h"
#include "Screens/Premium/ManagePremiumSheet.h"
#include "Screens/Workspace/ChatMenuCommands.h"
#include "Screens/Workspace/ProjectDetailsButton.h"
#include "Core/Projects/ProjectRoadmapModel.h"
#include "Screens/Roadmap/ProjectRoadmapSheet.h"

#include "Conversation/ChatModel.h"
#include "Projects/ProjectsManager.h"

#include <QVBoxLayout>

namespace vosk {

ProjectActiveChatView::ProjectActiveChatView(duzudevi::ProjectsManager& projects,
    std::shared_ptr<duzudevi::ChatModel> chat, Options options, ChatView::Environment chatEnvironment, QWidget* parent)
    : QWidget(parent)
    , m_projects(projects)
    , m_chat(std::move(chat))
    , m_chatID(m_chat->id())
    , m_options(std::move(options))
    , m_chatEnvironment(std::move(chatEnvironment))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (m_options.ownsNavigationStack) {
        auto* page = new QWidget;
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        pageLayout->addWidget(makeScreen(page));
        describe(page);
        m_stack = new NavigationStack(page, this);
        layout->addWidget(m_stack);
    } else {
        layout->addWidget(makeScreen(this));
        describe(this);
    }
    UnreadChatsStore::shared().chatAppeared(m_chatID);
}

ProjectActiveChatView::~ProjectActiveChatView()
{
    UnreadChatsStore::shared().chatDisappeared(m_chatID);
}

ChatScreen* ProjectActiveChatView::makeScreen(QWidget* parent)
{
    ChatScreen::Options screenOptions;
    screenOptions.view.showsIdeasWhenEmpty = true;
    screenOptions.modelPicker = ComposerControls::modelPicker();
    screenOptions.usageRing = ComposerControls::usageRing();
    const std::shared_ptr<ChatViewModel> viewModel = ChatSessionStore::shared().viewModel(m_chatID);
    openRoadmapFromTranscript(screenOptions.view, viewModel);
    m_screen = new ChatScreen(viewModel, std::move(screenOptions), m_chatEnvironment, parent);
    new ChatMenuCommands(this, viewModel);
    if (ChatInputBar* bar = m_screen->inputBar()) {
        bar->setAutoFocusForEmptyChat(m_options.autoFocusesWhenEmpty);
        // The workspace's composer offers the plan sheet from its model picker.
        if (ModelPickerMenu* picker = bar->modelPickerMenu())
            picker->setManagePremium(
                ManagePremiumAction{QStringLiteral("workspace"), [this] { ManagePremiumSheet::present(window()); }});
    }
    if (m_options.onPromptSent)
        connect(&m_screen->flight(), &ChatPromptSendTransitionCoordinator::sendRevisionChanged, this,
            [this] { m_options.onPromptSent(); });
    return m_screen;
}

ProjectRoadmapSheet* ProjectActiveChatView::roadmapSheet() const
{
    return m_roadmapSheet;
}

// The transcript's start bubbles and change cards open the project's
// roadmap in a sheet; a chat without a project has none to open.
void ProjectActiveChatView::openRoadmapFromTranscript(ChatView::Options& options,
                                                      const std::shared_ptr<ChatViewModel>& viewModel)
{
    const std::optional<QString> projectID = m_chat->projectID();
    const std::shared_ptr<duzudevi::ProjectModel> project = projectID ? m_projects.project(*projectID) : nullptr;
    if (!project || project->path().isEmpty())
        return;
    ProjectRoadmapModel* roadmap = &ProjectRoadmapModel::shared(project->path());
    options.roadmap = roadmap;
    std::weak_ptr<ChatViewModel> chat = viewModel;
    options.onOpenRoadmap = [this, roadmap, chat](const std::optional<QString>& itemID) {
        ProjectRoadmapView::Actions actions;
        actions.onStart = [chat](const RoadmapItem& item) {
            if (const std::shared_ptr<ChatViewModel> model = chat.lock())
                model->startRoadmapItem(item);
        };
        actions.canStart = [chat] {
            const std::shared_ptr<ChatViewModel> model = chat.lock();
            return model && model->canStartRoadmapItem();
        };
        m_roadmapSheet = ProjectRoadmapSheet::present(window(), *roadmap, itemID, std::move(actions));
    };
}

void ProjectActiveChatView::setAutoFocusesWhenEmpty(bool autoFocuses)
{
    m_options.autoFocusesWhenEmpty = autoFocuses;
    if (ChatInputBar* bar = m_screen->inputBar())
        bar->setAutoFocusForEmptyChat(autoFocuses);
}

// The stack the page ends up on, its own or the one it is pushed on, shows
// the chat's title (plain text), the project's details and the close control.
void ProjectActiveChatView::describe(QWidget* page)
{
    NavigationItem* item = NavigationItem::of(page);
    item->setTitle(m_chat->thread().title);
    const std::optional<QString> projectID = m_chat->projectID();
    if (std::shared_ptr<duzudevi::ProjectModel> project = projectID ? m_projects.project(*projectID) : nullptr)
        item->setLeading({new ProjectDetailsButton(std::move(project), m_projects)});
    if (!m_options.onCloseNewChat)
        return;
    item->setTrailing({new VoskToolbarIconButton(
        tr("Close"), QStringLiteral("xmark"), false, false, false, false, [this] { m_options.onCloseNewChat(); })});
}

} // namespace vosk
