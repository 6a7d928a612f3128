/*
 * Reads the "detail" member of error bodies and picks the text that a person, the agent or the log
 * gets to see. The body readers build on detailOf and textMember, which give none for an
 * unexpected shape instead of passing on a wrong type. errorLogText stands apart: it works from a
 * caught exception rather than a body.
 */
#include "Core/Backend/VoskAPIErrorBody.h"

#include "Core/Backend/NetError.h"
#include "Core/Backend/VoskAPIError.h"
#include "Core/Backend/VoskAuthError.h"
#include "Foundation/HttpError.h"
#include "Json/JsonText.h"

namespace vosk::VoskAPI {

namespace {

const QString installLinkServiceFailure = QStringLiteral(
    "The Tarnwick backend could not complete the install-link request. This is a service failure, not evidence of "
    "broken app code or expired Apple sign-in. Do not change the app or ask for credentials; tell the user to retry "
    "later.");

std::optional<duzudevi::Json> detailOf(const QByteArray& body)
{
    const std::optional<duzudevi::Json> object = duzudevi::JsonText::parseObject(body);
    if (!object)
        return std::nullopt;
    const auto detail = object->find("detail");
    if (detail == object->end())
        return std::nullopt;
    // A null detail counts as present here; the callers then find neither a text nor an object in
    // it.
    return *detail;
}

std::optional<QString> textMember(const duzudevi::Json& object, const char* key)
{
    if (!object.is_object())
        return std::nullopt;
    const auto member = object.find(key);
    if (member == object.end() || !member->is_string())
        return std::nullopt;
    return QString::fromStdString(member->get<std::string>());
}

// The message of {"detail": {"code": text, "message": text}}.
std::optional<QString> codedMessage(const QByteArray& body)
{
    const std::optional<duzudevi::Json> detail = detailOf(body);
    // The code must be a text: {"code": 7, "message": "x"} is not coded, so errorText shows "x"
    // only for a status below 500.
    if (!detail || !textMember(*detail, "code"))
        return std::nullopt;
    return textMember(*detail, "message");
}

} // namespace

QString errorMessage(const QByteArray& body)
{
    const std::optional<duzudevi::Json> detail = detailOf(body);
    if (!detail)
        return {};
    if (detail->is_string())
        return QString::fromStdString(detail->get<std::string>());
    return textMember(*detail, "message").value_or(QString());
}

QString errorText(const QByteArray& body, int status)
{
    // A coded message that is empty is returned as well, and VoskAPIError::http then falls back to
    // its generic sentence.
    if (const std::optional<QString> message = codedMessage(body))
        return *message;
    if (status >= 500)
        return {};
    return errorMessage(body);
}

QString installLinkFailureText(const QByteArray& body, int status)
{
    const std::optional<duzudevi::Json> detail = detailOf(body);
    if (detail && textMember(*detail, "code")) {
        // Only the detail is passed on; other members of the body are dropped.
        const duzudevi::Json onlyDetail = {{"detail", *detail}};
        return QString::fromUtf8(duzudevi::JsonText::compact(onlyDetail));
    }
    const QString message = errorMessage(body);
    // A plain text that holds an HTML page is no use to the agent, so it gets the fixed sentence,
    // as it does for an empty message.
    if (status <= 499 && !message.isEmpty() && !message.contains(QStringLiteral("<html")))
        return message;
    return installLinkServiceFailure;
}

QString errorLogText(const std::exception& error)
{
    QString domain = QStringLiteral("std.exception");
    qint64 code = 0;
    // The concrete types are tried before UserFacingError because VoskAPIError and VoskAuthError
    // derive from it; tested first, it would match them and their status would be lost. A
    // signed-out route logs as "vosk_api_signed_out 0: ...".
    if (const auto* httpError = dynamic_cast<const duzudevi::HttpError*>(&error)) {
        const NetError netError = NetError::fromHttpError(*httpError);
        domain = netError.domain;
        code = netError.code;
    } else if (const auto* apiError = dynamic_cast<const VoskAPIError*>(&error)) {
        domain = apiError->code();
        code = apiError->status().value_or(0);
    } else if (const auto* authError = dynamic_cast<const VoskAuthError*>(&error)) {
        domain = authError->code();
        code = authError->status().value_or(0);
    } else if (const auto* ours = dynamic_cast<const duzudevi::UserFacingError*>(&error)) {
        domain = ours->code();
    }
    QString description = duzudevi::UserFacingError::descriptionOf(error);
    // Each line-break character becomes a blank, so a "\r\n" leaves two.
    description.replace(u'\r', u' ').replace(u'\n', u' ');
    // The description is filled in last, so a "%1" or "%2" inside it is not taken for a
    // placeholder.
    return QStringLiteral("%1 %2: %3").arg(domain).arg(code).arg(description);
}

} // namespace vosk::VoskAPI
