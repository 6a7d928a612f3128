#pragma once

#include "Screens/Integrations/IntegrationToolDetailState.h"

#include <QWidget>

class QLabel;

namespace duzudevi {
class IntegrationStore;
}

namespace vosk {

// The read-only page of one tool of a connected integration: the name the
// agent calls it by, whether the server says it changes nothing, its
// description and its parameters. Pushed from the integration's page.
class IntegrationToolDetail final : public QWidget {
    Q_OBJECT

public:
    IntegrationToolDetail(duzudevi::CatalogTool tool, duzudevi::Integration integration,
                          duzudevi::IntegrationStore& store, QWidget* parent = nullptr);

    const IntegrationToolDetailState& state() const { return m_state; }

    QLabel* calledAsLabel() const { return m_calledAs; }
    // Null when the tool does not say it changes nothing.
    QLabel* changesLabel() const { return m_changes; }
    QLabel* descriptionLabel() const { return m_description; }
    QLabel* parametersLabel() const { return m_parameters; }

private:
    IntegrationToolDetailState m_state;
    QLabel* m_calledAs = nullptr;
    QLabel* m_changes = nullptr;
    QLabel* m_description = nullptr;
    QLabel* m_parameters = nullptr;
};

} // namespace vosk
