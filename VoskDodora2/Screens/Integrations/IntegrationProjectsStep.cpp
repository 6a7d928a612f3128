/*
 * Shows an integration that was just added and lets the person switch it on or off for each
 * project, or shows a single line in place of the switches. Drawing goes through redraw(), which
 * derives a fresh state from the model, the project list and m_offProjectIDs, the set of projects
 * where the integration is off. reload() rebuilds that set from the project folders before it
 * redraws, while setProjectOn() saves a flip first and then adjusts the set. The folders are first
 * read when the step is shown, not when it is built.
 */
#include "Screens/Integrations/IntegrationProjectsStep.h"

#include "Core/Integrations/Model/IntegrationsModel.h"
#include "Core/Integrations/ProjectIntegrationSwitchSave.h"
#include "Screens/Integrations/IntegrationIcon.h"
#include "Screens/Integrations/IntegrationPageMetrics.h"
#include "Screens/Integrations/IntegrationProjectsStepState.h"
#include "Screens/Integrations/IntegrationProjectsStepSwitchList.h"
#include "Screens/Integrations/IntegrationProjectsStepSwitchRow.h"
#include "Screens/Projects/PageActionButton.h"
#include "Views/Controls/InsetGroupedSection.h"
#include "Views/Controls/NavigationItem.h"
#include "Views/Controls/PlainLabel.h"
#include "Views/Style/TextStyles.h"

#include "Integrations/ProjectIntegrationSwitches.h"
#include "Projects/ProjectModel.h"
#include "Projects/ProjectsManager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vosk {

namespace {

constexpr int integrationIconSize = 48;

QLabel* headerLabel(QWidget* parent)
{
    // Shown as written: section headers here are not upper-cased.
    QLabel* label = plainLabel(QString(), TextStyle::Footnote, parent);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

QWidget* integrationRow(const QString& integrationID, const IntegrationsModel& model, QLabel* name, QLabel* subtitle)
{
    // Made without a parent; the caller hands it to a section's setRows().
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    // The vertical inset comes to 8 + 4 = 12, a little taller than the rows that use rowInsetY
    // alone.
    layout->setContentsMargins(IntegrationPageMetrics::rowInsetX, IntegrationPageMetrics::rowInsetY + 4, IntegrationPageMetrics::rowInsetX, IntegrationPageMetrics::rowInsetY + 4);
    layout->setSpacing(14);
    layout->addWidget(new IntegrationIcon(IntegrationIcon::Source(integrationID), integrationIconSize, &model, row),
                      0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    name->setFont(TextStyles::font(TextStyle::Headline));
    subtitle->setFont(TextStyles::font(TextStyle::Subheadline));
    subtitle->setForegroundRole(QPalette::PlaceholderText);
    texts->addWidget(name);
    texts->addWidget(subtitle);
    // Adding the column to the row's layout also makes the row the parent of both labels, whatever
    // parent they were created with. The stretch of 1 gives the texts the width that the icon
    // leaves.
    layout->addLayout(texts, 1);
    return row;
}

} // namespace

IntegrationProjectsStep::IntegrationProjectsStep(QString integrationID, std::function<void()> onDone,
                                                 QPointer<duzudevi::ProjectsManager> projects,
                                                 IntegrationsModel& model, ProjectIconStore& icons,
                                                 std::optional<QString> metaFolder, QWidget* parent)
    : QWidget(parent)
    , m_integrationID(std::move(integrationID))
    , m_onDone(std::move(onDone))
    , m_projects(std::move(projects))
    , m_model(model)
    , m_icons(icons)
    , m_metaFolder(std::move(metaFolder))
    , m_done(new PageActionButton(tr("Done"), QString(), this))
    , m_content(new QWidget)
{
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The scroll area takes ownership of m_content, which was created without a parent.
    scroll->setWidget(m_content);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    // Both labels must exist before integrationRow() places them. They stay empty until redraw()
    // at the end of the constructor fills them in.
    m_name = plainLabel(QString(), TextStyle::Headline, m_content);
    m_subtitle = plainLabel(QString(), TextStyle::Subheadline, m_content);
    m_integrationSection = new InsetGroupedSection(IntegrationPageMetrics::rowInsetX, m_content);
    m_integrationSection->setRows({integrationRow(m_integrationID, m_model, m_name, m_subtitle)});

    m_sectionHeader = headerLabel(m_content);
    m_everyChatLine = plainLabel(QString(), TextStyle::Body, m_content);
    m_everyChatLine->setContentsMargins(IntegrationPageMetrics::rowInsetX, IntegrationPageMetrics::rowInsetY, IntegrationPageMetrics::rowInsetX, IntegrationPageMetrics::rowInsetY);
    m_everyChatSection = new InsetGroupedSection(IntegrationPageMetrics::rowInsetX, m_content);
    m_everyChatSection->setRows({m_everyChatLine});
    // The list draws the hairlines between its rows itself.
    m_switchSection = new InsetGroupedSection(IntegrationProjectsStepSwitchRow::separatorInset, m_content);
    m_switchList = new IntegrationProjectsStepSwitchList(scroll, m_icons);
    m_switchSection->setRows({m_switchList});
    // A flipped switch does not change the stored setting by itself; setProjectOn() saves it and
    // then draws the outcome.
    connect(m_switchList, &IntegrationProjectsStepSwitchList::switchFlipped, this,
            &IntegrationProjectsStep::setProjectOn);

    auto* layout = new QVBoxLayout(m_content);
    layout->setContentsMargins(IntegrationPageMetrics::pageMargin, IntegrationPageMetrics::pageMargin, IntegrationPageMetrics::pageMargin, IntegrationPageMetrics::pageMargin);
    layout->setSpacing(6);
    // The every-chat card and the switch card sit one after the other, but redraw() shows at most
    // one of them. A hidden widget takes no room in the layout, so they appear in the same place.
    layout->addWidget(m_integrationSection);
    layout->addSpacing(IntegrationPageMetrics::sectionSpacing);
    layout->addWidget(m_sectionHeader);
    layout->addWidget(m_everyChatSection);
    layout->addWidget(m_switchSection);
    layout->addStretch(1);

    NavigationItem* item = NavigationItem::of(this);
    item->setTitle(tr("Added"));
    // With the back button hidden, Done is the way on that this step offers. It only calls
    // m_onDone, so what happens next is up to whoever supplied that; an empty function makes the
    // click do nothing.
    item->setHidesBackButton(true);
    item->setTrailing({m_done});
    connect(m_done, &PageActionButton::clicked, this, [this] {
        if (m_onDone)
            m_onDone();
    });

    // A model change only needs a redraw, since the off set does not come from the model. A change
    // of projects needs reload(), because a project that is new to the list has a folder whose
    // switches have not been read yet.
    connect(&m_model, &IntegrationsModel::integrationsChanged, this, &IntegrationProjectsStep::redraw);
    if (m_projects)
        connect(m_projects, &duzudevi::ProjectsManager::projectsChanged, this, &IntegrationProjectsStep::reload);
    // Draws with m_offProjectIDs still unfilled; showEvent() reads the folders before the person
    // uses the switches.
    redraw();
}

IntegrationProjectsStep::~IntegrationProjectsStep() = default;

IntegrationProjectsStepState IntegrationProjectsStep::state() const
{
    return stateOf(orderedProjects());
}

IntegrationProjectsStepState
IntegrationProjectsStep::stateOf(const std::vector<std::shared_ptr<duzudevi::ProjectModel>>& ordered) const
{
    // The integration may be missing from the model, and then no catalog is asked for. make() gets
    // both as optionals, so this works at any time, also after a removal.
    const std::optional<duzudevi::Integration> integration = m_model.integration(m_integrationID);
    const std::optional<duzudevi::IntegrationCatalog> catalog
        = integration ? m_model.catalog(*integration) : std::nullopt;
    return IntegrationProjectsStepState::make(integration, catalog, ordered, m_offProjectIDs);
}

QCheckBox* IntegrationProjectsStep::projectSwitch(const QString& projectID) const
{
    return m_switchList->projectSwitch(projectID);
}

QList<QCheckBox*> IntegrationProjectsStep::projectSwitches() const
{
    return m_switchList->switches();
}

void IntegrationProjectsStep::reload()
{
    // Collected in a new set rather than added to the old one, so that projects which are gone or
    // were switched back on drop out. A project without a folder has nowhere to read from and
    // never enters the set.
    QSet<QString> off;
    for (const std::shared_ptr<duzudevi::ProjectModel>& project : orderedProjects()) {
        const std::optional<QString> folder = project->url();
        if (!folder)
            continue;
        if (duzudevi::ProjectIntegrationSwitches::offIDs(folder, m_metaFolder).contains(m_integrationID))
            off.insert(project->id());
    }
    m_offProjectIDs = std::move(off);
    redraw();
}

void IntegrationProjectsStep::setProjectOn(const QString& projectID, bool isOn)
{
    // Looked up again by id, as the project may have left the list since its row was drawn.
    // Without a project or folder nothing is saved, and the redraw goes by m_offProjectIDs, which
    // this flip has not changed.
    const std::shared_ptr<duzudevi::ProjectModel> project = this->project(projectID);
    const std::optional<QString> folder = project ? project->url() : std::nullopt;
    if (!folder) {
        redraw();
        return;
    }
    // The save comes before any change to the set. When it fails, the folders are read again so
    // that the switches show what is stored and not what was tapped.
    if (!ProjectIntegrationSwitchSave::save(*project, *folder, m_model, m_integrationID, isOn, m_metaFolder)) {
        reload();
        return;
    }
    // The set holds the projects that are off, so on removes and off inserts. From {A, B},
    // switching A on leaves {B}, and switching C off then gives {B, C}. This spares reading each
    // folder again after a flip.
    if (isOn)
        m_offProjectIDs.remove(projectID);
    else
        m_offProjectIDs.insert(projectID);
    redraw();
    // Reached only after a successful save, so failed flips are not reported. Nothing is reported
    // either if the model no longer has the integration.
    if (const std::optional<duzudevi::Integration> integration = m_model.integration(m_integrationID))
        ProjectIntegrationSwitchSave::report(*integration, *project, isOn, QStringLiteral("added_step"));
}

void IntegrationProjectsStep::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Read on each showing, since the stored switches may have changed while the step was hidden.
    reload();
}

std::vector<std::shared_ptr<duzudevi::ProjectModel>> IntegrationProjectsStep::orderedProjects() const
{
    // m_projects is a QPointer and turns null when the manager is destroyed; the step then acts as
    // if there were no projects.
    if (!m_projects)
        return {};
    return IntegrationProjectsStepState::ordered(m_projects->projects());
}

std::shared_ptr<duzudevi::ProjectModel> IntegrationProjectsStep::project(const QString& projectID) const
{
    if (!m_projects)
        return nullptr;
    // Searches the manager's current list in its own order, as sorting does not matter for a match
    // by id.
    for (const std::shared_ptr<duzudevi::ProjectModel>& project : m_projects->projects())
        if (project->id() == projectID)
            return project;
    return nullptr;
}

void IntegrationProjectsStep::redraw()
{
    // Sorted once and used for both the state and the list below, so that the rows and the
    // projects come from the same snapshot.
    std::vector<std::shared_ptr<duzudevi::ProjectModel>> ordered = orderedProjects();
    IntegrationProjectsStepState state = stateOf(ordered);
    m_integrationSection->setVisible(state.hasIntegration);
    m_name->setText(state.name);
    m_subtitle->setText(state.subtitle);
    // Switches need an integration to act on, and an every-chat line takes their place. With no
    // integration and no such line, everything on the page is hidden.
    const bool showsSwitches = state.hasIntegration && !state.everyChatLine;
    m_everyChatSection->setVisible(state.everyChatLine.has_value());
    m_everyChatLine->setText(state.everyChatLine.value_or(QString()));
    m_sectionHeader->setVisible(showsSwitches);
    m_sectionHeader->setText(state.sectionHeader);
    m_switchSection->setVisible(showsSwitches);
    // Rows and projects are emptied together so that the two lists passed on still belong
    // together, and the hidden list keeps no switches from an earlier draw.
    if (!showsSwitches) {
        state.rows.clear();
        ordered.clear();
    }
    // Must come last, as both values are moved from here and hold nothing dependable afterwards.
    m_switchList->setRows(std::move(state.rows), std::move(ordered));
}

} // namespace vosk
