/*
 * Builds all the fixed sections once, then lets refresh decide which of them the list shows and in
 * what order. Data comes from two objects the page owns: ProjectSettingsState, whose changed
 * signal runs refresh, and APIKeysState, whose appsChanged signal updates only the key count. Rows
 * and switches write back through the state or push further pages on the navigation stack. Each
 * show of the page that is not spontaneous reloads the state and starts a refresh of the keys.
 * Without a ProjectsManager there is no state, and only the header and the Artifacts row are
 * shown.
 */
#include "Screens/ProjectSettings/ProjectSettingsPage.h"

#include "Core/Integrations/Calls/IntegrationServices.h"
#include "Core/Integrations/Model/IntegrationsModel.h"
#include "Screens/HostWindow/HostWindow.h"
#include "Screens/Integrations/ProjectIntegrationsView.h"

#include "Core/ApiKeys/APIKeysState.h"
#include "Core/ProjectSettings/ProjectSettingsState.h"
#include "Core/ProjectIcons/ProjectIconStore.h"
#include "Core/Publishing/PublishModels.h"
#include "Foundation/TaskLauncher.h"
#include "Projects/ProjectModel.h"
#include "Screens/ApiKeys/APIKeysList.h"
#include "Screens/Approvals/AlwaysAllowedRow.h"
#include "Screens/ProjectSettings/FolderRepoTypesView.h"
#include "Screens/ProjectSettings/HeaderTitleLabel.h"
#include "Screens/ProjectSettings/RepoTypeView.h"
#include "Screens/ProjectSettings/SettingsList.h"
#include "Screens/ProjectSettings/SettingsRow.h"
#include "Screens/ProjectSettings/SettingsSection.h"
#include "Screens/ProjectSettings/SettingsSwitchRow.h"
#include "Screens/ProjectSettings/WorkspaceFolderRow.h"
#include "Views/Controls/NavigationItem.h"
#include "Views/Controls/NavigationStack.h"
#include "Views/Controls/ProjectIcon/ProjectIcon.h"
#include "Views/Style/PlainText.h"
#include "Views/Style/TextStyles.h"

#include <QLabel>
#include <QPointer>
#include <QShowEvent>
#include <QVBoxLayout>

namespace vosk {

namespace {

constexpr int headerIconSize = 76;
constexpr int headerIconCornerRadius = 17;
constexpr int headerSpacing = 12;
constexpr int headerInset = 4;

// Takes both arguments by value so that they live in the coroutine's own frame, whatever happens
// to the caller. The pointer is checked when the task runs, as the page and its key state may be
// gone by then.
QCoro::Task<> refreshKeysOf(QPointer<APIKeysState> keys, duzudevi::AgentScope scope)
{
    if (keys)
        co_await keys->refresh(std::move(scope));
}

// For the sections whose one row stays the same for the life of the page; an empty footer is the
// default.
SettingsSection* singleRowSection(QWidget* row, const QString& footer = {})
{
    auto* section = new SettingsSection({}, footer);
    section->setRows({row});
    return section;
}

// A row that leads to another page, which its chevron shows. A button's text would otherwise treat
// an ampersand as a shortcut mark, hence withoutMnemonics.
SettingsRow* pageRow(const QString& title)
{
    auto* row = new SettingsRow(PlainText::withoutMnemonics(title));
    row->setMark(SettingsRow::Mark::chevron);
    return row;
}

} // namespace

// Fills in only the integrations. They stay null when the widget is in no HostWindow or the window
// has none, and the page then disables its Integrations row.
ProjectSettingsPageServices ProjectSettingsPageServices::inWindowOf(const QWidget* widget)
{
    ProjectSettingsPageServices services;
    const HostWindow* host = HostWindow::holding(widget);
    if (IntegrationServices* integrations = host ? host->integrations() : nullptr)
        services.integrations = &integrations->model();
    return services;
}

ProjectSettingsPage::ProjectSettingsPage(std::shared_ptr<duzudevi::ProjectModel> project,
                                         duzudevi::ProjectsManager* projects, Services services, QWidget* parent)
    : QWidget(parent)
    , m_project(std::move(project))
    , m_projects(projects)
    , m_services(std::move(services))
    , m_state(projects ? new ProjectSettingsState(m_project, *projects, this) : nullptr)
    , m_keys(new APIKeysState(this))
    , m_list(SettingsList::holding(this))
    , m_header(makeHeader())
    , m_workspace(new SettingsSection(tr("Workspace"), tr("Other projects' folders this project's chats can also use.")))
    , m_addFolder(pageRow(tr("Add Folder…")))
    , m_alwaysAllowed(new SettingsSection(tr("Always Allowed"), tr("What every chat in this project does without asking.")))
    , m_useWithoutAsking(new SettingsSwitchRow(tr("Use Without Asking")))
    , m_useWithoutAskingSection(singleRowSection(m_useWithoutAsking, tr("Any chat can use this project's folder without asking.")))
    , m_repoType(pageRow(tr("Repo Type")))
    , m_repoTypeSection(new SettingsSection({}, {}))
    , m_roadmap(new SettingsSwitchRow(tr("Roadmap")))
    , m_roadmapSection(singleRowSection(m_roadmap, tr("Milestones the agent plans for you to build one at a time.")))
    , m_apiKeys(pageRow(tr("API Keys")))
    , m_apiKeysSection(singleRowSection(m_apiKeys))
    , m_artifacts(pageRow(tr("Artifacts")))
    , m_artifactsSection(singleRowSection(m_artifacts))
    , m_integrations(pageRow(tr("Integrations")))
    , m_integrationsSection(singleRowSection(m_integrations))
{
    const QList<QWidget*> sections{m_header, m_workspace, m_alwaysAllowed, m_useWithoutAskingSection,
                                   m_repoTypeSection, m_roadmapSection, m_apiKeysSection, m_artifactsSection,
                                   m_integrationsSection};
    // Hands over all the fixed sections, also those that refresh may leave out for now, such as
    // the roadmap of a project without a template. setSections later only picks from them.
    for (QWidget* section : sections)
        m_list->adopt(section);
    // The rows that come and go belong to their sections from the start.
    m_workspace->setRows({m_addFolder});
    m_repoTypeSection->setRows({m_repoType});
    // The integrations' page needs the app's integrations.
    m_integrations->setEnabled(m_services.integrations != nullptr);
    connect(m_integrations, &QAbstractButton::clicked, this, &ProjectSettingsPage::openIntegrations);

    connect(m_artifacts, &QAbstractButton::clicked, this, &ProjectSettingsPage::artifactsRequested);
    // m_state is null exactly when no ProjectsManager was given. The handlers that use m_state or
    // m_projects without a check are connected only below this return, so a new connection to one
    // of them belongs there too.
    if (!m_state) {
        m_list->setSections({m_header, m_artifactsSection});
        return;
    }
    connect(m_addFolder, &QAbstractButton::clicked, this, &ProjectSettingsPage::openAddFolder);
    connect(m_repoType, &QAbstractButton::clicked, this, &ProjectSettingsPage::openRepoType);
    connect(m_apiKeys, &QAbstractButton::clicked, this, &ProjectSettingsPage::openAPIKeys);
    connect(m_useWithoutAsking, &SettingsSwitchRow::flipped, m_state, &ProjectSettingsState::setUsedWithoutAsking);
    connect(m_roadmap, &SettingsSwitchRow::flipped, m_state, &ProjectSettingsState::setRoadmapOn);
    connect(m_state, &ProjectSettingsState::changed, this, &ProjectSettingsPage::refresh);
    // A change of the keys touches one value only, so it skips the full refresh.
    connect(m_keys, &APIKeysState::appsChanged, this, &ProjectSettingsPage::showKeyCount);
    refresh();
}

// The section also holds the Add Folder row, which the cast leaves out: with two used projects it
// has three rows and two are returned.
QList<WorkspaceFolderRow*> ProjectSettingsPage::workspaceRows() const
{
    QList<WorkspaceFolderRow*> rows;
    for (QWidget* row : m_workspace->rows())
        if (auto* used = qobject_cast<WorkspaceFolderRow*>(row))
            rows.append(used);
    return rows;
}

QList<AlwaysAllowedRow*> ProjectSettingsPage::alwaysAllowedRows() const
{
    QList<AlwaysAllowedRow*> rows;
    for (QWidget* row : m_alwaysAllowed->rows())
        if (auto* grant = qobject_cast<AlwaysAllowedRow*>(row))
            rows.append(grant);
    return rows;
}

void ProjectSettingsPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Coming on screen, not a window coming back from being minimised.
    if (event->spontaneous() || !m_state)
        return;
    m_state->reload();
    refreshKeys();
}

// Runs inside the constructor's initialiser list and reads m_project, so m_project has to be
// declared before m_header. It also sets m_name on the way.
QWidget* ProjectSettingsPage::makeHeader()
{
    auto* header = new QWidget;
    auto* layout = new QVBoxLayout(header);
    layout->setContentsMargins(headerInset, headerInset, headerInset, headerInset);
    layout->setSpacing(headerSpacing);
    layout->addWidget(new ProjectIcon(m_project.get(), headerIconSize, headerIconCornerRadius, false,
                                      ProjectIconStore::shared(), header),
                      0, Qt::AlignHCenter);
    QFont title = TextStyles::font(TextStyle::Title2);
    title.setBold(true);
    m_name = new HeaderTitleLabel(title, header);
    m_name->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_name->setTitle(m_project->name());
    layout->addWidget(m_name);
    header->setAccessibleName(m_project->name());
    return header;
}

// Brings the rows and values up to date first and then puts the sections in order. A project with
// no grants, no repo type, no template and one website gets seven: header, workspace, use without
// asking, the website, API keys, artifacts and integrations.
void ProjectSettingsPage::refresh()
{
    showWorkspace();
    showAlwaysAllowed();
    m_useWithoutAsking->setOn(m_state->isUsedWithoutAsking());
    showRepoType();
    // Has to come before the list is put together, since it may replace the widgets in m_websites
    // that are appended below.
    showWebsites();
    m_roadmap->setOn(m_state->isRoadmapOn());
    showKeyCount();

    QList<QWidget*> sections{m_header, m_workspace};
    if (!m_state->alwaysAllowed().isEmpty())
        sections.append(m_alwaysAllowed);
    sections.append(m_useWithoutAskingSection);
    if (m_state->repoTypeRow() != ProjectSettingsState::RepoTypeRow::none)
        sections.append(m_repoTypeSection);
    for (WebsiteSection* website : std::as_const(m_websites))
        sections.append(website);
    if (m_state->hasTemplate())
        sections.append(m_roadmapSection);
    sections.append({m_apiKeysSection, m_artifactsSection, m_integrationsSection});
    m_list->setSections(sections);
}

// Rows are made anew only when what they show changed, so that a focused
// row keeps its focus over a reload.
void ProjectSettingsPage::showWorkspace()
{
    const duzudevi::ProjectsManager::ProjectList usedProjects = m_state->usedProjects();
    QStringList ids;
    for (const std::shared_ptr<duzudevi::ProjectModel>& used : usedProjects)
        ids.append(used->id());
    // Order counts in this comparison, so the same projects in another order are shown anew. On
    // the first refresh of a project that uses none, both lists are empty and the Add Folder row
    // set in the constructor stays.
    if (ids == m_shownUsedIDs)
        return;
    m_shownUsedIDs = ids;
    QList<QWidget*> rows;
    for (const std::shared_ptr<duzudevi::ProjectModel>& used : usedProjects) {
        auto* row = new WorkspaceFolderRow(used);
        // The ID is copied into the handler, so removal works by ID and does not hold on to the
        // project.
        connect(row, &WorkspaceFolderRow::removeRequested, this,
                [this, id = used->id()] { m_state->removeUsedProject(id); });
        rows.append(row);
    }
    // The same Add Folder row goes back in each time, always last, and so keeps its connection to
    // openAddFolder.
    rows.append(m_addFolder);
    m_workspace->setRows(rows);
}

void ProjectSettingsPage::showAlwaysAllowed()
{
    // Both are empty at first, so a project without grants makes no rows; refresh leaves its
    // section out as well.
    if (m_state->alwaysAllowed() == m_shownGrants)
        return;
    m_shownGrants = m_state->alwaysAllowed();
    QList<QWidget*> rows;
    for (const MacApprovals::Grant& grant : m_state->alwaysAllowed())
        rows.append(new AlwaysAllowedRow(grant, [this](const MacApprovals::Grant& removed) { m_state->removeGrant(removed); }));
    m_alwaysAllowed->setRows(rows);
}

void ProjectSettingsPage::showRepoType()
{
    const ProjectSettingsState::RepoTypeRow kind = m_state->repoTypeRow();
    const bool hasRow = kind == ProjectSettingsState::RepoTypeRow::perRepository
                     || kind == ProjectSettingsState::RepoTypeRow::projectFolder;
    // Only a project whose folder itself has the type can show it here. With one type per
    // repository there is no single value, so the row stays blank and the types are read on the
    // page it opens.
    m_repoType->setValue(kind == ProjectSettingsState::RepoTypeRow::projectFolder ? m_state->projectFolderRepoType()
                                                                                 : QString());
    m_repoType->setVisible(hasRow);
}

void ProjectSettingsPage::showWebsites()
{
    const std::vector<ScopedRepository>& repositories = m_state->websites();
    // Each section follows its repository's publish model from here on.
    if (repositories == m_shownWebsites)
        return;
    m_shownWebsites = repositories;
    // The list still holds the old sections until refresh calls setSections, so they are deleted
    // later, from the event loop, and not here.
    for (WebsiteSection* old : std::as_const(m_websites))
        old->deleteLater();
    m_websites.clear();
    for (const ScopedRepository& repository : repositories) {
        // The second argument is true for all the sections as soon as there is more than one
        // website. Going from one to two changes the compared list, so the first section is made
        // again with the new value too.
        auto* website = new WebsiteSection(repository, repositories.size() > 1, WebsiteState(), m_services.openLink);
        website->follow(PublishModels::shared().model(repository));
        website->setOpenPublishSheet(m_services.openPublishSheet, m_services.askAgent);
        m_websites.append(website);
    }
}

void ProjectSettingsPage::showKeyCount()
{
    // Three missing keys read as "3 to enter"; with none missing the value is cleared.
    const int missing = m_keys->missingKeyCount();
    m_apiKeys->setValue(missing > 0 ? tr("%1 to enter").arg(missing) : QString());
}

// Starts the refresh and returns without waiting; the new count arrives through appsChanged. A
// project without a folder asks with the scope none.
void ProjectSettingsPage::refreshKeys()
{
    const std::optional<QString> folder = m_project->url();
    const duzudevi::AgentScope scope = folder ? duzudevi::AgentScope(*folder) : duzudevi::AgentScope::none();
    // The task holds the key state by QPointer, so it does not keep that state alive or reach it
    // after deletion.
    duzudevi::launchTask(this, QStringLiteral("refresh_api_keys"),
                         [keys = QPointer(m_keys), scope] { return refreshKeysOf(keys, scope); });
}

void ProjectSettingsPage::openAddFolder()
{
    // m_projects can be dereferenced because this handler is connected only when a ProjectsManager
    // was given.
    if (NavigationStack* stack = NavigationStack::of(this))
        stack->push(new AddFolderView(m_project, *m_projects, m_services.chooseFolder));
}

// The keys left to enter, on the page's own state, so that the row's count
// follows what is saved there.
void ProjectSettingsPage::openAPIKeys()
{
    NavigationStack* stack = NavigationStack::of(this);
    if (!stack)
        return;
    auto* page = new QWidget;
    // The list gets a reference to the key state this page owns, so the pushed page must not
    // outlive this one.
    SettingsList::holding(page)->setSections({new APIKeysList(*m_keys)});
    NavigationItem::of(page)->setTitle(tr("API Keys"));
    stack->push(page);
}

void ProjectSettingsPage::openIntegrations()
{
    NavigationStack* stack = NavigationStack::of(this);
    // The integrations are checked again here, apart from the disabled row, before the pointer is
    // dereferenced.
    if (stack && m_services.integrations)
        stack->push(new ProjectIntegrationsView(*m_project, *m_services.integrations));
}

void ProjectSettingsPage::openRepoType()
{
    NavigationStack* stack = NavigationStack::of(this);
    const std::optional<QString> folder = m_project->url();
    if (!stack || !folder)
        return;
    // The kind is asked for at the click, so the page opened fits the state at that moment. A
    // folder of repositories gets the list of them; otherwise the project folder is itself the
    // repository, named "." relative to itself.
    if (m_state->repoTypeRow() == ProjectSettingsState::RepoTypeRow::perRepository)
        stack->push(new FolderRepoTypesView(m_project, *folder));
    else
        stack->push(new RepoTypeView(*folder, QStringLiteral(".")));
}

} // namespace vosk
