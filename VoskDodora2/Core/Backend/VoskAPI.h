#pragma once

#include "Core/Backend/BackendAnswerDecoding.h"
#include "Core/Backend/VoskAPIError.h"
#include "Core/Backend/VoskAPIErrorBody.h"
#include "Foundation/CancellationToken.h"
#include "Foundation/HttpHeaders.h"
#include "Foundation/HttpResponse.h"
#include "Json/Json.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <map>
#include <optional>

// The backend routes that carry the signed-in person's access token. A
// route's owner names its request; accountPinnedRequest sends it with the
// client headers and a valid token, retries once with a new token after a
// 401, and hands back the answer; the owner then reads it with routeAnswer.
namespace vosk::VoskAPI {

struct Request {
    QByteArray method;
    // Relative to the base address, without a leading slash ("auth/configs").
    QString path;
    // Sent in ascending order of the names.
    std::map<QString, QString> query;
    // Sent as JSON with sorted keys.
    std::optional<duzudevi::Json> body;
    double timeoutSeconds = 60;
    // The route's own header fields; the client headers replace any of the
    // same name.
    duzudevi::HttpHeaders headers;
    // When given, the request is sent only while that account is signed in.
    std::optional<QString> expectedAccountID;
    // The runtime service's routes go without "X-App-Version".
    bool sendsAppVersion = true;
    // Cancelling it ends a request under way with CancelledError.
    duzudevi::CancellationToken cancellation;
};

// The answer, whatever its status except 401. Throws VoskAuthError::notConfigured
// without a base address, VoskAPIError::signedOut without a valid token (or
// after a second 401), ToolFailure when another account is signed in than the
// pinned one, VoskAPIError::invalidResponse when no URL forms, and transport
// failures unchanged. Our HTTP client never answers from a cache, so every
// request goes to the backend.
QCoro::Task<duzudevi::HttpResponse> accountPinnedRequest(Request request);

// GET with "If-None-Match" when a tag is given; none for 304, else the body
// of a 2xx answer; other statuses fail as routeAnswer fails them.
QCoro::Task<std::optional<QByteArray>> conditionalGet(QString path, std::optional<QString> entityTag);

using FailureText = QString (*)(const QByteArray& body, int status);

// A status outside 200 to 299 is logged ("Tarnwick backend request failed",
// action "vosk_api") and throws VoskAPIError::http with the failure text of
// the body (errorText, or installLinkFailureText for the install-link routes).
void requireSuccess(const duzudevi::HttpResponse& response, const QString& method, const QString& path,
                    FailureText failureText = errorText);

// What every route owner does with an answer: requireSuccess, then decode;
// an answer that cannot be decoded is logged ("Tarnwick backend response
// could not be decoded", action "vosk_api_decode") and throws
// VoskAPIError::invalidResponse.
template<class T>
T routeAnswer(const duzudevi::HttpResponse& response, const QString& method, const QString& path,
              const std::function<T(const QByteArray&)>& decode = BackendAnswerDecoding::decodeRecord<T>,
              FailureText failureText = errorText)
{
    requireSuccess(response, method, path, failureText);
    std::optional<T> answer = BackendAnswerDecoding::decodeOrLog(
        QStringLiteral("Tarnwick backend response could not be decoded"), QStringLiteral("vosk_api_decode"), path,
        response.body, decode);
    if (!answer)
        throw VoskAPIError::invalidResponse();
    return std::move(*answer);
}

} // namespace vosk::VoskAPI
