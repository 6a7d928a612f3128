#pragma once

#include "Foundation/Date.h"
#include "Json/Json.h"

#include <QString>
#include <optional>

// The claims of the JSON Web Tokens that the sign-in service issues. The
// signature is not checked: the tokens come straight from the token endpoint
// over TLS, and their claims only name the account and its plan for display
// and request headers, never to grant access.
namespace duzudevi::ChatGPTAuth {

// The payload of a token as a JSON object; empty when it cannot be read.
Json jwtClaims(const QString& token);

// The object under "<OpenAI API origin>/auth", or an empty object.
Json authClaims(const Json& claims);
std::optional<QString> accountIDClaim(const Json& claims);
std::optional<QString> emailClaim(const Json& claims);
std::optional<QString> planTypeClaim(const Json& claims);
std::optional<Date> expiryClaim(const Json& claims);
// None when empty or "no_constraint".
std::optional<QString> residencyClaim(const Json& claims);
bool fedRAMPClaim(const Json& claims);

} // namespace duzudevi::ChatGPTAuth
