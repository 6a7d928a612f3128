/*
 * Builds the clone form, keeps its controls in step with the address, folder, clipboard and
 * sign-in state, and runs one clone at a time. The signals for those inputs lead to
 * updateControls, which takes the button's state from canClone and the footer from footerText. A
 * clone passes from clone to the static coroutine runClone, then to finish if the page still
 * exists. setCloning brackets that path, locking the form at the start and opening it again at the
 * end.
 */
#include "Screens/Projects/AddProjectFormMetrics.h"
#include "Screens/Projects/CloneRepositoryView.h"

#include "Core/Projects/IntakeError.h"
#include "Core/Projects/NewProjectsFolder.h"
#include "Core/Projects/ProjectClones.h"
#include "Core/Projects/ProjectIntake.h"
#include "Core/Projects/RemoteRepository.h"
#include "Screens/Projects/FailureLine.h"
#include "Screens/Projects/NewProjectLocationSection.h"
#include "Screens/Projects/PageActionButton.h"
#include "Screens/Projects/SectionFooter.h"
#include "Views/Controls/InsetGroupedSection.h"
#include "Views/Controls/NavigationItem.h"
#include "Views/Controls/ProminentButton.h"
#include "Views/Style/TextStyles.h"

#include "Foundation/TaskLauncher.h"
#include "GitHubAuth/GitHubAuth.h"
#include "Notifications/DuzudEviNotifications.h"
#include "Projects/ProjectModel.h"
#include "Projects/ProjectsManager.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace vosk {

namespace FormMetrics = AddProjectFormMetrics;

namespace {


bool clipboardHoldsText()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText();
}

} // namespace

CloneRepositoryView::CloneRepositoryView(
    QPointer<duzudevi::ProjectsManager> projects, std::shared_ptr<ProjectFilePicker> picker, QWidget* parent)
    : AddProjectPage(parent)
    , m_projects(std::move(projects))
    , m_address(new QLineEdit)
    , m_paste(new QPushButton(tr("Paste")))
    , m_footer(new SectionFooter)
    , m_location(new NewProjectLocationSection(NewProjectsFolder::newProjectsFolder(), std::move(picker)))
    , m_failure(new FailureLine)
    , m_clone(new PageActionButton(tr("Clone"), tr("Cloning")))
{
    m_address->setPlaceholderText(ProjectIntake::IntakeError::exampleRepositoryURL());
    m_address->setFrame(false);
    m_address->setInputMethodHints(Qt::ImhUrlCharactersOnly | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    QFont pasteFont = TextStyles::font(TextStyle::Subheadline);
    pasteFont.setWeight(QFont::DemiBold);
    m_paste->setFont(pasteFont);

    auto* header = new QLabel(tr("Repository URL"));
    header->setFont(TextStyles::font(TextStyle::Footnote));
    header->setContentsMargins(FormMetrics::rowInsetX, 0, FormMetrics::rowInsetX, 0);
    auto* addressRow = new QWidget;
    auto* addressLayout = new QHBoxLayout(addressRow);
    addressLayout->setContentsMargins(FormMetrics::rowInsetX, FormMetrics::rowInsetY, FormMetrics::rowInsetX, FormMetrics::rowInsetY);
    addressLayout->setSpacing(FormMetrics::rowSpacing);
    addressLayout->addWidget(m_address, 1);
    addressLayout->addWidget(m_paste);
    auto* addressSection = new InsetGroupedSection(FormMetrics::rowInsetX);
    addressSection->setRows({addressRow});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(FormMetrics::pageMargin, FormMetrics::pageMargin, FormMetrics::pageMargin, FormMetrics::pageMargin);
    layout->setSpacing(FormMetrics::footerSpacing);
    layout->addWidget(header);
    layout->addWidget(addressSection);
    layout->addWidget(m_footer);
    layout->addSpacing(FormMetrics::sectionSpacing);
    layout->addWidget(m_location);
    layout->addSpacing(FormMetrics::sectionSpacing);
    layout->addWidget(m_failure);
    layout->addStretch(1);

    NavigationItem* item = NavigationItem::of(this);
    item->setTitle(tr("Clone from URL"));
    item->setTrailing({m_clone});

    // Editing the address keeps the last failure up: only a new clone clears it.
    connect(m_address, &QLineEdit::textChanged, this, &CloneRepositoryView::updateControls);
    connect(m_address, &QLineEdit::returnPressed, this, &CloneRepositoryView::clone);
    connect(m_paste, &QPushButton::clicked, this, &CloneRepositoryView::paste);
    connect(m_clone, &PageActionButton::clicked, this, &CloneRepositoryView::clone);
    connect(m_location, &NewProjectLocationSection::locationChosen, this, &CloneRepositoryView::updateControls);
    // Text copied elsewhere while the page is open makes Paste appear without a keystroke here.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &CloneRepositoryView::updateControls);
    m_hasGitHubAccount = duzudevi::GitHubAuth::account().has_value();
    connect(&duzudevi::DuzudEviNotifications::shared(), &duzudevi::DuzudEviNotifications::gitHubAuthDidChange, this,
        [this] {
            // The stored flag must be renewed before updateControls, since the footer reads the
            // flag and not the account.
            m_hasGitHubAccount = duzudevi::GitHubAuth::account().has_value();
            updateControls();
        });
    updateControls();
}

// The cases run from most to least specific and the first match wins. An address that parses names
// the project through availableName, which also gets the chosen folder, or nullopt when there is
// none. Text that does not parse gets the user-info message or the HTTPS hint. Only an empty field
// shows an account sentence: with an account stored, the one about private repositories.
QString CloneRepositoryView::footerText(
    const QString& input, const std::optional<QString>& location, bool hasGitHubAccount)
{
    if (const std::optional<ProjectIntake::RemoteRepository> remote = ProjectIntake::parseRemoteRepository(input))
        return tr("Clones into a project named \u201C%1\u201D with its full history.")
            .arg(ProjectIntake::availableName(remote->name, true, location));
    // The intake never takes a user name or password in the address; say so in its words.
    if (ProjectIntake::addressCarriesUserInfo(input))
        return ProjectIntake::IntakeError(ProjectIntake::IntakeError::Kind::invalidRepositoryURL).message();
    if (!input.isEmpty())
        return tr("Paste an HTTPS URL. Public repositories need no sign-in.");
    if (hasGitHubAccount)
        return tr("Private GitHub repositories use your GitHub sign-in.");
    return tr("Public repositories need no sign-in. For private GitHub repositories, sign in with GitHub first.");
}

// Gates both the button and clone itself, because Return in the address field calls clone without
// passing the button. clone also relies on it before it dereferences the location.
bool CloneRepositoryView::canClone() const
{
    return !m_isCloning && ProjectIntake::parseRemoteRepository(m_address->text()).has_value()
        && m_location->location().has_value();
}

void CloneRepositoryView::clone()
{
    if (!canClone())
        return;
    setCloning(true);
    m_failure->setMessage(std::nullopt);
    m_address->clearFocus();
    // What the task needs is copied out here, as the page may be destroyed while the clone runs;
    // only this guarded pointer leads back to it.
    QPointer<CloneRepositoryView> self(this);
    const QString address = m_address->text();
    const QString location = *m_location->location();
    const QPointer<duzudevi::ProjectsManager> projects = m_projects;
    // Not tied to the page: the clone ends even when the page closes first.
    duzudevi::launchTask(QCoreApplication::instance(), QStringLiteral("clone_repository"),
        [self, address, location, projects] { return runClone(self, address, location, projects); });
}

// Static with by-value parameters, so the suspended coroutine holds its own copies and needs no
// live page. The guard is tested after the await because the page can vanish during it.
QCoro::Task<> CloneRepositoryView::runClone(QPointer<CloneRepositoryView> self, QString address, QString location,
    QPointer<duzudevi::ProjectsManager> projects)
{
    ProjectIntake::PersonsClone clone = co_await ProjectIntake::cloneForPerson(address, location, projects);
    if (self)
        self->finish(std::move(clone.project), std::move(clone.failure));
}

void CloneRepositoryView::finish(std::shared_ptr<duzudevi::ProjectModel> project, std::optional<QString> failure)
{
    // A slot on projectMade may destroy this page, so the guard is taken before the signal and
    // tested before members are used again.
    QPointer<CloneRepositoryView> self(this);
    if (project)
        emit projectMade(project);
    else
        m_failure->setMessage(failure);
    if (self)
        setCloning(false);
}

// m_isCloning is set first because updateControls reads it through canClone: with true the button
// goes disabled, with false it comes back only if address and folder still qualify. The base page
// is told last, once the form's own controls are settled.
void CloneRepositoryView::setCloning(bool cloning)
{
    m_isCloning = cloning;
    m_address->setDisabled(cloning);
    m_location->setChoosingDisabled(cloning);
    m_clone->setBusy(cloning);
    updateControls();
    setBusy(cloning);
}

void CloneRepositoryView::updateControls()
{
    const QString input = m_address->text();
    // Paste is offered only for an empty field: typing one character hides it, and clearing the
    // field brings it back if the clipboard holds text.
    m_paste->setVisible(input.isEmpty() && clipboardHoldsText());
    m_footer->setText(footerText(input, m_location->location(), m_hasGitHubAccount));
    m_clone->button()->setEnabled(canClone());
}

void CloneRepositoryView::paste()
{
    m_address->setText(QGuiApplication::clipboard()->text());
}

void CloneRepositoryView::showEvent(QShowEvent* event)
{
    AddProjectPage::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring a minimized window; taking
    // focus then would move it away from where the person left it.
    if (!event->spontaneous())
        m_address->setFocus();
}

} // namespace vosk
