#pragma once

#include "ChatGPTAuth/ChatGPTTokenResponse.h"
#include "ChatGPTAuth/SignInHttpClient.h"
#include "Json/Json.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <optional>
#include <utility>

// The calls to the sign-in service that the browser and the device-code
// sign-in and the refresh share.
namespace duzudevi::ChatGPTAuth {

using FormFields = QList<std::pair<QString, QString>>;

// POSTs the fields as a JSON object of texts with the family's user agent.
// Every HTTP status comes back; an answer that is not HTTP throws
// AuthError "ChatGPT sign-in received an unexpected response.".
QCoro::Task<HttpAnswer> postJSON(QUrl url, FormFields fields, CancellationToken cancellation = {});

// The body as a JSON object, or none when it is not one.
std::optional<Json> jsonObjectOf(const QByteArray& body);

// The error code of an error answer: "error" when it is text, else the
// "code" of an "error" object, else a top-level "code".
std::optional<QString> errorCode(const QByteArray& body);

// The server's message in an error answer, else "HTTP <status>".
QString errorMessage(const QByteArray& body, int status);

// Throws AuthError "ChatGPT sign-in returned no access token." unless the
// body is a JSON object with a non-empty "access_token".
TokenResponse parseTokenResponse(const QByteArray& body);

// application/x-www-form-urlencoded: every name and value is escaped, so a
// value holding "&", "=" or "+" stays one value.
QByteArray formBody(const FormFields& fields);

// Exchanges an authorization code and its PKCE verifier for tokens.
QCoro::Task<TokenResponse> exchangeCode(QString code, QString redirectURI, QString codeVerifier,
                                        CancellationToken cancellation = {});

} // namespace duzudevi::ChatGPTAuth
