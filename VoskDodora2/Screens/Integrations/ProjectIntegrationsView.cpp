/*
 * Builds a page of checkboxes from two inputs: the model's active integrations and the set of ids
 * switched off in this project. Model changes, a fresh read of the set and clicks all lead to
 * redraw(), which either updates the checkboxes in place or builds new rows. A click changes the
 * set in memory first and then saves it; if the save fails, the set is read back so that the page
 * shows what is stored. The constructor draws with an empty set, and showEvent() reads the stored
 * one.
 */
#include "Screens/Integrations/ProjectIntegrationsView.h"

#include "Core/Application/AppNotifications.h"
#include "Core/Integrations/Model/IntegrationsModel.h"
#include "Core/Integrations/ProjectIntegrationSwitchSave.h"
#include "Screens/Integrations/IntegrationIcon.h"
#include "Views/Controls/ContentUnavailableView.h"
#include "Views/Controls/InsetGroupedSection.h"
#include "Views/Controls/NavigationItem.h"
#include "Views/Style/TextStyles.h"

#include "Integrations/ProjectIntegrationSwitches.h"
#include "Projects/ProjectModel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace vosk {

namespace {

constexpr int switchIconSize = 30;
constexpr int switchRowSpacing = 12;

QWidget* switchRow(const ProjectIntegrationsView::Row& row, QCheckBox* toggle, const IntegrationsModel& model)
{
    auto* widget = new QWidget;
    auto* name = new QLabel(row.integration.name);
    name->setTextFormat(Qt::PlainText);
    // The name's own width is ignored, so a long name cannot widen the row; it gets what the icon
    // and the checkbox leave over.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    name->setBuddy(toggle);
    toggle->setAccessibleName(row.integration.name);
    toggle->setChecked(row.isOn);
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(16, 8, 16, 8);
    layout->setSpacing(switchRowSpacing);
    layout->addWidget(new IntegrationIcon(IntegrationIcon::Source(row.integration.id), switchIconSize, &model), 0,
                      Qt::AlignVCenter);
    layout->addWidget(name, 1, Qt::AlignVCenter);
    layout->addWidget(toggle);
    return widget;
}

} // namespace

std::vector<ProjectIntegrationsView::Row> ProjectIntegrationsView::rows(
    const std::vector<duzudevi::Integration>& activeIntegrations, const QSet<QString>& offIDs)
{
    std::vector<Row> rows;
    rows.reserve(activeIntegrations.size());
    // Ids in offIDs that match no listed integration have no effect. With a and b on, c off and
    // offIDs {b, c}, the result is a switched on and b switched off.
    for (const duzudevi::Integration& integration : activeIntegrations)
        if (integration.isOn)
            rows.push_back({integration, !offIDs.contains(integration.id)});
    return rows;
}

// The section gets 16 + 30 + 12 = 58, the x at which switchRow() starts the name. The 16 is
// written out in both places, so a new left margin there has to be repeated here.
ProjectIntegrationsView::ProjectIntegrationsView(duzudevi::ProjectModel& project, IntegrationsModel& model,
                                                 QWidget* parent)
    : QWidget(parent)
    , m_project(project)
    , m_model(model)
    , m_section(new InsetGroupedSection(16 + switchIconSize + switchRowSpacing))
    , m_list(new QWidget)
    , m_empty(new ContentUnavailableView(tr("No Integrations"), QStringLiteral("puzzlepiece.extension"),
                                         tr("Add them in the Integrations tab.")))
{
    NavigationItem::of(this)->setTitle(tr("Integrations"));
    auto* footer = new QLabel(tr("Integrations are on in every project unless switched off here."));
    footer->setTextFormat(Qt::PlainText);
    footer->setWordWrap(true);
    footer->setFont(TextStyles::font(TextStyle::Footnote));
    footer->setForegroundRole(QPalette::PlaceholderText);
    footer->setContentsMargins(16, 0, 16, 0);
    auto* listLayout = new QVBoxLayout(m_list);
    listLayout->setContentsMargins(20, 20, 20, 20);
    listLayout->setSpacing(6);
    listLayout->addWidget(m_section);
    listLayout->addWidget(footer);
    listLayout->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(m_list);

    auto* stack = new QStackedLayout(this);
    // StackAll leaves each page's visibility to redraw(). The default mode would itself hide every
    // page but the current one.
    stack->setStackingMode(QStackedLayout::StackAll);
    stack->addWidget(m_empty);
    stack->addWidget(scroll);

    connect(&m_model, &IntegrationsModel::integrationsChanged, this, &ProjectIntegrationsView::redraw);
    connect(&AppNotifications::shared(), &AppNotifications::projectIntegrationSwitchesDidChange, this,
            &ProjectIntegrationsView::readSwitches);
    redraw();
}

// Finds the checkbox by the "integrationID" property that redraw() puts on it, so a row built
// without that property is not found.
QCheckBox* ProjectIntegrationsView::integrationSwitch(const QString& id) const
{
    for (QWidget* row : m_section->rows())
        if (auto* toggle = row->findChild<QCheckBox*>(); toggle && toggle->property("integrationID").toString() == id)
            return toggle;
    return nullptr;
}

void ProjectIntegrationsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    readSwitches();
}

void ProjectIntegrationsView::readSwitches()
{
    const std::optional<QString> folder = m_project.url();
    if (!folder || folder->isEmpty())
        return;
    m_offIDs = duzudevi::ProjectIntegrationSwitches::offIDs(folder);
    redraw();
}

void ProjectIntegrationsView::flip(const duzudevi::Integration& integration, bool isOn)
{
    const std::optional<QString> folder = m_project.url();
    // The checkbox has already changed by the time its click arrives here. With no folder to save
    // to, redraw() sets it back to what m_offIDs says.
    if (!folder || folder->isEmpty()) {
        redraw();
        return;
    }
    if (isOn)
        m_offIDs.remove(integration.id);
    else
        m_offIDs.insert(integration.id);
    if (!ProjectIntegrationSwitchSave::save(m_project, *folder, m_model, integration.id, isOn)) {
        m_offIDs = duzudevi::ProjectIntegrationSwitches::offIDs(folder);
        redraw();
        return;
    }
    // Reached only after a successful save, so a flip that was undone is not reported.
    ProjectIntegrationSwitchSave::report(integration, m_project, isOn, QStringLiteral("project_details"));
    redraw();
}

void ProjectIntegrationsView::redraw()
{
    const std::vector<Row> shown = rows(m_model.activeIntegrations(), m_offIDs);
    // Visibility is set before the early return below. On the first draw of an empty list both key
    // lists are empty, and m_empty must still be shown.
    m_list->setVisible(!shown.empty());
    m_empty->setVisible(shown.empty());
    QStringList ids;
    // The name is part of the key, so a renamed integration gets a new row; the switch value is
    // not, so a flip keeps the rows. The line break keeps id "ab" with name "c" apart from id "a"
    // with name "bc".
    for (const Row& row : shown)
        ids.append(row.integration.id + u'\n' + row.integration.name);
    if (ids == m_shownRows) {
        // The same integrations: only the switches change, so a flipped switch stays the one pressed.
        for (const Row& row : shown)
            integrationSwitch(row.integration.id)->setChecked(row.isOn);
        return;
    }
    // The branch above uses integrationSwitch() without a null check, which relies on m_shownRows
    // matching the rows in the section. Change the two together.
    m_shownRows = ids;
    QList<QWidget*> widgets;
    for (const Row& row : shown) {
        auto* toggle = new QCheckBox;
        toggle->setProperty("integrationID", row.integration.id);
        // clicked is not emitted by setChecked(), so redraw() can set the boxes without starting
        // another flip. The integration is captured by copy because shown ends with this call.
        connect(toggle, &QCheckBox::clicked, this,
                [this, integration = row.integration](bool isOn) { flip(integration, isOn); });
        widgets.append(switchRow(row, toggle, m_model));
    }
    m_section->setRows(widgets);
}

} // namespace vosk
