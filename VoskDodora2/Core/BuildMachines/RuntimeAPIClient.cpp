/*
 * Talks to the runtime service over the account's backend connection. Typed calls build a JSON
 * body and a path and go through send, which checks the configuration, makes the request and
 * returns the answer with converted keys. Answers that carry data are then decoded into structs.
 * Unsuccessful statuses go through failWith, which reads the error body, and analytics events are
 * captured around creating and deleting instances.
 */
#include "Core/BuildMachines/RuntimeAPIClient.h"

#include "Configuration/Vidiv.h"
#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Core/Backend/BackendConfiguration.h"
#include "Core/Analytics/AnalyticsEvent.h"
#include "Core/Backend/SnakeCaseKeys.h"
#include "Core/Backend/VoskAPI.h"
#include "Core/Backend/VoskAPIError.h"
#include "Core/BuildMachines/AnswerText.h"
#include "Core/BuildMachines/InstanceProviderError.h"
#include "Core/BuildMachines/RuntimeAPIError.h"
#include "Foundation/HttpError.h"
#include "Json/JsonReader.h"
#include "Json/JsonText.h"

#include <QUuid>

namespace vosk::RuntimeAPIClient {

namespace {

using duzudevi::Json;

// What could be read from an error body. Either text is set, or code and message are as far as
// present; all three stay empty for a body that is no JSON object or has no usable "detail".
struct ErrorDetail {
    std::optional<QString> code;
    std::optional<QString> message;
    std::optional<QString> text;
};


// "detail" is either a text or an object with "code" and "message".
ErrorDetail errorDetail(const QByteArray& body)
{
    const std::optional<Json> object = duzudevi::JsonText::parseObject(body);
    if (!object)
        return {};
    const auto detail = object->find("detail");
    if (detail == object->end())
        return {};
    if (detail->is_string())
        return {std::nullopt, std::nullopt, QString::fromStdString(detail->get<std::string>())};
    if (detail->is_object())
        return {AnswerText::stringMember(*detail, "code"), AnswerText::stringMember(*detail, "message"), std::nullopt};
    return {};
}

// The name comes from the request, not from the answer, so the error can say which build is gone.
// Empty when the request had no such member.
QString requestedAssetName(const std::optional<Json>& body)
{
    if (!body || !body->is_object())
        return {};
    return AnswerText::stringMember(*body, "asset_name").value_or(QString());
}

// A server failure shows the generic sentence unless the service gave a message.
QString failureMessage(const ErrorDetail& detail, int status)
{
    if (detail.message)
        return *detail.message;
    // Plain text from a failing server is dropped: a 503 with the detail "x" returns an empty
    // string, and RuntimeAPIError::http then writes its generic sentence. A 422 with the same
    // detail shows "x".
    if (status >= 500)
        return {};
    return detail.text.value_or(QString());
}

[[noreturn]] void failWith(const duzudevi::HttpResponse& response, const QByteArray& method, const QString& path,
                           const std::optional<Json>& body)
{
    const ErrorDetail detail = errorDetail(response.body);
    // Both the status and the code must match; any other 404 is logged and thrown as an http
    // error. This case throws before the warning is written.
    if (response.status == 404 && detail.code == u"runtime_asset_not_found")
        throw RuntimeAPIError::assetNotFound(requestedAssetName(body));
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning, QStringLiteral("Runtime service request failed"),
                                   {{QStringLiteral("action"), QStringLiteral("runtime_api")},
                                    {QStringLiteral("method"), QString::fromLatin1(method)},
                                    {QStringLiteral("path"), path},
                                    {QStringLiteral("status"), response.status},
                                    {QStringLiteral("detail"), detail.message.value_or(detail.text.value_or(QString())).left(300)}});
    throw RuntimeAPIError::http(response.status, failureMessage(detail, response.status));
}

// Parses a successful answer. An empty body counts as an empty object, so routes that answer with
// nothing do not fail here; text that cannot be parsed becomes invalidResponse.
Json answerOf(const QByteArray& body)
{
    try {
        // The conversion lets the structs read "instanceId" where the service wrote "instance_id".
        // Request bodies get no such help from this file and are written in snake case by hand.
        return SnakeCaseKeys::converted(duzudevi::JsonText::parse(body.isEmpty() ? QByteArrayView("{}") : QByteArrayView(body)));
    } catch (const std::exception&) {
        throw RuntimeAPIError::invalidResponse();
    }
}

// Turns whatever the decoder throws into invalidResponse, so callers see one kind of error for an
// answer of the wrong shape.
template<class T>
T decoded(const Json& answer)
{
    try {
        return duzudevi::decodeJson<T>(answer);
    } catch (const std::exception&) {
        throw RuntimeAPIError::invalidResponse();
    }
}

QString kindWord(InstanceKind kind)
{
    return kind == InstanceKind::simulator ? QStringLiteral("simulator") : QStringLiteral("xcode");
}

QVariantMap instanceProperty(const QString& instanceID)
{
    return {{QStringLiteral("instance_id"), instanceID}};
}

} // namespace

// The same generated name serves as display name and as label, so the two agree. Each call makes a
// new UUID, so call it once per instance and pass both parts on together.
InstanceLabels instanceLabels(InstanceKind kind)
{
    const QString word = kindWord(kind);
    const QString name = word + u'_' + QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    return {name, {{QStringLiteral("tarnwick_instance_name"), name}, {QStringLiteral("tarnwick_instance_type"), word}}};
}

// Looks at the dynamic type, so the error must arrive by reference and not as a sliced copy. Types
// not listed here are reported as "Error".
QString errorTypeName(const std::exception& error)
{
    if (dynamic_cast<const RuntimeAPIError*>(&error))
        return QStringLiteral("RuntimeAPIError");
    if (dynamic_cast<const InstanceProviderError*>(&error))
        return QStringLiteral("InstanceProviderError");
    if (dynamic_cast<const duzudevi::HttpError*>(&error))
        return QStringLiteral("HttpError");
    return QStringLiteral("Error");
}

// The one way out to the service for the calls below. Parameters are taken by value because the
// coroutine outlives the caller's expression while it is suspended.
QCoro::Task<Json> send(QByteArray method, QString path, std::optional<Json> body, duzudevi::CancellationToken cancellation)
{
    // Checked first, so that a missing address is reported as notConfigured and no request is
    // attempted.
    if (!VoskAPI::baseURL())
        throw RuntimeAPIError::notConfigured();
    VoskAPI::Request request;
    request.method = method;
    request.path = path;
    request.body = body;
    request.timeoutSeconds = 120;
    request.sendsAppVersion = false;
    request.cancellation = cancellation;
    duzudevi::HttpResponse response;
    // Only VoskAPIError is translated here: signed out keeps its own kind and the others become
    // invalidResponse. Other exceptions leave unchanged.
    try {
        response = co_await VoskAPI::accountPinnedRequest(request);
    } catch (const VoskAPIError& error) {
        if (error.kind() == VoskAPIError::Kind::signedOut)
            throw RuntimeAPIError::signedOut();
        throw RuntimeAPIError::invalidResponse();
    }
    if (!response.isSuccess())
        failWith(response, method, path, body);
    co_return answerOf(response.body);
}

QCoro::Task<RuntimeInstance> createXcodeInstance(QString displayName, Labels labels, QString inactivityTimeout)
{
    Json labelObject = Json::object();
    for (const auto& [name, value] : labels)
        labelObject[name.toStdString()] = value;
    const Json body = {{"display_name", displayName}, {"labels", labelObject}, {"inactivity_timeout", inactivityTimeout}};
    RuntimeInstance instance;
    // A failed request and an answer that cannot be decoded both count as a failed creation.
    // Analytics gets the type name alone, not the message.
    try {
        instance = decoded<RuntimeInstance>(co_await send("POST", QStringLiteral("runtime/xcode-instances"), body));
    } catch (const std::exception& error) {
        ProductAnalyticsManager::capture(AnalyticsEvent::runtimeXcodeInstanceCreateFailed,
                                         {{QStringLiteral("error_type"), errorTypeName(error)}});
        // Rethrows the original exception, so its dynamic type survives for the caller.
        throw;
    }
    ProductAnalyticsManager::capture(AnalyticsEvent::runtimeXcodeInstanceCreated, instanceProperty(instance.instanceId));
    co_return instance;
}

QCoro::Task<> deleteXcodeInstance(QString instanceID)
{
    // The answer is ignored. A failure throws out of this line, so the deleted event is captured
    // only after the service accepted the request.
    co_await send("DELETE", QStringLiteral("runtime/xcode-instances/") + instanceID, std::nullopt);
    ProductAnalyticsManager::capture(AnalyticsEvent::runtimeXcodeInstanceDeleted, instanceProperty(instanceID));
}

QCoro::Task<> deleteIOSInstance(QString instanceID)
{
    co_await send("DELETE", QStringLiteral("runtime/ios-instances/") + instanceID, std::nullopt);
    ProductAnalyticsManager::capture(AnalyticsEvent::runtimeIosInstanceDeleted, instanceProperty(instanceID));
}

QCoro::Task<> touchInstance(QString instanceID)
{
    // Sends an empty JSON object as the body, unlike the delete calls, which send no body.
    co_await send("PATCH", QStringLiteral("runtime/instances/") + instanceID + QStringLiteral("/last-used"), Json::object());
}

QCoro::Task<RuntimeAsset> createAsset(QString name, duzudevi::CancellationToken cancellation)
{
    const Json body = {{"name", name}};
    co_return decoded<RuntimeAsset>(co_await send("POST", QStringLiteral("runtime/assets"), body, cancellation));
}

} // namespace vosk::RuntimeAPIClient
