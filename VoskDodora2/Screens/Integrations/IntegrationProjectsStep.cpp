#include "Screens/Integrations/IntegrationProjectsStep.h"

#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Core/Application/AppNotifications.h"
#include "Core/Integrations/IntegrationAnalytics.h"
#include "Core/Integrations/Model/IntegrationsModel.h"
#include "Screens/Integrations/IntegrationIcon.h"
#include "Screens/Integrations/IntegrationProjectsStepState.h"
#include "Screens/Projects/PageActionButton.h"
#include "Views/Controls/InsetGroupedSection.h"
#include "Views/Controls/NavigationItem.h"
#include "Views/Controls/PlainLabel.h"
#include "Views/Controls/ProjectIcon/ProjectIcon.h"
#include "Views/Style/TextStyles.h"

#include "Configuration/Vidiv.h"
#include "Foundation/UserFacingError.h"
#include "Integrations/ProjectIntegrationSwitches.h"
#include "Projects/ProjectModel.h"
#include "Projects/ProjectsManager.h"
#include "Storage/ProjectStateStore.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vosk {

namespace {

constexpr int pageMargin = 20;
constexpr int sectionSpacing = 20;
constexpr int rowInsetX = 16;
constexpr int rowInsetY = 8;
constexpr int integrationIconSize = 48;
constexpr int projectIconSize = 30;
constexpr int projectIconCornerRadius = 7;

QLabel* headerLabel(QWidget* parent)
{
    // Shown as written: section headers here are not upper-cased.
    QLabel* label = plainLabel(QString(), TextStyle::Footnote, parent);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

QWidget* integrationRow(const QString& integrationID, const IntegrationsModel& model, QLabel* name, QLabel* subtitle)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(rowInsetX, rowInsetY + 4, rowInsetX, rowInsetY + 4);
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
    scroll->setWidget(m_content);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    m_name = plainLabel(QString(), TextStyle::Headline, m_content);
    m_subtitle = plainLabel(QString(), TextStyle::Subheadline, m_content);
    m_integrationSection = new InsetGroupedSection(rowInsetX, m_content);
    m_integrationSection->setRows({integrationRow(m_integrationID, m_model, m_name, m_subtitle)});

    m_sectionHeader = headerLabel(m_content);
    m_everyChatLine = plainLabel(QString(), TextStyle::Body, m_content);
    m_everyChatLine->setContentsMargins(rowInsetX, rowInsetY, rowInsetX, rowInsetY);
    m_everyChatSection = new InsetGroupedSection(rowInsetX, m_content);
    m_everyChatSection->setRows({m_everyChatLine});
    m_switchSection = new InsetGroupedSection(rowInsetX + projectIconSize + 12, m_content);

    auto* layout = new QVBoxLayout(m_content);
    layout->setContentsMargins(pageMargin, pageMargin, pageMargin, pageMargin);
    layout->setSpacing(6);
    layout->addWidget(m_integrationSection);
    layout->addSpacing(sectionSpacing);
    layout->addWidget(m_sectionHeader);
    layout->addWidget(m_everyChatSection);
    layout->addWidget(m_switchSection);
    layout->addStretch(1);

    NavigationItem* item = NavigationItem::of(this);
    item->setTitle(tr("Added"));
    item->setHidesBackButton(true);
    item->setTrailing({m_done});
    connect(m_done, &PageActionButton::clicked, this, [this] {
        if (m_onDone)
            m_onDone();
    });

    connect(&m_model, &IntegrationsModel::integrationsChanged, this, &IntegrationProjectsStep::redraw);
    if (m_projects)
        connect(m_projects, &duzudevi::ProjectsManager::projectsChanged, this, &IntegrationProjectsStep::reload);
    redraw();
}

IntegrationProjectsStep::~IntegrationProjectsStep() = default;

IntegrationProjectsStepState IntegrationProjectsStep::state() const
{
    const std::optional<duzudevi::Integration> integration = m_model.integration(m_integrationID);
    const std::optional<duzudevi::IntegrationCatalog> catalog
        = integration ? m_model.catalog(*integration) : std::nullopt;
    return IntegrationProjectsStepState::make(integration, catalog, orderedProjects(), m_offProjectIDs);
}

QCheckBox* IntegrationProjectsStep::projectSwitch(const QString& projectID) const
{
    for (const auto& [id, toggle] : m_switches)
        if (id == projectID)
            return toggle;
    return nullptr;
}

QList<QCheckBox*> IntegrationProjectsStep::projectSwitches() const
{
    QList<QCheckBox*> toggles;
    for (const auto& entry : m_switches)
        toggles.append(entry.second);
    return toggles;
}

void IntegrationProjectsStep::reload()
{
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
    const std::shared_ptr<duzudevi::ProjectModel> project = this->project(projectID);
    const std::optional<QString> folder = project ? project->url() : std::nullopt;
    if (!folder) {
        redraw();
        return;
    }
    QSet<QString> knownIDs;
    for (const duzudevi::Integration& integration : m_model.integrations())
        knownIDs.insert(integration.id);
    try {
        const QString stateFolder = duzudevi::ProjectStateStore::stateDirectory(*folder, m_metaFolder);
        const duzudevi::ProjectIntegrationSwitches::Lock lock(stateFolder);
        duzudevi::ProjectIntegrationSwitches::set(stateFolder, knownIDs,
                                                  isOn ? duzudevi::ProjectIntegrationSwitches::Switch::on
                                                       : duzudevi::ProjectIntegrationSwitches::Switch::off,
                                                  m_integrationID);
    } catch (const std::exception& error) {
        duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::error,
                                       QStringLiteral("A project's integration switch could not be saved"),
                                       {{QStringLiteral("action"), QStringLiteral("switch_project_integration")},
                                        {QStringLiteral("project_id"), projectID},
                                        {QStringLiteral("integration_id"), m_integrationID},
                                        {QStringLiteral("error"), duzudevi::UserFacingError::descriptionOf(error)}});
        reload();
        return;
    }
    AppNotifications::shared().postProjectIntegrationSwitchesDidChange(*folder);
    if (isOn)
        m_offProjectIDs.remove(projectID);
    else
        m_offProjectIDs.insert(projectID);
    redraw();
    if (const std::optional<duzudevi::Integration> integration = m_model.integration(m_integrationID)) {
        QVariantMap properties = IntegrationAnalytics::analyticsProperties(*integration);
        properties.insert(QStringLiteral("is_on"), isOn);
        properties.insert(QStringLiteral("source"), QStringLiteral("added_step"));
        ProductAnalyticsManager::captureProject(AnalyticsEvent::integrationProjectSwitched, *project, properties);
    }
}

void IntegrationProjectsStep::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    reload();
}

std::vector<std::shared_ptr<duzudevi::ProjectModel>> IntegrationProjectsStep::orderedProjects() const
{
    if (!m_projects)
        return {};
    return IntegrationProjectsStepState::ordered(m_projects->projects());
}

std::shared_ptr<duzudevi::ProjectModel> IntegrationProjectsStep::project(const QString& projectID) const
{
    if (!m_projects)
        return nullptr;
    for (const std::shared_ptr<duzudevi::ProjectModel>& project : m_projects->projects())
        if (project->id() == projectID)
            return project;
    return nullptr;
}

void IntegrationProjectsStep::redraw()
{
    const IntegrationProjectsStepState state = this->state();
    m_integrationSection->setVisible(state.hasIntegration);
    m_name->setText(state.name);
    m_subtitle->setText(state.subtitle);
    const bool showsSwitches = state.hasIntegration && !state.everyChatLine;
    m_everyChatSection->setVisible(state.everyChatLine.has_value());
    m_everyChatLine->setText(state.everyChatLine.value_or(QString()));
    m_sectionHeader->setVisible(showsSwitches);
    m_sectionHeader->setText(state.sectionHeader);
    m_switchSection->setVisible(showsSwitches);
    updateSwitches(showsSwitches ? state.rows : std::vector<IntegrationProjectsStepState::Row>{});
}

void IntegrationProjectsStep::updateSwitches(const std::vector<IntegrationProjectsStepState::Row>& rows)
{
    const bool sameRows = rows.size() == m_switches.size()
        && std::equal(rows.begin(), rows.end(), m_switches.begin(),
                      [](const auto& row, const auto& entry) { return row.projectID == entry.first; });
    if (!sameRows)
        rebuildSwitches(rows);
    for (std::size_t index = 0; index < rows.size(); ++index) {
        QCheckBox* toggle = m_switches[index].second;
        toggle->setChecked(rows[index].isOn);
        toggle->setAccessibleName(rows[index].name);
        m_switchNames[index]->setText(rows[index].name);
    }
}

void IntegrationProjectsStep::rebuildSwitches(const std::vector<IntegrationProjectsStepState::Row>& rows)
{
    m_switches.clear();
    m_switchNames.clear();
    QList<QWidget*> widgets;
    for (const IntegrationProjectsStepState::Row& row : rows) {
        auto* widget = new QWidget;
        auto* layout = new QHBoxLayout(widget);
        layout->setContentsMargins(rowInsetX, rowInsetY, rowInsetX, rowInsetY);
        layout->setSpacing(12);
        layout->addWidget(new ProjectIcon(project(row.projectID).get(), projectIconSize, projectIconCornerRadius,
                                          false, m_icons, widget));
        QLabel* name = plainLabel(row.name, TextStyle::Body, widget);
        name->setWordWrap(false);
        name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        layout->addWidget(name, 1);
        auto* toggle = new QCheckBox(widget);
        layout->addWidget(toggle);
        const QString projectID = row.projectID;
        connect(toggle, &QCheckBox::clicked, this, [this, projectID](bool isOn) { setProjectOn(projectID, isOn); });
        m_switches.emplace_back(row.projectID, toggle);
        m_switchNames.append(name);
        widgets.append(widget);
    }
    m_switchSection->setRows(widgets);
}

} // namespace vosk
