/*
 * Lays out one recyclable row and turns clicks on its switch into flipped signals. The constructor
 * builds the widgets and the connection once; bind swaps the project shown and must run before a
 * flip can carry a project id.
 */
#include "Screens/Integrations/IntegrationProjectsStepSwitchRow.h"

#include "Views/Controls/PlainLabel.h"
#include "Views/Controls/ProjectIcon/ProjectIcon.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>

namespace vosk {

namespace {

constexpr int projectRowInsetX = 16;
constexpr int projectRowInsetY = 8;
constexpr int projectRowIconSize = 30;
constexpr int projectRowSpacing = 12;
// The list draws its separators from the header's number, 16 + 30 + 12 = 58; this stops the build
// if the layout here drifts from it.
static_assert(IntegrationProjectsStepSwitchRow::separatorInset
              == projectRowInsetX + projectRowIconSize + projectRowSpacing);
constexpr int projectRowIconCornerRadius = 7;

} // namespace

IntegrationProjectsStepSwitchRow::IntegrationProjectsStepSwitchRow(ProjectIconStore& icons, QWidget* parent)
    : QWidget(parent)
    , m_icon(new ProjectIcon(nullptr, projectRowIconSize, projectRowIconCornerRadius, false, icons, this))
    , m_name(plainLabel(QString(), TextStyle::Body, this))
    , m_toggle(new QCheckBox(this))
{
    m_name->setWordWrap(false);
    // The name's own width is ignored, so a long name cannot widen the row; it gets what the icon
    // and switch leave.
    m_name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(projectRowInsetX, projectRowInsetY, projectRowInsetX, projectRowInsetY);
    layout->setSpacing(projectRowSpacing);
    layout->addWidget(m_icon);
    layout->addWidget(m_name, 1);
    layout->addWidget(m_toggle);
    // clicked comes from the user alone, while toggled would also fire for setChecked in bind and
    // report a rebind as a flip. The id is read at the click, so it is the current project's.
    connect(m_toggle, &QCheckBox::clicked, this, [this](bool isOn) { emit flipped(m_projectID, isOn); });
}

void IntegrationProjectsStepSwitchRow::bind(const IntegrationProjectsStepState::Row& row,
                                            duzudevi::ProjectModel* project)
{
    m_projectID = row.projectID;
    m_icon->setProject(project);
    m_name->setText(row.name);
    // The check box has no text of its own, so assistive tools get the project's name.
    m_toggle->setAccessibleName(row.name);
    m_toggle->setChecked(row.isOn);
}

} // namespace vosk
