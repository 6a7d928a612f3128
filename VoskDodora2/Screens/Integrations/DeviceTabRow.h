#pragma once

#include "Screens/Integrations/IntegrationsTabState.h"

#include <QWidget>

class QAbstractButton;
class QCheckBox;
class QLabel;

namespace vosk {

// One kind of this computer's data in the Integrations tab: its symbol and
// title, then a switch, or "Open Settings" while the person refused access.
// Only the person's flips are announced.
class DeviceTabRow final : public QWidget {
    Q_OBJECT

public:
    explicit DeviceTabRow(duzudevi::DeviceIntegrationKind kind, QWidget* parent = nullptr);

    void show(const IntegrationsTabState::DeviceRow& row);
    duzudevi::DeviceIntegrationKind kind() const { return m_kind; }
    QCheckBox* toggle() const { return m_toggle; }
    QAbstractButton* openSettingsButton() const { return m_openSettings; }

signals:
    void flipped(bool isOn);
    void openSettingsRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    duzudevi::DeviceIntegrationKind m_kind;
    QCheckBox* m_toggle;
    QAbstractButton* m_openSettings;
};

} // namespace vosk
