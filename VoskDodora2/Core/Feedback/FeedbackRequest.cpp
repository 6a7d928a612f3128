/*
 * Sends a feedback message to the backend and returns the id it was filed under. Sender::current
 * collects the app and system versions, body puts them into JSON with the message, and submit
 * posts that and decodes the answer. The message goes out as given, so trimming and limiting it
 * must come first.
 */
#include "Core/Feedback/FeedbackRequest.h"

#include "Core/Backend/BackendConfiguration.h"
#include "Core/Backend/SnakeCaseKeys.h"
#include "Core/Backend/VoskAPI.h"
#include "Json/JsonObjectWriter.h"
#include "Json/JsonText.h"

#include <QRegularExpression>
#include <QSysInfo>

namespace vosk::FeedbackRequest {

namespace {

// The backend's answer: the id it filed the message under.
struct FeedbackSubmission {
    QString id;

    static FeedbackSubmission fromJson(const duzudevi::JsonObjectReader& object) { return {object.get<QString>("id")}; }

    static FeedbackSubmission decode(const QByteArray& body)
    {
        // An empty body is no valid JSON, so it is replaced by an empty object before the parser
        // sees it.
        const duzudevi::Json parsed = body.isEmpty() ? duzudevi::Json::object() : duzudevi::JsonText::parse(body);
        return duzudevi::decodeJson<FeedbackSubmission>(SnakeCaseKeys::converted(parsed));
    }
};

} // namespace

Sender Sender::current(const QString& entryPoint)
{
    // This build has a version but no separate build number.
    return {
        entryPoint, VoskAPI::appVersion().value_or(QString()), QString(), threePartVersion(QSysInfo::productVersion())};
}

// Missing parts become 0 and text after the numbers is dropped: "14.5" gives "14.5.0", "22.04"
// gives "22.4.0" and a release without a leading number gives "0.0.0".
QString threePartVersion(const QString& release)
{
    static const QRegularExpression numbers(QStringLiteral("^(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?"));
    const QRegularExpressionMatch match = numbers.match(release);
    QStringList parts;
    for (int group = 1; group <= 3; ++group) {
        const QString number = match.hasMatch() ? match.captured(group) : QString();
        // The conversion drops leading zeros and gives 0 for a number too large for 64 bits.
        parts.append(number.isEmpty() ? QStringLiteral("0") : QString::number(number.toULongLong()));
    }
    return parts.join(QLatin1Char('.'));
}

duzudevi::Json body(const QString& trimmedMessage, const Sender& sender)
{
    return duzudevi::JsonObjectWriter()
        .put("message", trimmedMessage)
        .put("entry_point", sender.entryPoint)
        .put("app_version", sender.appVersion)
        .put("build_number", sender.buildNumber)
        .put("os_version", sender.osVersion)
        .take();
}

// Takes its arguments by value, so the caller's strings need not outlive the request.
QCoro::Task<QString> submit(QString trimmedMessage, Sender sender)
{
    VoskAPI::Request request;
    request.method = "POST";
    request.path = path;
    request.body = body(trimmedMessage, sender);
    const duzudevi::HttpResponse response = co_await VoskAPI::accountPinnedRequest(std::move(request));
    co_return VoskAPI::routeAnswer<FeedbackSubmission>(
        response, QStringLiteral("POST"), path, &FeedbackSubmission::decode)
        .id;
}

} // namespace vosk::FeedbackRequest
