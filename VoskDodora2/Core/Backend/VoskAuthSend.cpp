/*
 * Carries the session's own requests to the backend and reads their answers. send checks the
 * address before anything leaves, adds the headers and the body, and returns the raw bytes of a
 * success; an unsuccessful status becomes a VoskAuthError. Its callers hand those bytes to
 * decodeTokenResponse or, where only the acceptance counts, to decodeIgnored. Both report a body
 * they cannot read as invalidResponse.
 */
#include "Core/Backend/VoskAuth.h"

#include "Core/Backend/BackendAnswerDecoding.h"
#include "Core/Backend/BackendConfiguration.h"
#include "Core/Backend/VoskAPIErrorBody.h"
#include "Core/Backend/VoskAuthError.h"
#include "Core/Backend/VoskRequestParts.h"
#include "Core/Backend/VoskTransport.h"
#include "Foundation/HttpAddress.h"
#include "Foundation/HttpClient.h"
#include "Foundation/HttpError.h"
#include "Json/JsonDecodeError.h"

namespace vosk::VoskAuth {

namespace {

const QString decodeFailureMessage = QStringLiteral("Tarnwick backend response could not be decoded");
const QString decodeAction = QStringLiteral("vosk_auth_decode");

VoskAuthError failureOf(const duzudevi::HttpResponse& response)
{
    // A 403 shows the backend's text, or a fixed sentence when there is none. Other statuses keep
    // their number, because the refresh decides by it whether the session is over.
    const QString text = VoskAPI::errorText(response.body, response.status);
    if (response.status == 403)
        return VoskAuthError::refused(text.isEmpty() ? QStringLiteral("The Tarnwick backend refused the sign-in.") : text);
    return VoskAuthError::http(response.status, text);
}

} // namespace

// The arguments are taken by value because the coroutine suspends while it waits for the device id
// and the answer; a reference to a caller's temporary could dangle by then.
QCoro::Task<QByteArray> send(QString path, QByteArray method, std::optional<duzudevi::Json> body,
                             std::optional<QString> bearerToken)
{
    const std::optional<QUrl> base = VoskAPI::baseURL();
    if (!base)
        throw VoskAuthError::notConfigured();
    const std::optional<QUrl> url = VoskRequestParts::routeURL(*base, path);
    if (!url)
        throw VoskAuthError::invalidResponse();
    // Identity tokens, refresh tokens: the body itself is a credential.
    if (!duzudevi::HttpAddress::mayCarryCredentials(*url))
        throw duzudevi::HttpError::transport(QNetworkReply::ProtocolUnknownError,
                                             QStringLiteral("Sign-in details go only over https or to this machine."));

    // Sixty seconds without progress; newRequest also keeps the total limit from falling below
    // that.
    duzudevi::HttpRequest request = VoskRequestParts::newRequest(*url, method, 60);
    VoskRequestParts::setClientHeaders(request);
    const std::optional<QString> deviceID = co_await VoskRequestParts::deviceID();
    VoskRequestParts::setDeviceID(request, deviceID);
    VoskRequestParts::setJsonBody(request, body);
    if (bearerToken)
        request.setHeader("Authorization", "Bearer " + bearerToken->toUtf8());

    // Lives in the coroutine's frame, so it outlasts the wait for the answer.
    duzudevi::HttpClient client;
    const duzudevi::HttpResponse response = co_await VoskTransport::data(request, &client);
    if (!response.isSuccess())
        throw failureOf(response);
    co_return response.body;
}

TokenResponse decodeTokenResponse(const QString& path, const QByteArray& body)
{
    const std::function<TokenResponse(const QByteArray&)> decode = BackendAnswerDecoding::decodeRecord<TokenResponse>;
    std::optional<TokenResponse> answer =
        BackendAnswerDecoding::decodeOrLog(decodeFailureMessage, decodeAction, path, body, decode);
    // Callers may rely on a decoded record, but not on its optional fields: signIn still has to
    // check for the account itself.
    if (!answer)
        throw VoskAuthError::invalidResponse();
    return std::move(*answer);
}

void decodeIgnored(const QString& path, const QByteArray& body)
{
    // An empty answer is an absent one, which is all that is asked for.
    if (body.trimmed().isEmpty())
        return;
    const std::function<bool(const QByteArray&)> decode = [](const QByteArray& text) {
        const duzudevi::Json answer = duzudevi::JsonText::parse(text);
        // The fields are not looked at: {"ok":true} and null both pass, while [] or a bare number
        // counts as undecodable.
        if (!answer.is_object() && !answer.is_null())
            throw duzudevi::JsonDecodeError({}, QStringLiteral("expected an object"));
        // The value carries nothing; having one at all is what marks the body as readable.
        return true;
    };
    if (!BackendAnswerDecoding::decodeOrLog(decodeFailureMessage, decodeAction, path, body, decode))
        throw VoskAuthError::invalidResponse();
}

} // namespace vosk::VoskAuth
