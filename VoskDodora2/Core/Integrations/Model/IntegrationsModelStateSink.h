#pragma once

#include "Integrations/IntegrationStateSink.h"

#include <QPointer>

namespace vosk {

class IntegrationsModel;

// Where the connection pool hands the integrations' states: the model once
// it is attached, nothing before and after it. The pool is made before the
// model (which needs it) and hands states from the GUI thread's event loop.
class IntegrationsModelStateSink final : public duzudevi::IntegrationStateSink {
public:
    void attach(IntegrationsModel* model) { m_model = model; }

    std::optional<duzudevi::IntegrationState> state(const QString& integrationID) const override;
    void setState(const QString& integrationID, std::optional<duzudevi::IntegrationState> state) override;

private:
    QPointer<IntegrationsModel> m_model;
};

} // namespace vosk
