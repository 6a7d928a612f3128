#pragma once

#include "Screens/Integrations/IntegrationsTabButton.h"
#include "Screens/Integrations/IntegrationsTabState.h"

class QLabel;

namespace vosk {

class IntegrationsModel;

// One MCP server or web API in the Integrations tab: its icon, name and
// status; "Remove" in its context menu.
class IntegrationTabRow final : public IntegrationsTabButton {
    Q_OBJECT

public:
    // The model gives the icon its stored image.
    IntegrationTabRow(const IntegrationsTabState::IntegrationRow& row, const IntegrationsModel& model,
                      QWidget* parent = nullptr);

    void show(const IntegrationsTabState::IntegrationRow& row);
    const duzudevi::Integration& integration() const { return m_integration; }
    QLabel* nameLabel() const { return m_name; }
    QLabel* statusLabel() const { return m_status; }

signals:
    void removeRequested(const duzudevi::Integration& integration);

private:
    void showMenu(const QPoint& position);

    duzudevi::Integration m_integration;
    QLabel* m_name;
    QLabel* m_status;
};

} // namespace vosk
