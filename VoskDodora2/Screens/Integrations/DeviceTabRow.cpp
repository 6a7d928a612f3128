/*
 * Builds a row with both a switch and an "Open Settings" button, then lets show() decide which of
 * the two is seen. Clicks leave the row as signals, and the row itself changes no setting.
 */
#include "Screens/Integrations/DeviceTabRow.h"

#include "Screens/Integrations/IntegrationsTabRowFrame.h"
#include "Screens/Integrations/IntegrationsTabLabels.h"
#include "Views/Controls/BorderedCapsuleButton.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>

namespace vosk {

DeviceTabRow::DeviceTabRow(duzudevi::DeviceIntegrationKind kind, QWidget* parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_toggle(new QCheckBox(this))
    , m_openSettings(new BorderedCapsuleButton(tr("Open Settings"), this))
{
    const QString title = IntegrationsTabState::deviceTitle(kind);
    QLabel* titleLabel = integrationsTabLine(title);
    titleLabel->setBuddy(m_toggle);
    // The check box has no text of its own, so a screen reader needs the title set here.
    m_toggle->setAccessibleName(title);
    auto* layout = new QHBoxLayout(this);
    IntegrationsTabRowFrame::applyPadding(layout);
    layout->addWidget(integrationsTabSymbol(IntegrationsTabState::deviceSymbol(kind)));
    layout->addWidget(titleLabel, 1);
    layout->addWidget(m_toggle);
    layout->addWidget(m_openSettings);
    setAccessibleName(title);
    // Listens to clicked, not toggled: setChecked() in show() emits toggled but not clicked, so
    // showing a new state is never reported as a flip.
    connect(m_toggle, &QCheckBox::clicked, this, &DeviceTabRow::flipped);
    connect(m_openSettings, &QAbstractButton::clicked, this, &DeviceTabRow::openSettingsRequested);
}

// Hides QWidget::show() for this class, so showing the widget itself takes setVisible(true) or an
// explicit QWidget::show().
void DeviceTabRow::show(const IntegrationsTabState::DeviceRow& row)
{
    m_toggle->setVisible(!row.showsOpenSettings);
    m_openSettings->setVisible(row.showsOpenSettings);
    m_toggle->setChecked(row.isOn);
    m_toggle->setEnabled(row.isSwitchEnabled);
    setAccessibleDescription(row.accessibilityHint);
}

void DeviceTabRow::paintEvent(QPaintEvent*)
{
    IntegrationsTabRowFrame::paint(*this, false);
}

} // namespace vosk
