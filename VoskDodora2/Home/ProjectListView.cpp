/*
 * Keeps a window's project list in step with the projects manager, reports when the signed-in
 * state flips, and acts on links meant for this window. A link waits in the shared router until
 * actOnPendingLink() takes it out and hands it to open(), which may ask for a chat and selects the
 * project's row. Rows are found by the ID stored on them, so they have to be loaded before a link
 * is opened.
 */
#include "Home/ProjectListView.h"

#include "Account/FreeSips.h"
#include "AppShell/AppNotifications.h"
#include "AppShell/DeepLinkRouter.h"
#include "Backend/VoskAuth.h"
#include "Home/DashedArrow.h"
#include "Home/HomeAllowanceButton.h"
#include "Home/HomeAllowanceNote.h"
#include "Home/HomeArrow.h"
#include "Home/HomeGreetingBottle.h"
#include "Home/HomeGreetingCover.h"
#include "Home/HomeGreetingView.h"
#include "Home/NoltTint.h"

#include "Configuration/Vidiv.h"
#include "Projects/ProjectModel.h"
#include "Projects/ProjectsManager.h"

#include <QLabel>
#include <QListWidget>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace vosk {

namespace {

constexpr int projectIDRole = Qt::UserRole;
// The greeting's share of the home screen, above the list.
constexpr int greetingAreaHeight = 300;

} // namespace

ProjectListView::ProjectListView(duzudevi::ProjectsManager& projects, QString sceneID, QWidget* parent)
    : QWidget(parent)
    , m_projects(projects)
    , m_sceneID(std::move(sceneID))
    , m_list(new QListWidget(this))
    , m_cover(new HomeGreetingCover(this))
    , m_allowanceNote(new HomeAllowanceNote(bootClockSleep(), this))
    , m_showsWelcome(!VoskAuth::currentAccount())
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(makeGreetingArea());
    layout->addWidget(new QLabel(tr("Projects"), this));
    layout->addWidget(m_list);
    m_arrow = HomeArrow::make(this);
    m_allowanceButton = new HomeAllowanceButton(*m_allowanceNote, this);
    // Comes after m_arrow is made, because it shows or hides it, and before actOnPendingLink(),
    // because open() searches the rows filled here.
    reloadProjects();
    connect(&m_projects, &duzudevi::ProjectsManager::projectsChanged, this, &ProjectListView::reloadProjects);
    connect(m_list, &QListWidget::currentItemChanged, this, &ProjectListView::selectedProjectChanged);
    connect(&DeepLinkRouter::shared(), &DeepLinkRouter::pendingProjectLinkChanged, this, &ProjectListView::actOnPendingLink);
    connect(&AppNotifications::shared(), &AppNotifications::voskAuthDidChange, this, &ProjectListView::followAccount);
    actOnPendingLink();
}

QWidget* ProjectListView::makeGreetingArea()
{
    auto* area = new QWidget(this);
    area->setFixedHeight(greetingAreaHeight);
    // The words and the bottle lie over the same area; the bottle on top.
    auto* layers = new QStackedLayout(area);
    layers->setStackingMode(QStackedLayout::StackAll);
    layers->setContentsMargins(0, 0, 0, 0);
    m_greetingView = new HomeGreetingView(*m_cover, HomeGreetingView::systemEnvironment(), area);
    // The greeting bottle gets a function instead of a fixed time, so each call of it reads the
    // clock anew.
    m_greetingBottle = new HomeGreetingBottle(*m_cover, *m_allowanceNote, FreeSips::shared(), NoltTint::shared(),
                                              [] { return QDateTime::currentDateTime(); }, area);
    layers->addWidget(m_greetingView);
    layers->addWidget(m_greetingBottle);
    layers->setCurrentWidget(m_greetingBottle);
    return area;
}

void ProjectListView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // toAlignedRect() rounds outward so that no part of a fractional frame is cut off: edges at
    // 10.3 and 20.6 become 10 and 21.
    m_arrow->setGeometry(HomeArrow::frame(size()).toAlignedRect());
}

void ProjectListView::showArrowWhileEmpty()
{
    m_arrow->setVisible(m_list->count() == 0);
    m_arrow->raise();
}

void ProjectListView::followAccount()
{
    // Only a flip between signed in and signed out is passed on. Going straight from one account
    // to another gives false both times and emits nothing.
    const bool showsWelcome = !VoskAuth::currentAccount();
    if (showsWelcome == m_showsWelcome)
        return;
    m_showsWelcome = showsWelcome;
    emit showsWelcomeChanged(showsWelcome);
}

std::optional<QString> ProjectListView::selectedProjectID() const
{
    const QListWidgetItem* item = m_list->currentItem();
    if (!item)
        return std::nullopt;
    return item->data(projectIDRole).toString();
}

void ProjectListView::reloadProjects()
{
    // Taken before the rows go, since the ID lives on the current item. Choosing the new row makes
    // it current again, so selectedProjectChanged can be emitted although the project is the same.
    const std::optional<QString> selected = selectedProjectID();
    m_list->clear();
    for (const auto& project : m_projects.projects()) {
        auto* item = new QListWidgetItem(project->name(), m_list);
        item->setData(projectIDRole, project->id());
        if (selected == project->id())
            m_list->setCurrentItem(item);
    }
    showArrowWhileEmpty();
}

void ProjectListView::actOnPendingLink()
{
    const std::optional<ProjectDeepLink> link = DeepLinkRouter::shared().pendingProjectLink();
    // A link naming another window's scene stays in the router for that window. A link without a
    // scene goes to whichever view looks first.
    if (!link || (link->sceneID && *link->sceneID != m_sceneID))
        return;
    // Cleared before it is opened, so the link is acted on once and other windows find it gone.
    // Should this raise the change signal again, the nested call finds no link and returns. The
    // local copy keeps the link alive for open().
    DeepLinkRouter::shared().setPendingProjectLink(std::nullopt);
    open(*link);
}

// A link with a chat and a project emits chatRequested and then selects the project's row; one
// with a chat alone stops after the signal; one with a project alone only selects.
void ProjectListView::open(const ProjectDeepLink& link)
{
    // A chat's link shows the chat, in a project or not; its project is
    // chosen in the list below it.
    if (link.threadID)
        emit chatRequested(*link.threadID);
    if (link.threadID && !link.projectID)
        return;
    const QString projectID = link.projectID.value_or(QString());
    for (int row = 0; row < m_list->count(); ++row) {
        if (m_list->item(row)->data(projectIDRole).toString() == projectID) {
            m_list->setCurrentRow(row);
            window()->raise();
            window()->activateWindow();
            duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::info, QStringLiteral("Opened project link"),
                                           {{QStringLiteral("action"), QStringLiteral("open_project_link")},
                                            {QStringLiteral("project_id"), projectID},
                                            {QStringLiteral("link_action"), rawValue(link.action)}});
            return;
        }
    }
    // No row matched, perhaps because the project is gone; the current selection stays as it was.
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning, QStringLiteral("Project link names no known project"),
                                   {{QStringLiteral("action"), QStringLiteral("open_project_link")},
                                    {QStringLiteral("project_id"), projectID}});
}

} // namespace vosk
