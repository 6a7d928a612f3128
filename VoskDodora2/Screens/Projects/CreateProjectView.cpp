/*
 * Builds the name-and-folder form for one project kind and carries out a single successful
 * creation. create checks canCreate, locks the form through setCreating and launches runCreation,
 * which turns the outcome into a project or a failure sentence for finish. finish reports it and
 * unlocks the form, unless the page has gone by then. m_isCreating blocks a second start during
 * the work and m_hasCreated blocks one after success.
 */
#include "Screens/Projects/AddProjectFormMetrics.h"
#include "Screens/Projects/CreateProjectView.h"

#include "Core/Projects/NewProjectCreation.h"
#include "Core/Projects/NewProjectsFolder.h"
#include "Screens/Projects/FailureLine.h"
#include "Screens/Projects/NewProjectLocationSection.h"
#include "Screens/Projects/PageActionButton.h"
#include "Screens/Projects/SectionFooter.h"
#include "Views/Controls/InsetGroupedSection.h"
#include "Views/Controls/NavigationItem.h"
#include "Views/Controls/ProminentButton.h"

#include "Foundation/TaskLauncher.h"
#include "Foundation/UserFacingError.h"
#include "Projects/ProjectModel.h"
#include "Projects/ProjectsManager.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QShowEvent>
#include <QVBoxLayout>

namespace vosk {

namespace FormMetrics = AddProjectFormMetrics;

namespace {


} // namespace

CreateProjectView::CreateProjectView(NewProjectKind kind, QPointer<duzudevi::ProjectsManager> projects,
    std::shared_ptr<ProjectFilePicker> picker, QWidget* parent)
    : AddProjectPage(parent)
    , m_kind(kind)
    , m_projects(std::move(projects))
    , m_name(new QLineEdit)
    , m_summary(new SectionFooter(kind.summary()))
    , m_location(new NewProjectLocationSection(NewProjectsFolder::newProjectsFolder(), std::move(picker)))
    , m_failure(new FailureLine)
    , m_create(new PageActionButton(tr("Create"), QString()))
{
    m_name->setPlaceholderText(tr("Name"));
    m_name->setFrame(false);
    auto* nameRow = new QWidget;
    auto* nameLayout = new QHBoxLayout(nameRow);
    nameLayout->setContentsMargins(FormMetrics::rowInsetX, FormMetrics::rowInsetY, FormMetrics::rowInsetX, FormMetrics::rowInsetY);
    nameLayout->addWidget(m_name);
    auto* nameSection = new InsetGroupedSection(FormMetrics::rowInsetX);
    nameSection->setRows({nameRow});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(FormMetrics::pageMargin, FormMetrics::pageMargin, FormMetrics::pageMargin, FormMetrics::pageMargin);
    layout->setSpacing(FormMetrics::footerSpacing);
    layout->addWidget(nameSection);
    layout->addWidget(m_summary);
    layout->addSpacing(FormMetrics::sectionSpacing);
    layout->addWidget(m_location);
    layout->addSpacing(FormMetrics::sectionSpacing);
    layout->addWidget(m_failure);
    layout->addStretch(1);

    NavigationItem* item = NavigationItem::of(this);
    item->setTitle(kind.title());
    item->setTrailing({m_create});

    connect(m_name, &QLineEdit::textChanged, this, [this] {
        // Editing the name withdraws the last failure; choosing another folder leaves it up.
        m_failure->setMessage(std::nullopt);
        updateControls();
    });
    connect(m_name, &QLineEdit::returnPressed, this, &CreateProjectView::create);
    connect(m_create, &PageActionButton::clicked, this, &CreateProjectView::create);
    connect(m_location, &NewProjectLocationSection::locationChosen, this, &CreateProjectView::updateControls);
    updateControls();
}

QString CreateProjectView::trimmedName() const
{
    // "  Notes " gives "Notes", and a name of spaces only gives an empty string, which canCreate
    // refuses.
    return m_name->text().trimmed();
}

bool CreateProjectView::canCreate() const
{
    return !trimmedName().isEmpty() && !m_isCreating && !m_hasCreated && m_location->location().has_value();
}

void CreateProjectView::create()
{
    // Return in the name field calls this without passing the button, so the check is made here
    // too; it also guarantees that the location read below has a value.
    if (!canCreate())
        return;
    setCreating(true);
    m_failure->setMessage(std::nullopt);
    // The task works on copies, since the page may be destroyed before it ends.
    QPointer<CreateProjectView> self(this);
    const NewProjectKind kind = m_kind;
    const QString name = trimmedName();
    const QString location = *m_location->location();
    const QPointer<duzudevi::ProjectsManager> projects = m_projects;
    // Not tied to the page: the creation ends even when the page closes first.
    duzudevi::launchTask(QCoreApplication::instance(), QStringLiteral("create_project"),
        [self, kind, name, location, projects] { return runCreation(self, kind, name, location, projects); });
}

QCoro::Task<> CreateProjectView::runCreation(QPointer<CreateProjectView> self, NewProjectKind kind, QString name,
    QString location, QPointer<duzudevi::ProjectsManager> projects)
{
    std::shared_ptr<duzudevi::ProjectModel> project;
    std::optional<QString> failure;
    // A std::exception thrown by the creation surfaces at the await and becomes the sentence to
    // show; project then stays null, which finish takes as failure.
    try {
        project = co_await NewProjectCreation::create(kind, name, location, projects);
    } catch (const std::exception& error) {
        failure = duzudevi::UserFacingError::descriptionOf(error);
    }
    if (self)
        self->finish(std::move(project), std::move(failure));
}

void CreateProjectView::finish(std::shared_ptr<duzudevi::ProjectModel> project, std::optional<QString> failure)
{
    // Slots of projectMade may destroy the page, so members are touched after the signal only if
    // this guard still holds.
    QPointer<CreateProjectView> self(this);
    if (project) {
        // Set before the signal so that slots already see the page as used up, and so that the
        // setCreating(false) below leaves the button disabled.
        m_hasCreated = true;
        emit projectMade(project);
    } else {
        m_failure->setMessage(failure);
    }
    if (self)
        setCreating(false);
}

void CreateProjectView::setCreating(bool creating)
{
    // The flag comes first because updateControls reads it through canCreate. Unlocking after a
    // failure enables the button again if a name and folder are present.
    m_isCreating = creating;
    m_name->setDisabled(creating);
    m_location->setChoosingDisabled(creating);
    m_create->setBusy(creating);
    updateControls();
    setBusy(creating);
}

void CreateProjectView::updateControls()
{
    m_create->button()->setEnabled(canCreate());
}

void CreateProjectView::showEvent(QShowEvent* event)
{
    AddProjectPage::showEvent(event);
    // Focus goes to the name only when the program shows the page, not when the window system
    // restores the window.
    if (!event->spontaneous())
        m_name->setFocus();
}

} // namespace vosk
