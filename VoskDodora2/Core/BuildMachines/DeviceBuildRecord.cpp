/*
 * Creates a signed device build on the backend, starts it and marks it uploaded or failed, each by
 * one POST whose answer is decoded into a DeviceBuildRecord. The three calls share one path
 * through postForInstall and post to decodedRecord. A record's id goes into the routes of the
 * later calls, so create comes first. The remaining code draws the link and the expiry out of a
 * record and words a failure for the model.
 */
#include "Core/BuildMachines/DeviceBuildRecord.h"

#include "Core/Backend/SnakeCaseKeys.h"
#include "Core/Backend/VoskAPI.h"
#include "Core/Backend/VoskAPIError.h"
#include "Core/Backend/VoskAuthSignIn.h"
#include "Core/ToolResults/ToolFailure.h"
#include "Foundation/InternetDateTime.h"
#include "Foundation/UserFacingError.h"
#include "Json/JsonReader.h"
#include "Json/JsonText.h"

#include <QUrl>

namespace vosk {

namespace {

using duzudevi::Json;

// Counted as QString counts, in UTF-16 units, so an emoji uses up two.
constexpr int errorMessageLimit = 2000;

DeviceBuildRecord decodedRecord(const QByteArray& body)
{
    // An empty body is read as "{}", so it fails for its missing members rather than as malformed
    // JSON. The keys are converted before decoding, which is why fromJson asks for "installUrl"
    // where the body has "install_url".
    return duzudevi::decodeJson<DeviceBuildRecord>(
        SnakeCaseKeys::converted(duzudevi::JsonText::parse(body.isEmpty() ? QByteArrayView("{}") : QByteArrayView(body))));
}

QCoro::Task<DeviceBuildRecord> post(QString path, Json body, double timeoutSeconds, QString accountID)
{
    VoskAPI::Request request;
    request.method = "POST";
    request.path = path;
    request.body = body;
    request.timeoutSeconds = timeoutSeconds;
    request.expectedAccountID = accountID;
    const duzudevi::HttpResponse response = co_await VoskAPI::accountPinnedRequest(request);
    co_return VoskAPI::routeAnswer<DeviceBuildRecord>(response, QStringLiteral("POST"), path, decodedRecord,
                                                      VoskAPI::installLinkFailureText);
}

const QString accountChangedText =
    QStringLiteral("The Tarnwick account changed during the install request. Retry from the intended account.");

// The pinned request words an account switch for any route; this flow names the install.
QCoro::Task<DeviceBuildRecord> postForInstall(QString path, Json body, double timeoutSeconds, QString accountID)
{
    // Any ToolFailure gets the install wording in place of its own message. Other exception types
    // pass through unchanged, so deviceInstallFailureText can still recognise a signed-out
    // VoskAPIError.
    try {
        co_return co_await post(path, body, timeoutSeconds, accountID);
    } catch (const ToolFailure&) {
        throw ToolFailure(accountChangedText);
    }
}

} // namespace

Json DeviceBuildExec::body() const
{
    return {{"xcode_instance_id", xcodeInstanceID}, {"xcode_project", machineProject}, {"scheme", scheme},
            {"configuration", configuration},       {"entitlements", entitlements},    {"signing_targets", signingTargets}};
}

DeviceBuildRecord DeviceBuildRecord::fromJson(const duzudevi::JsonObjectReader& reader)
{
    DeviceBuildRecord record;
    // An answer must carry id, status and installUrl; the two members below may be absent.
    record.id = reader.get<QString>("id");
    record.status = reader.get<QString>("status");
    record.installUrl = reader.get<QString>("installUrl");
    record.execId = reader.getOptional<QString>("execId");
    record.installExpiresAt = reader.getOptional<QString>("installExpiresAt");
    return record;
}

QCoro::Task<DeviceBuildRecord> DeviceBuildRecord::create(QString serverProjectID, std::map<QString, QString> manifest,
                                                         QString accountID)
{
    // Starts as an object so that an empty manifest is sent as {}; a default Json would be null.
    Json manifestObject = Json::object();
    for (const auto& [key, value] : manifest)
        manifestObject[key.toStdString()] = value;
    const Json body = {{"manifest", manifestObject}};
    co_return co_await postForInstall(QStringLiteral("projects/") + serverProjectID + QStringLiteral("/device-builds"), body,
                                      60, accountID);
}

QCoro::Task<DeviceBuildRecord> DeviceBuildRecord::startExec(QString recordID, DeviceBuildExec exec, QString accountID)
{
    co_return co_await postForInstall(QStringLiteral("device-builds/") + recordID + QStringLiteral("/exec"), exec.body(),
                                      300, accountID);
}

QCoro::Task<DeviceBuildRecord> DeviceBuildRecord::complete(QString recordID, bool uploaded,
                                                           std::optional<QString> errorMessage, QString accountID)
{
    // A failure with a 2500-character message sends "failed" and the first 2000 characters.
    // Without a message the "error_message" key is left out rather than sent as null.
    Json body = {{"status", uploaded ? "uploaded" : "failed"}};
    if (errorMessage)
        body["error_message"] = errorMessage->left(errorMessageLimit);
    co_return co_await postForInstall(QStringLiteral("device-builds/") + recordID + QStringLiteral("/complete"), body, 60,
                                      accountID);
}

QCoro::Task<> DeviceBuildRecord::reportFailure(QString recordID, QString message, QString accountID)
{
    // Whatever complete throws ends here, so a caller already handling one failure can await this
    // without a second one taking its place.
    try {
        co_await complete(recordID, false, message, accountID);
    } catch (...) {
    }
}

std::optional<QString> DeviceBuildRecord::confirmedInstallURL() const
{
    if (status != u"uploaded")
        return std::nullopt;
    const QUrl url(installUrl, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != u"https" || url.host().isEmpty())
        return std::nullopt;
    // The link comes back percent-encoded, so it can differ in spelling from installUrl.
    return url.toString(QUrl::FullyEncoded);
}

std::optional<duzudevi::Date> DeviceBuildRecord::expiryDate() const
{
    // An absent, an empty and an unreadable expiry all give none; a caller cannot tell them apart.
    if (!installExpiresAt || installExpiresAt->isEmpty())
        return std::nullopt;
    const std::optional<QDateTime> moment = duzudevi::parseISO8601DateTime(*installExpiresAt);
    if (!moment)
        return std::nullopt;
    return duzudevi::Date::fromDateTime(*moment);
}

QString deviceInstallFailureText(const std::exception& error)
{
    // A ToolFailure already carries text meant for showing, so its message is used as it is.
    if (const auto* failure = dynamic_cast<const ToolFailure*>(&error))
        return failure->message();
    // Only the signedOut kind asks for a sign-in; other backend errors fall through to their
    // general description.
    if (const auto* backend = dynamic_cast<const VoskAPIError*>(&error); backend && backend->kind() == VoskAPIError::Kind::signedOut) {
        VoskAuth::requestSignIn();
        return QStringLiteral("Sign in to your Tarnwick account in Accounts to create an iPhone install link.");
    }
    return duzudevi::UserFacingError::descriptionOf(error);
}

} // namespace vosk
