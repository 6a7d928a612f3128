#pragma once

#include "Integrations/IntegrationState.h"
#include "Integrations/MCPAuth.h"
#include "MCP/MCPAuthChallenge.h"

#include <QString>

#include <optional>

namespace vosk::HTTPIntegrations {

// A web API answer that refused the integration's credentials, with what
// it means: the state that makes the sign-in or key bar appear, the pair
// for the outcome recorder and the message for the agent.
struct AuthRefusal {
    duzudevi::IntegrationState state;
    QString reason;
    QString detail;
    QString message;

    bool operator==(const AuthRefusal&) const = default;

    // The refusal a status of 401 or 403 (with its challenge) means for an
    // API of that authentication, named integrationName; none for any
    // other answer, which the agent reads like any other.
    static std::optional<AuthRefusal> judge(int status, const std::optional<duzudevi::MCPAuthChallenge>& challenge,
                                            const duzudevi::MCPAuth& auth, const QString& integrationName);
};

} // namespace vosk::HTTPIntegrations
