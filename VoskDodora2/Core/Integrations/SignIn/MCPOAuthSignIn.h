#pragma once

#include "Core/Integrations/SignIn/MCPOAuthSignInServices.h"
#include "Core/Integrations/SignIn/MCPOAuthWebSession.h"

#include "Foundation/CancellationToken.h"
#include "Integrations/MCPOAuthConfiguration.h"
#include "MCP/OAuth/MCPOAuthDiscovery.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace vosk::MCPOAuth {

// Signs an integration in (MCPOAuth::runAuthorization) and counts it:
// "integration_sign_in_started", then "integration_sign_in_succeeded" with
// the registration, redirect and latency, or "integration_sign_in_failed"
// with the reason ("cancelled" for none) and the error's detail. The
// properties are those of the integration with the id ("purpose"
// "reconnect"), else only "purpose" "add", with the resource's host when
// they have none.
//
// integrationID: the integration's id, or the one a new integration is
// going to get; knownScopes: the scopes of its configuration, else empty;
// enteredClientID (trimmed) and enteredScopes: what the person entered.
// Returns the configuration the integration keeps from now on; none when
// the person gave up. Throws what runAuthorization throws.
QCoro::Task<std::optional<duzudevi::MCPOAuthConfiguration>>
signIn(QString integrationID, duzudevi::MCPOAuthDiscovery discovery, QStringList knownScopes,
       std::optional<QString> enteredClientID, std::optional<QStringList> enteredScopes,
       std::shared_ptr<MCPOAuthWebSession> page, MCPOAuthSignInServices services,
       duzudevi::CancellationToken cancellation = {});

} // namespace vosk::MCPOAuth
