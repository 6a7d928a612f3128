/*
 * Keeps a navigation stack and the window's opened project in step. Routes become QVariants for
 * the stack's path, and makePage() turns such a value back into a route and builds its chat page.
 * followNavigation() carries outside changes into the stack and writeBackPath() carries the
 * stack's own changes out; m_opened is the copy that tells a new state from one already shown.
 */
#include "Screens/Sidebar/OpenedProjectView.h"

#include "Views/Controls/NavigationItem.h"
#include "Views/Controls/NavigationStack.h"
#include "Views/Controls/VoskToolbarIconButton.h"
#include "Screens/Sidebar/ChatNotFoundView.h"
#include "Screens/Sidebar/ThreadsRouteValues.h"
#include "Screens/Sidebar/WindowNavigation.h"
#include "Screens/Workspace/ProjectActiveChatView.h"
#include "Screens/WorkspaceRuntime/InstalledWorkspacePieces.h"

#include "Storage/ChatModel.h"
#include "Storage/ChatStore.h"

#include <QVBoxLayout>

namespace vosk {

namespace {

QVariantList valuesOf(const std::vector<OpenedProject::Route>& path)
{
    QVariantList values;
    for (const OpenedProject::Route& route : path)
        values.append(ThreadsRouteValues::value(route));
    return values;
}

} // namespace

// makeRoot() runs while the members are still being initialised, so it must not use m_stack.
OpenedProjectView::OpenedProjectView(duzudevi::ProjectsManager& projects, WindowNavigation& navigation,
    OpenedProject opened, ChatView::Environment chatEnvironment, QWidget* parent)
    : QWidget(parent)
    , m_projects(projects)
    , m_navigation(navigation)
    , m_opened(std::move(opened))
    , m_chatEnvironment(std::move(chatEnvironment))
    , m_stack(new NavigationStack(makeRoot(), this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    m_stack->setDestination([this](const QVariant& value) { return makePage(value); });
    m_stack->setPath(valuesOf(m_opened.path));
    // Connected after the first setPath(), so filling the stack is not written back to the
    // navigation.
    connect(m_stack, &NavigationStack::pathChanged, this, &OpenedProjectView::writeBackPath);
    connect(&m_navigation, &WindowNavigation::openedProjectChanged, this, &OpenedProjectView::followNavigation);
}

// The plain background, with a way out once the person went back from every
// chat of the project.
QWidget* OpenedProjectView::makeRoot()
{
    auto* root = new QWidget;
    root->setAutoFillBackground(true);
    root->setBackgroundRole(QPalette::Window);
    NavigationItem::of(root)->setTrailing({new VoskToolbarIconButton(
        tr("Close"), QStringLiteral("xmark"), false, false, false, false, [this] { emit closeRequested(); })});
    return root;
}

QWidget* OpenedProjectView::makePage(const QVariant& value)
{
    const std::optional<OpenedProject::Route> route = ThreadsRouteValues::openedProjectRoute(value);
    // A value that does not convert to an opened project's route gets no page.
    if (!route)
        return nullptr;
    // The chat's head shows at once; its transcript fills in once read.
    std::shared_ptr<duzudevi::ChatModel> chat
        = duzudevi::ChatStore::shared().model(route->chatID, duzudevi::HistoryRead::inBackground);
    if (!chat)
        return new ChatNotFoundView;
    ProjectActiveChatView::Options options;
    options.onCloseNewChat = [this] { emit closeRequested(); };
    options.onPromptSent = [this] { emit promptSent(); };
    return new ProjectActiveChatView(m_projects, std::move(chat), std::move(options), InstalledWorkspacePieces::all(),
        m_chatEnvironment);
}

void OpenedProjectView::followNavigation()
{
    const std::optional<OpenedProject>& opened = m_navigation.openedProject();
    // With no project open, m_opened and the stack stay as they are, so the last screen can still
    // be drawn. An equal project needs no new path.
    if (!opened || *opened == m_opened)
        return;
    m_opened = *opened;
    m_stack->setPath(valuesOf(m_opened.path));
}

// A change that arrives after the project was closed is dropped.
void OpenedProjectView::writeBackPath()
{
    if (!m_navigation.openedProject())
        return;
    // Starting from the navigation's copy keeps everything but the path, which is rebuilt from the
    // stack: going back from two chats to one leaves one route. Values that are not routes are
    // left out.
    OpenedProject changed = *m_navigation.openedProject();
    changed.path.clear();
    for (const QVariant& value : m_stack->path())
        if (std::optional<OpenedProject::Route> route = ThreadsRouteValues::openedProjectRoute(value))
            changed.path.push_back(*route);
    // Set before the navigation, so that openedProjectChanged finds an equal project in
    // followNavigation() and does not set the stack's path again. The copy also has to precede the
    // move below.
    m_opened = changed;
    m_navigation.setOpenedProject(std::move(changed));
}

} // namespace vosk
