/*
 * Runs the add-project dialog: a navigation stack whose root is either the list of choices or the
 * page it was opened at. A list row pushes a route, the stack's destination callback turns it into
 * a page, and the page's signals come back to the sheet. Files and folders skip the stack: they
 * are picked, then copied by a task, and the sheet closes when the copy succeeds. Whether the
 * sheet is busy, and so may not be dismissed, is worked out from the copying flag and the pages on
 * the stack.
 */
#include "Screens/Projects/AddProjectFormMetrics.h"
#include "Screens/Projects/AddProjectSheet.h"

#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Core/Projects/NewProjectKind.h"
#include "Core/Projects/NewProjectsFolder.h"
#include "Core/Repositories/GitHubAvatarLoader.h"
#include "Core/Repositories/SharedGitHubBrowser.h"
#include "Screens/Artifacts/ArtifactsSheet.h"
#include "Screens/Projects/AddProjectMenu.h"
#include "Screens/Projects/AddProjectPage.h"
#include "Screens/Projects/CloneRepositoryView.h"
#include "Screens/Projects/CreateProjectView.h"
#include "Screens/Projects/NewProjectLocationSection.h"
#include "Screens/Projects/PickedItemsAddition.h"
#include "Screens/Repositories/GitHubBrowsingPages.h"
#include "Screens/Repositories/GitHubOwnerRepositoriesView.h"
#include "Screens/Repositories/GitHubOwnersPage.h"
#include "Screens/Repositories/GitHubRepositoryDetailView.h"
#include "Screens/SignIn/WebSignInSheet.h"
#include "Views/Controls/InsetGroupedSection.h"
#include "Views/Controls/NavigationItem.h"
#include "Views/Controls/NavigationStack.h"
#include "Views/Controls/VoskToolbarIconButton.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/SystemSymbols.h"

#include "Foundation/TaskLauncher.h"
#include "GitHubAuth/GitHubAuth.h"
#include "Projects/ProjectsManager.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

namespace vosk {

namespace FormMetrics = AddProjectFormMetrics;

namespace {


using RouteKind = AddProjectRoute::Kind;

// The stack's path holds plain variants; a value of another type gives nothing, where value()
// alone would hand back a default route that looks real.
std::optional<AddProjectRoute> routeOf(const QVariant& value)
{
    if (value.metaType() != QMetaType::fromType<AddProjectRoute>())
        return std::nullopt;
    return value.value<AddProjectRoute>();
}

QPushButton* makeRow(const QString& title, const QString& symbol)
{
    auto* row = new QPushButton(SystemSymbols::icon(symbol), title);
    row->setFlat(true);
    row->setStyleSheet(QStringLiteral("text-align: left; padding: 10px 16px;"));
    return row;
}

} // namespace

// The GitHub helpers are set up in the initializer list because makePage() may already need them
// for the root page. An empty start means the list.
AddProjectSheet::AddProjectSheet(std::optional<AddProjectRoute> start, QPointer<duzudevi::ProjectsManager> projects,
    std::shared_ptr<ProjectFilePicker> picker, QWidget* window)
    : QDialog(window)
    , m_projects(std::move(projects))
    , m_picker(std::move(picker))
    , m_opensAtList(!start)
    , m_gitHub(new SharedGitHubBrowser(this))
    , m_avatars(new GitHubAvatarLoader(this))
    , m_signIn(new WebSignInSheet(duzudevi::systemBrowserOpener(), this))
    , m_close(new VoskToolbarIconButton(tr("Close"), QStringLiteral("xmark"), false, false, false, false, {}))
{
    setWindowModality(Qt::WindowModal);
    setWindowTitle(tr("New Project"));
    m_close->setAction([this] { reject(); });

    // Either root is wired to code that reads m_stack, so nothing may report busy until the stack
    // is made below.
    QWidget* root = start ? makePage(*start) : makeList();
    // The root's bar item before the stack reads it.
    NavigationItem::of(root)->setLeading({m_close});
    m_stack = new NavigationStack(root, this);
    m_stack->setDestination([this](const QVariant& value) -> QWidget* {
        const std::optional<AddProjectRoute> route = routeOf(value);
        return route ? makePage(*route) : nullptr;
    });
    connect(m_stack, &NavigationStack::pathChanged, this, &AddProjectSheet::followPath);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);
    if (window)
        resize(ArtifactsSheet::pageSize(window->window()->size()));
}

QWidget* AddProjectSheet::makeGitHubPage(const AddProjectRoute& route)
{
    const GitHubBrowsingPages pages{.browser = m_gitHub,
                                    .sheet = m_signIn,
                                    .avatars = m_avatars,
                                    .opener = SystemLinkOpener(),
                                    .cloneDestination = [this](GitHubRepositoryDetailView& page) {
                                        return cloneDestination(page);
                                    }};
    switch (route.kind) {
    case RouteKind::gitHubOwner:
        return pages.ownerRepositories(route.ownerLogin);
    case RouteKind::gitHubRepository:
        // A repository route without its repository breaks out of the switch and lands on the
        // owners page, as the plain GitHub route does.
        if (route.repository)
            return pages.repositoryDetail(*route.repository);
        break;
    default:
        break;
    }
    return pages.ownersPage();
}

// Gives a repository page what it needs to clone: a location row, callbacks to read its folder and
// to disable choosing, and the projects manager. The callbacks hold the row as a bare pointer, so
// it must exist as long as they can be called.
GitHubCloneDestination AddProjectSheet::cloneDestination(GitHubRepositoryDetailView& page)
{
    auto* row = new NewProjectLocationSection(NewProjectsFolder::newProjectsFolder(), m_picker);
    connect(row, &NewProjectLocationSection::locationChosen, &page, &GitHubRepositoryDetailView::locationChanged);
    connect(&page, &GitHubRepositoryDetailView::cloningChanged, this, &AddProjectSheet::updateBusy);
    // What the app shows of the new project is the presenter's; the sheet only closes.
    connect(&page, &GitHubRepositoryDetailView::cloned, this, &AddProjectSheet::projectMade);
    // Slots run in the order they were connected, so listeners hear of the project before the
    // sheet closes.
    connect(&page, &GitHubRepositoryDetailView::cloned, this, &QDialog::accept);
    return {row, [row] { return row->location(); }, [row](bool disabled) { row->setChoosingDisabled(disabled); },
            m_projects};
}

// GitHub routes return early because their pages are no AddProjectPage; their clone signals are
// wired in cloneDestination(), while the pages made here go through follow().
QWidget* AddProjectSheet::makePage(const AddProjectRoute& route)
{
    AddProjectPage* page = nullptr;
    switch (route.kind) {
    case RouteKind::projectTemplate:
        page = new CreateProjectView(NewProjectKind::fromTemplate(route.projectTemplate), m_projects, m_picker);
        break;
    case RouteKind::newRepository:
        page = new CreateProjectView(NewProjectKind::repository(), m_projects, m_picker);
        break;
    case RouteKind::newFolder:
        page = new CreateProjectView(NewProjectKind::folder(), m_projects, m_picker);
        break;
    case RouteKind::cloneFromURL:
        page = new CloneRepositoryView(m_projects, m_picker);
        break;
    case RouteKind::gitHub:
    case RouteKind::gitHubOwner:
    case RouteKind::gitHubRepository:
        return makeGitHubPage(route);
    }
    follow(page);
    return page;
}

void AddProjectSheet::follow(AddProjectPage* page)
{
    connect(page, &AddProjectPage::busyChanged, this, &AddProjectSheet::updateBusy);
    // What the app shows of the new project is the presenter's; the sheet only closes.
    connect(page, &AddProjectPage::projectMade, this, &AddProjectSheet::projectMade);
    connect(page, &AddProjectPage::projectMade, this, &QDialog::accept);
}

// Lays the menu's entries out as grouped rows, so a change to them shows up here as well. Rows
// gather in sectionRows until the next section starts and endSection() puts them into one block:
// the template rows, for example, are placed when GitHub Repos comes along.
QWidget* AddProjectSheet::makeList()
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(FormMetrics::pageMargin, FormMetrics::pageMargin, FormMetrics::pageMargin, FormMetrics::pageMargin);
    layout->setSpacing(FormMetrics::footerSpacing);
    QList<QWidget*> sectionRows;
    const auto endSection = [&] {
        // The very first entry starts a section before any row exists; without this an empty block
        // would stand on top.
        if (sectionRows.isEmpty())
            return;
        auto* section = new InsetGroupedSection(FormMetrics::rowInsetX);
        section->setRows(sectionRows);
        layout->addWidget(section);
        layout->addSpacing(FormMetrics::sectionSpacing);
        sectionRows.clear();
    };
    for (const AddProjectMenu::Entry& entry : AddProjectMenu::entries()) {
        // Opening a folder where it lies is the sidebar's own flow.
        if (entry.choice == AddProjectChoice::fromPicker(AddProjectPicker::openFolder))
            continue;
        // Runs before the header is added, so the finished block stands above the next section's
        // header.
        if (entry.startsSection)
            endSection();
        if (!entry.sectionHeader.isEmpty()) {
            auto* header = new QLabel(entry.sectionHeader);
            header->setFont(TextStyles::font(TextStyle::Footnote));
            header->setContentsMargins(FormMetrics::rowInsetX, 0, FormMetrics::rowInsetX, 0);
            layout->addWidget(header);
        }
        QPushButton* row = makeRow(entry.title, entry.symbol);
        const AddProjectChoice choice = entry.choice;
        connect(row, &QPushButton::clicked, this, [this, choice] {
            if (choice.kind == AddProjectChoice::Kind::page)
                m_stack->push(QVariant::fromValue(choice.route));
            else
                pickItemsToCopy(choice.picker == AddProjectPicker::files ? ProjectFilePicker::Selection::files
                                                                         : ProjectFilePicker::Selection::oneFolder);
        });
        m_rows.append(row);
        sectionRows.append(row);
    }
    // No later entry closes the last section, which holds the clone, Add Folder and Add Files
    // rows.
    endSection();
    layout->addStretch(1);

    auto* list = new QScrollArea;
    list->setFrameShape(QFrame::NoFrame);
    list->setWidgetResizable(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setWidget(content);
    NavigationItem::of(list)->setTitle(tr("New Project"));
    return list;
}

QPushButton* AddProjectSheet::listRow(const QString& title) const
{
    for (QPushButton* row : m_rows)
        if (row->text() == title)
            return row;
    return nullptr;
}

// Asks afresh each time, so work on a page covered by another still counts. The root is added to
// the pushed pages because a sheet opened at a page has its working page there.
bool AddProjectSheet::isBusy() const
{
    if (m_isCopying)
        return true;
    QList<QWidget*> pages = m_stack->pushedPages();
    pages.prepend(m_stack->root());
    for (QWidget* page : pages) {
        const auto* addPage = qobject_cast<AddProjectPage*>(page);
        const auto* detail = qobject_cast<GitHubRepositoryDetailView*>(page);
        if ((addPage && addPage->isBusy()) || (detail && detail->isCloning()))
            return true;
    }
    return false;
}

// Ignores the value a busy signal carries: one page may turn idle while other work goes on, so the
// whole state is worked out again.
void AddProjectSheet::updateBusy()
{
    const bool busy = isBusy();
    VoskToolbarIconButton::Fields fields = m_close->fields();
    fields.isDisabled = busy;
    m_close->setFields(fields);
    // At the root, depth 0, there is nothing to go back to, so the button stays hidden even when
    // idle.
    m_stack->backButton()->setVisible(!busy && m_stack->depth() > 0);
}

void AddProjectSheet::reject()
{
    // A page that works cannot be left half done.
    if (isBusy())
        return;
    QDialog::reject();
}

void AddProjectSheet::closeEvent(QCloseEvent* event)
{
    if (isBusy()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void AddProjectSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Shows that come from the window system, such as after minimizing, do not count and leave the
    // flag alone; of the others only the first passes.
    if (event->spontaneous() || std::exchange(m_hasAppeared, true))
        return;
    // Opened at a page, the menu that opened it has told this already.
    if (m_opensAtList)
        ProductAnalyticsManager::capture(AnalyticsEvent::addProjectOpened,
            {{QStringLiteral("project_count"), qlonglong(m_projects ? m_projects->projects().size() : 0)},
                {QStringLiteral("github_signed_in"), duzudevi::GitHubAuth::account().has_value()}});
}

// The first page pushed over the list tells which way the person took;
// pages pushed above it tell nothing more.
void AddProjectSheet::followPath()
{
    // Going from an empty path to the GitHub page reports once; adding an owner finds wasEmpty
    // false and reports nothing. Back at the list the path is empty again, so the next pick is
    // reported too.
    const QVariantList path = m_stack->path();
    const bool wasEmpty = std::exchange(m_pathWasEmpty, path.isEmpty());
    if (!wasEmpty || path.isEmpty())
        return;
    const std::optional<AddProjectRoute> first = routeOf(path.first());
    const QVariantMap properties = first ? first->analyticsProperties() : QVariantMap();
    if (!properties.isEmpty())
        ProductAnalyticsManager::capture(AnalyticsEvent::addProjectOptionSelected, properties);
}

// The event is sent before the picker opens, so a cancelled pick counts as well. Folders are
// reported as files too, the value both copy flows share.
void AddProjectSheet::pickItemsToCopy(ProjectFilePicker::Selection selection)
{
    ProductAnalyticsManager::capture(
        AnalyticsEvent::addProjectOptionSelected, AddProjectChoice::fromPicker(AddProjectPicker::files).analyticsProperties());
    const QString title = selection == ProjectFilePicker::Selection::files ? tr("Add Files") : tr("Add Folder");
    QPointer<AddProjectSheet> self(this);
    m_picker->pick(this, {selection, title, std::nullopt}, [self](const QStringList& paths) {
        // A cancelled pick leaves the sheet as it was.
        if (!self || paths.isEmpty())
            return;
        // Set before the task starts, so the sheet cannot be dismissed between the pick and the
        // copy.
        self->m_isCopying = true;
        self->updateBusy();
        const QPointer<duzudevi::ProjectsManager> projects = self->m_projects;
        duzudevi::launchTask(QCoreApplication::instance(), QStringLiteral("add_picked_items"),
            [self, paths, projects] { return copyThenClose(self, paths, projects); });
    });
}

// Static, with parameters by value, so it relies on no member of a sheet that may go away while
// the copy is awaited; self is tested before it is used again.
QCoro::Task<> AddProjectSheet::copyThenClose(
    QPointer<AddProjectSheet> self, QStringList items, QPointer<duzudevi::ProjectsManager> projects)
{
    // Without a place, the copies go into the user-projects folder.
    const QPointer<QWidget> alertParent = self.data();
    const std::optional<QString> userProjects;
    const bool added = co_await addPickedItems(alertParent, std::move(items), userProjects, projects);
    if (!self)
        co_return;
    // Cleared on success and failure alike: after a failure the sheet stays open and can be used
    // or closed again.
    self->m_isCopying = false;
    self->updateBusy();
    if (added)
        self->accept();
}

} // namespace vosk
