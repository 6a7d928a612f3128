#pragma once

#include "Integrations/IntegrationState.h"

#include <QString>

#include <optional>

namespace duzudevi {

// Where the connection pool hands the integrations' states: the
// integrations model, on the GUI thread.
class IntegrationStateSink {
public:
    virtual ~IntegrationStateSink() = default;

    virtual std::optional<IntegrationState> state(const QString& integrationID) const = 0;
    virtual void setState(const QString& integrationID, std::optional<IntegrationState> state) = 0;
};

} // namespace duzudevi
