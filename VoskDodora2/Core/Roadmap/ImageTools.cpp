/*
 * Sends one drawing request to the image service and sorts what comes back into PNG bytes or a
 * typed error. postImageRequest asks the installed source for the endpoint, builds the request,
 * and hands the response to pngOf on success or errorOf otherwise. The failure functions later
 * turn a caught error into text for the model and a short analytics reason, telling the cases
 * apart by the error's dynamic type and kind.
 */
#include "Core/Roadmap/ImageTools.h"

#include "Core/Backend/VoskTransport.h"
#include "Foundation/HttpClient.h"
#include "Foundation/HttpError.h"
#include "Foundation/HttpRequest.h"
#include "Json/JsonText.h"
#include "Json/StrictBase64.h"
#include "Core/Roadmap/ImageError.h"
#include "Core/Roadmap/ImageServiceEndpoint.h"

namespace vosk::ImageTools {
namespace {

using duzudevi::Json;

// A drawing takes a while; the service answers within four minutes.
constexpr std::chrono::milliseconds requestTimeout{240'000};
// An icon is well under this; a larger answer is not read into memory.
constexpr qint64 maximumAnswerBytes = 32 * 1024 * 1024;

// Codes that mark a refusal by the content filter. They decide whether the model is told it may
// try another subject.
const QStringList contentFilterCodes{QStringLiteral("content_filter"), QStringLiteral("content_policy_violation"),
                                     QStringLiteral("moderation_blocked")};

// A missing key and a value that is not a string both give an empty string, so callers need only
// one check.
QString stringAt(const Json& object, const char* key)
{
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? QString::fromStdString(found->get<std::string>()) : QString();
}

// The service's words: "message" of an "error" object, else "detail" or "message".
struct ServiceFailure {
    QString message;
    QString code;
};

// An "error" object wins over the top-level fields, and its "type" stands in for an empty "code":
// {"error": {"type": "content_filter", "message": "No"}} gives "No" with the code content_filter.
// When "error" is a plain string the top level is read instead, "detail" before "message". A body
// that is not a JSON object gives two empty strings.
ServiceFailure serviceFailure(const QByteArray& body)
{
    const std::optional<Json> answer = duzudevi::JsonText::parseObject(body);
    if (!answer)
        return {};
    const auto error = answer->find("error");
    if (error != answer->end() && error->is_object()) {
        const QString code = stringAt(*error, "code");
        return {stringAt(*error, "message"), code.isEmpty() ? stringAt(*error, "type") : code};
    }
    const QString detail = stringAt(*answer, "detail");
    return {detail.isEmpty() ? stringAt(*answer, "message") : detail, stringAt(*answer, "code")};
}

ImageError errorOf(const duzudevi::HttpResponse& response)
{
    // Checked before the body is read, so a refused token counts as signed out whatever message
    // came with it.
    if (response.status == 401)
        return ImageError::signedOut();
    const ServiceFailure failure = serviceFailure(response.body);
    if (contentFilterCodes.contains(failure.code))
        return ImageError::refused(failure.message);
    // A failed error needs words to show even when the body held none, as with an HTML error page.
    const QString message = failure.message.isEmpty()
        ? QStringLiteral("The image service answered with status ") + QString::number(response.status) + u'.'
        : failure.message;
    return ImageError::failed(message, response.status);
}

QByteArray pngOf(const QByteArray& body)
{
    const std::optional<Json> answer = duzudevi::JsonText::parseObject(body);
    // The default iterator only fills the place when there is no answer; the test below checks the
    // answer first, so that iterator is never compared or read.
    const auto encoded = answer ? answer->find("b64_png") : Json::const_iterator();
    if (!answer || encoded == answer->end() || !encoded->is_string())
        throw ImageError::invalidResponse();
    const std::optional<QByteArray> png = duzudevi::StrictBase64::decode(encoded->get_ref<const std::string&>());
    // Empty data is refused here, but the bytes are not checked to be a picture; that happens when
    // they are decoded.
    if (!png || png->isEmpty())
        throw ImageError::invalidResponse();
    return *png;
}

duzudevi::HttpRequest imageRequest(const ImageServiceEndpoint& endpoint, const QString& path, const Json& body)
{
    QUrl url = endpoint.baseURL;
    // Joins the paths with exactly one slash: "/v1" and "/v1/" both lead to "/v1/images/icon", and
    // an empty base path to "/images/icon".
    QString basePath = url.path();
    if (!basePath.endsWith(u'/'))
        basePath += u'/';
    url.setPath(basePath + path);
    duzudevi::HttpRequest request;
    request.url = url;
    request.method = "POST";
    request.body = duzudevi::JsonText::compact(body);
    request.setHeader("Content-Type", "application/json");
    request.setHeader("Authorization", "Bearer " + endpoint.bearerToken.toUtf8());
    // The idle limit is as long as the total one because the connection may stay silent while the
    // service draws; a shorter one could end a drawing still under way.
    request.idleTimeout = requestTimeout;
    request.totalTimeout = requestTimeout;
    request.maximumBodyBytes = maximumAnswerBytes;
    return request;
}

// ImageError derives from UserFacingError, so it has to be tested first or it would be reported
// under the base name.
QString typeName(const std::exception& error)
{
    if (dynamic_cast<const ImageError*>(&error))
        return QStringLiteral("ImageError");
    if (dynamic_cast<const duzudevi::UserFacingError*>(&error))
        return QStringLiteral("UserFacingError");
    return QStringLiteral("Error");
}

} // namespace

QCoro::Task<QByteArray> postImageRequest(QString path, Json body, duzudevi::CancellationToken cancellation)
{
    // This copy stays in the coroutine frame until the source has answered. A lambda coroutine
    // keeps its captures in the function object, so that object must outlive the await.
    const ImageServiceEndpointSource source = imageServiceEndpointSource();
    std::optional<ImageServiceEndpoint> endpoint;
    if (source)
        endpoint = co_await source();
    // No source, no account, an invalid address and an empty token all end here, before anything
    // is sent.
    if (!endpoint || !endpoint->baseURL.isValid() || endpoint->bearerToken.isEmpty())
        throw ImageError::signedOut();
    // The transport gets a pointer to this client, which therefore has to live until the await
    // below is done.
    duzudevi::HttpClient client;
    duzudevi::HttpRequest request = imageRequest(*endpoint, path, body);
    const duzudevi::HttpResponse response = co_await VoskTransport::data(std::move(request), &client, std::move(cancellation));
    if (!response.isSuccess())
        throw errorOf(response);
    co_return pngOf(response.body);
}

// Only a refusal gets the text that allows one more call, since another subject can change that
// result. A failed, signed-out or unusable answer, like any other exception, gets the text that
// forbids a repeat this turn.
QString iconFailureText(const std::exception& error, const QString& toolName)
{
    const auto* imageError = dynamic_cast<const ImageError*>(&error);
    if (imageError && imageError->kind() == ImageError::Kind::refused)
        return QStringLiteral("The icon could not be generated: ") + imageError->message()
            + QStringLiteral(" The service and the account are fine, so do not say to try again later or to sign in. "
                             "You may call ")
            + toolName
            + QStringLiteral(" one more time this turn with an original subject: nothing that imitates a known "
                             "character, brand or real person, even without naming them. If this was already your "
                             "second call this turn, do not call it again. Do not make a substitute icon; if there is "
                             "still no icon, tell the user the image filter refused the subject and that a different "
                             "description would work.");
    return QStringLiteral("The icon could not be generated: ") + duzudevi::UserFacingError::descriptionOf(error)
        + QStringLiteral(" Do not call ") + toolName + QStringLiteral(" again this turn, and do not make a substitute icon.");
}

PackToolOutcome failureOutcome(const std::exception& error, const QString& toolName)
{
    // The "reason" entry is set for every error, and callers may read it as a string without
    // checking.
    PackToolOutcome outcome = PackToolOutcome::failure(iconFailureText(error, toolName));
    outcome.analytics = {{"reason", failureReason(error).toStdString()}};
    return outcome;
}

QString failureReason(const std::exception& error)
{
    if (const auto* imageError = dynamic_cast<const ImageError*>(&error)) {
        switch (imageError->kind()) {
        case ImageError::Kind::failed: return QStringLiteral("server:") + QString::number(imageError->status());
        case ImageError::Kind::refused: return QStringLiteral("refused");
        case ImageError::Kind::signedOut: return QStringLiteral("unauthorized");
        // Leaves the switch and falls through to the type name below, giving "server:ImageError".
        // A failed answer with status 500 gives "server:500" instead.
        case ImageError::Kind::invalidResponse: break;
        }
    }
    if (dynamic_cast<const duzudevi::HttpError*>(&error))
        return QStringLiteral("network");
    return QStringLiteral("server:") + typeName(error);
}

} // namespace vosk::ImageTools
