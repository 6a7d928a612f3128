#pragma once

#include "ChatGPTAuth/ChatGPTTokenResponse.h"
#include "Foundation/CancellationToken.h"
#include "Foundation/HttpRequest.h"
#include "Foundation/HttpResponse.h"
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

// POSTs the fields as a JSON object of texts with the family's user agent,
// as postCredentials does.
QCoro::Task<HttpResponse> postJSON(QUrl url, FormFields fields, CancellationToken cancellation = {});

// POSTs a request that carries sign-in secrets (codes, verifiers, tokens).
// Refuses an address that HttpAddress::mayCarryCredentials refuses with
// AuthError; gives up after the configured request time-out. Every HTTP
// status comes back; no answer at all throws HttpError, cancellation
// CancelledError.
QCoro::Task<HttpResponse> postCredentials(HttpRequest request, CancellationToken cancellation = {});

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
