/*
 * Joins a window's navigation, stored state, links and account screens through signals. Navigation
 * changes are saved under the scene id, and a pending link is turned into a decision that is
 * carried out on the navigation. An account change runs in steps: the cover fades in,
 * showsWelcomeChanged asks for a new size, windowResized reports it, and the final screen is built
 * before the cover fades out. State is saved only once there is a scene and its restore has begun,
 * so the order in the constructor and in setSceneID matters.
 */
#include "Screens/Home/ProjectListView.h"

#include "Core/Application/AppNotifications.h"
#include "Core/RunningChats/RunningChats.h"
#include "Core/Windows/AppWindows.h"
#include "Core/DeepLinks/DeepLinkRouter.h"
#include "Core/Windows/WindowChats.h"
#include "Core/Backend/VoskAuth.h"
#include "Core/ChatSession/LastOpenChatStore.h"
#include "Core/ChatSession/UnreadChatsStore.h"
#include "Screens/Home/DarkPalette.h"
#include "Screens/HomeGreeting/HomeGreeting.h"
#include "Screens/Home/LinkNotice.h"
#include "Screens/Home/ProjectLinkFollowing.h"
#include "Screens/Home/WindowState.h"
#include "Screens/Accounts/ChatGPTAccountState.h"
#include "Core/Models/ChatModelPicks.h"
#include "Screens/Workspace/HorizontalSizeClass.h"
#include "Screens/Sidebar/InitialProjectChat.h"
#include "Screens/Sidebar/ProjectRowsNavigationView.h"
#include "Screens/Sidebar/WindowNavigation.h"
#include "Screens/Welcome/WelcomeView.h"
#include "Core/WhatsNew/WhatsNew.h"

#include "ChatGPTAuth/AIProviderSettings.h"
#include "Configuration/Vidiv.h"
#include "Storage/ChatModel.h"
#include "Projects/ProjectModel.h"
#include "Projects/ProjectsManager.h"
#include "Settings/UserDefaults.h"
#include "Storage/ChatStore.h"

#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QGuiApplication>
#include <QPropertyAnimation>

namespace vosk {

namespace {

// The platform's ease-in and ease-out timing curves.
QEasingCurve cubicBezier(QPointF first, QPointF second)
{
    // The curve ends at (1, 1), as an easing curve has to; the caller picks the two control
    // points.
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(first, second, QPointF(1, 1));
    return curve;
}

constexpr int noticeRow = 0;
constexpr int contentRow = 1;

// The ids keep the manager's order, so pruneWhenProjectsChange also takes a mere reordering for a
// change.
QStringList idsOf(const duzudevi::ProjectsManager& projects)
{
    QStringList ids;
    for (const auto& project : projects.projects())
        ids.append(project->id());
    return ids;
}

// An id the link lacks is logged as an empty string, so the fields are the same for every link.
void logLink(duzudevi::VidivLogLevel level, const QString& message, const ProjectDeepLink& link)
{
    duzudevi::Vidiv::logger()->log(level, message,
        {{QStringLiteral("action"), QStringLiteral("follow_project_link")},
            {QStringLiteral("project_id"), link.projectID.value_or(QString())},
            {QStringLiteral("thread_id"), link.threadID.value_or(QString())},
            {QStringLiteral("link_action"), rawValue(link.action)}});
}

} // namespace

bool ProjectListView::hasAccount()
{
    return VoskAuth::currentAccount().has_value()
        || duzudevi::AIProviderSettings::hasAPIKey(duzudevi::AIProvider::openAI)
        || ChatGPTAccountState::shared().account().has_value();
}

ProjectListView::ProjectListView(duzudevi::ProjectsManager& projects, std::optional<ChatWindow> chatWindow,
    std::optional<QString> sceneID, QWidget* parent, Services services)
    : QWidget(parent)
    , m_projects(projects)
    , m_services(std::move(services))
    , m_navigation(new WindowNavigation(this))
    , m_chatWindow(std::move(chatWindow))
    , m_change(hasAccount())
    , m_linkNotice(new LinkNotice(this))
    , m_cover(new QWidget(this))
    , m_coverOpacity(new QGraphicsOpacityEffect(m_cover))
    , m_layers(new QGridLayout(this))
{
    QPalette black = m_cover->palette();
    black.setColor(QPalette::Window, Qt::black);
    m_cover->setPalette(black);
    m_cover->setAutoFillBackground(true);
    // The first fade starts from the effect's current opacity, so it has to be 0 before the cover
    // is ever shown.
    m_coverOpacity->setOpacity(0);
    m_cover->setGraphicsEffect(m_coverOpacity);
    m_cover->hide();
    // The link notice takes a row of its own above the content while it
    // shows, so it hides nothing of the screen beneath (the workspace's
    // pane switch lies at the top); the other layers fill the content's row,
    // and the cover lies above all of them.
    m_layers->setContentsMargins(0, 0, 0, 0);
    m_layers->setSpacing(0);
    m_layers->addWidget(m_linkNotice, noticeRow, 0, Qt::AlignHCenter);
    m_layers->addWidget(m_cover, noticeRow, 0, 2, 1);
    m_layers->setRowStretch(contentRow, 1);

    connect(m_navigation, &WindowNavigation::threadsPathChanged, this,
        [this](const ThreadsPath& oldPath, const ThreadsPath& newPath) {
            // Only the end of the path counts: going from chats A, B to C, B leaves the last chat
            // B and saves nothing.
            if (lastChatID(oldPath) != lastChatID(newPath))
                lastChatChanged(lastChatID(newPath));
        });
    connect(m_navigation, &WindowNavigation::selectedTabChanged, this,
        [this](HomeTab tab) { saveState(WindowState::storedTab(tab), WindowState::tabKey); });
    connect(m_navigation, &WindowNavigation::threadsColumnHiddenChanged, this,
        [this](bool hidden) { saveState(WindowState::storedThreadsColumn(hidden), WindowState::threadsColumnKey); });
    connect(&AppNotifications::shared(), &AppNotifications::voskAuthDidChange, this, &ProjectListView::accountChanged);
    connect(
        &ChatGPTAccountState::shared(), &ChatGPTAccountState::accountChanged, this, &ProjectListView::accountChanged);
    connect(&AppNotifications::shared(), &AppNotifications::openAIKeyDidChange, this, &ProjectListView::accountChanged);
    connect(&m_projects, &duzudevi::ProjectsManager::projectsChanged, this, &ProjectListView::pruneWhenProjectsChange);
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
        [this](Qt::ApplicationState state) { scenePhaseChanged(state == Qt::ApplicationActive); });
    connect(&DeepLinkRouter::shared(), &DeepLinkRouter::pendingProjectLinkChanged, this,
        &ProjectListView::followPendingLink);

    // The order counts. appear puts the window's own chat in the path before setSceneID publishes
    // it and restores the state. m_sceneID is still empty at the first followPendingLink, so a
    // link that names a scene waits for the second one, inside setSceneID. showContent comes after
    // both, so the sidebar is made once, with the scene already set.
    appear();
    followPendingLink();
    setSceneID(std::move(sceneID));
    showContent();
    followColorScheme();
}

ProjectListView::~ProjectListView()
{
    if (m_coverFade)
        m_coverFade->stop();
    // The sidebar reads the window's navigation to its end, and the
    // navigation, an earlier child, would go first.
    delete m_sidebar;
}

double ProjectListView::coverOpacity() const
{
    // A hidden cover counts as 0 whatever the effect still holds. The same goes for a cover whose
    // window is not on screen, since isVisible is then false.
    return m_cover->isVisible() ? m_coverOpacity->opacity() : 0;
}

// A window opened for a chat shows it; a window's value is known before its scene.
void ProjectListView::appear()
{
    // A chat that is gone leaves the path empty, and restoreWindowState may still fill it from the
    // stored state.
    if (m_services.supportsMultipleScenes && m_navigation->threadsPath().empty() && m_chatWindow
        && duzudevi::ChatStore::shared().thread(m_chatWindow->chatID))
        m_navigation->setThreadsPath({ThreadsRoute{m_chatWindow->chatID, false}});
    // This is the list that pruneWhenProjectsChange compares with, so the marks are pruned once
    // here to match it.
    m_projectIDs = idsOf(m_projects);
    UnreadChatsStore::shared().prune();
    ChatModelPicks::shared().prune();
}

void ProjectListView::setSceneID(std::optional<QString> sceneID)
{
    if (sceneID == m_sceneID)
        return;
    m_sceneID = std::move(sceneID);
    // An empty string stands for no chat on screen, as in lastChatChanged.
    if (m_sceneID)
        WindowChats::shared().setOpenChat(*m_sceneID, lastChatID(m_navigation->threadsPath()).value_or(QString()));
    // The link comes after the restore, because both can set the threads path and the chat of a
    // followed link has to win over the remembered one.
    restoreWindowState();
    followPendingLink();
    // The sidebar is made for the window's scene.
    if (m_sidebar) {
        // The sidebar is given the scene id when it is made, so a new id needs a new sidebar. The
        // pointer is cleared because showContent makes one only when there is none.
        delete m_sidebar;
        m_sidebar = nullptr;
        showContent();
    }
}

void ProjectListView::restoreWindowState()
{
    if (m_hasRestored || !m_sceneID)
        return;
    // Set before the setters below, so a change they signal already passes the test in saveState.
    // A later scene id does not restore again, and the navigation stays as the person left it.
    m_hasRestored = true;
    if (!m_services.supportsMultipleScenes)
        return;
    const WindowState::Stored stored{AppWindows::storedChat(WindowState::tabKey, *m_sceneID),
        AppWindows::storedChat(WindowState::threadsColumnKey, *m_sceneID),
        AppWindows::storedChat(WindowState::openChatKey, *m_sceneID)};
    const WindowState::Restored restored = WindowState::restore(stored, m_chatWindow,
        [](const QString& chatID) { return duzudevi::ChatStore::shared().thread(chatID).has_value(); });
    m_navigation->setSelectedTab(restored.tab);
    m_navigation->setThreadsColumnHidden(restored.isThreadsColumnHidden);
    // A window opened for chat B whose scene remembers an existing chat A starts with B from
    // appear and moves to A here; lastChatChanged then turns the window's value into A. A path
    // that already ends at the restored chat keeps its earlier entries.
    if (restored.chat && lastChatID(m_navigation->threadsPath()) != restored.chat)
        m_navigation->setThreadsPath({ThreadsRoute{*restored.chat, false}});
}

void ProjectListView::lastChatChanged(const std::optional<QString>& lastChat)
{
    if (!m_services.supportsMultipleScenes)
        return;
    if (m_sceneID)
        WindowChats::shared().setOpenChat(*m_sceneID, lastChat.value_or(QString()));
    // With no last chat this stores none, while m_chatWindow keeps the chat shown before, because
    // followingValue never follows to no chat.
    saveState(lastChat, WindowState::openChatKey);
    if (std::optional<ChatWindow> value = WindowState::followingValue(m_chatWindow, lastChat)) {
        // Assigned before the signal, so a receiver that asks chatWindow() gets the new value.
        m_chatWindow = std::move(value);
        emit chatWindowChanged(*m_chatWindow);
    }
}

// Changes made before the window's state was restored are not its state yet.
void ProjectListView::saveState(const std::optional<QString>& value, const QString& key)
{
    if (m_services.supportsMultipleScenes && m_hasRestored && m_sceneID)
        AppWindows::saveState(value, key, *m_sceneID);
}

void ProjectListView::pruneWhenProjectsChange()
{
    QStringList ids = idsOf(m_projects);
    // The signal can come for changes that leave the ids alone, and those need no pruning.
    if (ids == m_projectIDs)
        return;
    m_projectIDs = std::move(ids);
    UnreadChatsStore::shared().prune();
    ChatModelPicks::shared().prune();
}

void ProjectListView::scenePhaseChanged(bool isActive)
{
    if (!isActive || m_navigation->openedProject())
        return;
    // In a wide window the list counts as on screen even with a chat in the path; in a narrow one
    // the path has to be empty.
    if (m_navigation->threadsPath().empty() || isRegularWidth(*this))
        m_projects.discoverProjects();
}

void ProjectListView::showThreads(ThreadsPath path)
{
    // An opened project is closed even when an empty path then leaves the chat in a wide window
    // alone. In a narrow window the empty path is set and takes the chat off the screen.
    m_navigation->setOpenedProject(std::nullopt);
    m_navigation->setSelectedTab(HomeTab::threads);
    if (path.empty() && isRegularWidth(*this))
        return;
    m_navigation->setThreadsPath(std::move(path));
}

void ProjectListView::followPendingLink()
{
    // The local copy keeps the link alive while it is followed: the clear case empties the
    // router's pending link and still reads this one for the notice.
    if (const std::optional<ProjectDeepLink> link = DeepLinkRouter::shared().pendingProjectLink())
        followProjectLink(*link);
}

void ProjectListView::followProjectLink(const ProjectDeepLink& link)
{
    // A snapshot for this one decision. The callbacks capture at most this window and are not kept
    // after the call.
    ProjectLinkFollowing::Window window;
    window.sceneID = m_sceneID;
    window.threadsPath = m_navigation->threadsPath();
    window.openedProject = m_navigation->openedProject();
    // The return type is spelled out because the two returns have different types and none could
    // be deduced.
    window.chatProject = [](const QString& chatID) -> std::optional<std::optional<QString>> {
        if (const std::optional<duzudevi::ChatThread> chat = duzudevi::ChatStore::shared().thread(chatID))
            return chat->projectID;
        return std::nullopt;
    };
    window.projectExists = [this](const QString& projectID) { return m_projects.project(projectID) != nullptr; };
    window.pathOpening = [](const QString& projectID) {
        const InitialProjectChat::Stores stores{&duzudevi::ChatStore::shared(), &RunningChats::shared(),
            &UnreadChatsStore::shared(), &LastOpenChatStore::shared()};
        const std::optional<QString> chatID = InitialProjectChat::open(projectID, stores);
        // Without a chat to open the path is empty, and showThreads treats that as going to the
        // list.
        return chatID ? ThreadsPath{ThreadsRoute{*chatID, false}} : ThreadsPath{};
    };

    using Kind = ProjectLinkFollowing::Decision::Kind;
    const ProjectLinkFollowing::Decision decision = ProjectLinkFollowing::follow(link, window);
    switch (decision.kind) {
    case Kind::otherWindow:
    // Both kinds leave the link pending in the router and touch nothing in the window.
    case Kind::alreadyShown:
        return;
    case Kind::clear:
        logLink(duzudevi::VidivLogLevel::warning, QStringLiteral("Project link cannot be followed"), link);
        // This can signal pendingProjectLinkChanged and come back into followPendingLink, which
        // then finds no link and returns.
        DeepLinkRouter::shared().setPendingProjectLink(std::nullopt);
        m_linkNotice->say(ProjectLinkFollowing::unfollowableText(link));
        // The notice must not end up above the cover while a window change runs.
        m_cover->raise();
        return;
    case Kind::showThreads:
        logLink(duzudevi::VidivLogLevel::info, QStringLiteral("Followed project link"), link);
        // The link is not cleared, so a later followPendingLink meets it again. For a chat link,
        // follow then finds the path already ending at the chat and returns it unchanged.
        showThreads(decision.path);
        // Qualified because the local variable named window hides the member function.
        QWidget::window()->raise();
        QWidget::window()->activateWindow();
        return;
    }
}

void ProjectListView::accountChanged()
{
    // Only going from signed out to signed in counts, so a second account added later leaves these
    // settings alone. isSignedIn stays false until the change finishes, so another notification
    // before that writes them again.
    if (hasAccount() && !m_change.isSignedIn()) {
        const auto defaults = duzudevi::UserDefaults::shared();
        defaults->setValue(HomeGreetings::signedInKey, true);
        if (VoskAuth::currentAccount()) {
            // A person who signs in to a Tarnwick account here is not shown
            // this release's What's New.
            defaults->setValue(WhatsNew::seenReleaseKey, WhatsNew::release());
        } else {
            // Without a Tarnwick account, the person's own OpenAI account is
            // what their chats can reach; they get What's New once, as at
            // any first start of a release.
            duzudevi::AIProviderSettings::setSelectedProvider(duzudevi::AIProvider::openAI);
        }
    }
    // Runs for sign-ins and sign-outs alike. The settings above are written first, so the home
    // screen built later under the cover finds them in place.
    beginWindowChangeIfNeeded();
}

void ProjectListView::beginWindowChangeIfNeeded()
{
    // While a change runs, begin refuses and no second fade starts; the running change reads the
    // account again at its next step.
    if (m_change.begin(hasAccount()))
        fadeCover(1, coverInMilliseconds, &ProjectListView::coverIsIn);
}

void ProjectListView::coverIsIn()
{
    continueWindowChange();
}

void ProjectListView::continueWindowChange()
{
    // At a sign-out this clears isSignedIn, so showContent removes the sidebar at once. At a
    // sign-in isSignedIn is still false, the content is nothing, and only the welcome screen goes.
    const WindowChange::Next next = m_change.proceed(hasAccount());
    showContent();
    followColorScheme();
    // The size can already be right, as when a person signs out and in again before the cover is
    // in. No resize is asked for then, so none would be reported, and the change has to finish
    // from here.
    if (next == WindowChange::Next::finish) {
        windowResized();
        return;
    }
    // Comes last, because a receiver may resize the window and call windowResized before the
    // signal returns.
    emit showsWelcomeChanged(m_change.showsWelcome());
}

void ProjectListView::windowResized()
{
    switch (m_change.finish(hasAccount())) {
    case WindowChange::Ending::nothing:
        return;
    case WindowChange::Ending::proceedAgain:
        // The account turned during the resize, so the size no longer fits it; proceed then
        // normally asks for another resize and the change waits again.
        continueWindowChange();
        return;
    case WindowChange::Ending::coverOut:
        // finish has now set the final state, so content() names the sidebar or the welcome
        // screen, and it is built while the cover is still opaque.
        showContent();
        followColorScheme();
        fadeCover(0, coverOutMilliseconds, &ProjectListView::coverIsOut);
        return;
    }
}

// This desktop has no tracking permission to ask for once the cover is gone.
void ProjectListView::coverIsOut()
{
    // A cover that is merely transparent would still take the mouse from the screen beneath.
    m_cover->hide();
}

void ProjectListView::fadeCover(double to, int milliseconds, void (ProjectListView::*completion)())
{
    // An animation stopped before its end does not emit finished, so the completion of the fade it
    // replaces is not run.
    if (m_coverFade)
        m_coverFade->stop();
    m_cover->show();
    m_cover->raise();
    auto* fade = new QPropertyAnimation(m_coverOpacity, "opacity", this);
    // Starting from the current opacity avoids a jump: a sign-out while the cover is fading out at
    // 0.4 takes it from 0.4 to 1 over the full duration.
    fade->setStartValue(m_coverOpacity->opacity());
    fade->setEndValue(to);
    fade->setDuration(milliseconds);
    fade->setEasingCurve(to > 0 ? cubicBezier({0.42, 0}, {1, 1}) : cubicBezier({0, 0}, {0.58, 1}));
    connect(fade, &QPropertyAnimation::finished, this, completion);
    // The animation deletes itself once stopped, and the QPointer then becomes null by itself.
    m_coverFade = fade;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void ProjectListView::showContent()
{
    // Can be called again at any step: a screen that still fits is kept, one that does not is
    // deleted, and nothing deletes both.
    const WindowChange::Content content = m_change.content();
    if (content != WindowChange::Content::sidebar) {
        delete m_sidebar;
        m_sidebar = nullptr;
    }
    if (content != WindowChange::Content::welcome) {
        delete m_welcome;
        m_welcome = nullptr;
    }
    if (content == WindowChange::Content::sidebar && !m_sidebar) {
        m_sidebar
            = new ProjectRowsNavigationView(m_projects, *m_navigation, m_sceneID, this, m_services.chatEnvironment);
        m_layers->addWidget(m_sidebar, contentRow, 0);
        connect(m_sidebar, &ProjectRowsNavigationView::openInNewWindowRequested, this,
            &ProjectListView::openInNewWindowRequested);
        // Shown with the window when it is not on screen yet.
        if (isVisible())
            m_sidebar->show();
    }
    if (content == WindowChange::Content::welcome && !m_welcome) {
        m_welcome = new WelcomeView(this);
        m_layers->addWidget(m_welcome, contentRow, 0);
        if (isVisible())
            m_welcome->show();
    }
    // A screen made just now lies above its siblings, so the notice and then the cover are raised
    // again, in that order.
    m_linkNotice->raise();
    m_cover->raise();
}

// The welcome screen is always dark; the home screen follows the desktop.
void ProjectListView::followColorScheme()
{
    // An empty palette sets no colors of its own, so the inherited ones come through. During a
    // sign-in the palette stays dark until finish sets isSignedIn.
    setPalette(m_change.isSignedIn() ? QPalette() : darkPalette());
}

} // namespace vosk
