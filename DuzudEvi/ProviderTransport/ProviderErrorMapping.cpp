/*
 * Reads provider error bodies, response headers and network errors, and turns them into facts and
 * texts for the retry logic and for the person. The body readers share jsonObject(), so a missing,
 * empty or malformed body leads to "not recognised" rather than an exception. Most then look into
 * the nested "error" object, and some fall back to the top level. The functions keep no state
 * between calls.
 */
#include "ProviderTransport/ProviderErrorMapping.h"

#include "Json/StreamJson.h"
#include "Json/JsonText.h"

#include <QLocale>
#include <QStringDecoder>
#include <array>

namespace duzudevi::ProviderErrorMapping {

namespace {

// Shared by usageLimitMessage() and providerErrorMessage(), so the same problem reads alike
// whether it arrives as an HTTP error or as an error code.
const QString outOfCreditsText = QStringLiteral("Your OpenAI account is out of credits or over its spend limit.");
const QString usageNotIncludedText = QStringLiteral(
    "Your ChatGPT plan does not include Codex usage. Upgrade the plan, or use an OpenAI API key instead.");

// The body as a JSON object, or none for anything else.
std::optional<Json> jsonObject(const std::optional<QByteArray>& body)
{
    if (!body || body->isEmpty())
        return std::nullopt;
    // The parser throws on malformed text, and error bodies are often not JSON, so the exception
    // is treated as an ordinary "no object". Arrays and bare values give none as well.
    try {
        Json value = JsonText::parse(*body);
        if (value.is_object())
            return value;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

std::optional<QString> stringMember(const Json& object, std::string_view key)
{
    if (const std::string* text = StreamJson::string(object, key))
        return StreamJson::toQString(*text);
    return std::nullopt;
}

// A missing message becomes an empty string, in which none of the searched phrases can be found.
QString lowercaseMessage(const Json& object)
{
    return stringMember(object, "message").value_or(QString()).toLower();
}

// Bytes that are not valid UTF-8 give an empty text instead of one with replacement characters, so
// binary data does not reach the console or the person.
QString validUtf8OrEmpty(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8);
    const QString text = decoder(bytes);
    return decoder.hasError() ? QString() : text;
}

// The order of the list is the order of preference. A member that is present but empty still wins
// over later ones.
std::optional<QString> firstPresent(std::initializer_list<std::optional<QString>> candidates)
{
    for (const auto& candidate : candidates) {
        if (candidate)
            return candidate;
    }
    return std::nullopt;
}

// Leaves out the date when the reset falls on the same day: "5:30 PM" today, "Mar 4, 2025 5:30 PM"
// otherwise, in an English locale. Both arguments must be in the same time zone, or the comparison
// of days is off near midnight.
QString resetTimeText(const QDateTime& resetsAt, const QDateTime& now)
{
    const QLocale locale;
    const QString time = locale.toString(resetsAt.time(), QLocale::ShortFormat);
    if (resetsAt.date() == now.date())
        return time;
    // Qt has no medium date style; this is its usual shape.
    return locale.toString(resetsAt.date(), QStringLiteral("MMM d, yyyy")) + u' ' + time;
}

} // namespace

// The raw text is filled in before the JSON is read, so callers can still show a plain-text body
// whose other fields stay empty.
ProviderErrorPayload parseProviderErrorPayload(const std::optional<QByteArray>& body)
{
    ProviderErrorPayload payload;
    payload.rawBody = body ? validUtf8OrEmpty(*body) : QString();
    const std::optional<Json> object = jsonObject(body);
    if (!object)
        return payload;

    // "detail" may be a string or an object with a message, and both forms are tried below.
    const Json* error = StreamJson::object(*object, "error");
    const Json* detail = StreamJson::object(*object, "detail");
    payload.type = firstPresent({error ? stringMember(*error, "type") : std::nullopt, stringMember(*object, "code"),
                                 stringMember(*object, "error_code")});
    // The nested error is the most specific and comes first:
    // {"error":{"message":"a"},"message":"b"} gives "a".
    payload.message = firstPresent({error ? stringMember(*error, "message") : std::nullopt,
                                    stringMember(*object, "message"), stringMember(*object, "msg"),
                                    stringMember(*object, "detail"),
                                    detail ? stringMember(*detail, "message") : std::nullopt});
    payload.requestID = stringMember(*object, "request_id");
    return payload;
}

// The names are tried in the order listed, so a more preferred ID wins when an answer carries
// several.
std::optional<QString> providerRequestID(const ProviderHttpResponse& response)
{
    static const std::array<QByteArray, 4> headerNames{"X-Generation-Id", "X-Request-Id", "request-id",
                                                       "anthropic-request-id"};
    for (const QByteArray& name : headerNames) {
        if (const auto value = response.header(name))
            return QString::fromUtf8(*value);
    }
    return std::nullopt;
}

// Tries the exact code first, then falls back to phrases for providers that describe the problem
// just in words.
bool isContextOverflow(int statusCode, const std::optional<QByteArray>& body)
{
    if (statusCode != 400)
        return false;
    const std::optional<Json> object = jsonObject(body);
    if (!object)
        return false;
    const Json* error = StreamJson::object(*object, "error");
    // One level is inspected, not both: when there is an "error" object, the top-level code and
    // message are ignored.
    const Json& inspected = error ? *error : *object;
    if (stringMember(inspected, "code") == QStringLiteral("context_length_exceeded"))
        return true;
    const QString message = lowercaseMessage(inspected);
    // The phrases must be in lower case, because the message has been lowered before the search.
    for (const char* phrase : {"prompt is too long", "context length", "context window", "maximum context"}) {
        if (message.contains(QLatin1String(phrase)))
            return true;
    }
    return false;
}

bool isReasoningSummaryRefusal(const std::optional<QByteArray>& body)
{
    const std::optional<Json> object = jsonObject(body);
    const Json* error = object ? StreamJson::object(*object, "error") : nullptr;
    if (!error)
        return false;
    // The parameter name is the precise sign; the text search below covers refusals that do not
    // name it.
    if (stringMember(*error, "param") == QStringLiteral("reasoning.summary"))
        return true;
    // The cut-off word matches both "summary" and "summaries".
    return lowercaseMessage(*error).contains(QLatin1String("reasoning summar"));
}

// None means that the body names no known plan or credit limit, and the caller then treats the 429
// as a passing rate limit.
std::optional<QString> usageLimitMessage(const std::optional<QByteArray>& body, const QDateTime& now)
{
    const std::optional<Json> object = jsonObject(body);
    const Json* error = object ? StreamJson::object(*object, "error") : nullptr;
    if (!error)
        return std::nullopt;
    const std::optional<QString> type = stringMember(*error, "type");
    const std::optional<QString> code = stringMember(*error, "code");
    const auto typeOrCodeIs = [&](const QString& wanted) { return type == wanted || code == wanted; };

    if (type == QStringLiteral("usage_limit_reached")) {
        QString text = QStringLiteral("You've reached your ChatGPT plan's usage limit.");
        const auto resetsAt = error->find("resets_at");
        // The reset time is in seconds since 1970 and may have a fraction: 1700000000.5 becomes
        // 1700000000500 milliseconds. Without a number the sentence about the reset is left out.
        if (resetsAt != error->end() && resetsAt->is_number()) {
            const auto resetTime = QDateTime::fromMSecsSinceEpoch(qint64(resetsAt->get<double>() * 1000.0));
            text += QStringLiteral(" It resets at ") + resetTimeText(resetTime, now.toLocalTime()) + u'.';
        }
        return text;
    }
    if (typeOrCodeIs(QStringLiteral("usage_not_included")))
        return usageNotIncludedText;
    if (typeOrCodeIs(QStringLiteral("insufficient_quota")))
        return outOfCreditsText;
    return std::nullopt;
}

// A known code outranks the provider's own message; with an unknown code the message is used as it
// came, less the outer white space.
QString providerErrorMessage(const std::optional<QString>& code, const std::optional<QString>& message)
{
    if (code == QStringLiteral("context_length_exceeded"))
        return QStringLiteral("This chat no longer fits in the model's context window. Start a new chat to keep going.");
    if (code == QStringLiteral("insufficient_quota") || code == QStringLiteral("credit_balance_exhausted")
        || code == QStringLiteral("organization_spend_limit_exceeded")
        || code == QStringLiteral("project_spend_limit_exceeded"))
        return outOfCreditsText;
    if (code == QStringLiteral("usage_not_included"))
        return usageNotIncludedText;
    // A message of nothing but white space counts as missing and gets the general text.
    const QString trimmed = message.value_or(QString()).trimmed();
    return trimmed.isEmpty() ? QStringLiteral("The provider failed while generating a response.") : trimmed;
}

// An error without a URL error code is not retryable, since nothing shows that a repeat would
// help.
bool isRetryableNetworkError(const ProviderNetworkError& error)
{
    return error.code && isRetryableNetworkCode(*error.code);
}

// These failures arise before a usable connection exists, so the provider has not begun an answer
// and a repeat cannot duplicate one. Codes outside the list, a time-out among them, are not
// retried.
bool isRetryableNetworkCode(URLErrorCode code)
{
    switch (code) {
    case URLErrorCode::notConnectedToInternet:
    case URLErrorCode::cannotFindHost:
    case URLErrorCode::cannotConnectToHost:
    case URLErrorCode::dnsLookupFailed:
    case URLErrorCode::internationalRoamingOff:
    case URLErrorCode::dataNotAllowed:
    case URLErrorCode::secureConnectionFailed:
        return true;
    default:
        return false;
    }
}

// The URL error code is always included; the other two entries appear just when the transport
// recorded them.
LogFields streamErrorDetails(const ProviderNetworkError& error)
{
    LogFields details{{QStringLiteral("url_error_code"), error.numericCode()}};
    if (error.sslErrorCode)
        details.insert(QStringLiteral("ssl_error_code"), QString::number(*error.sslErrorCode));
    // Qt's code stands in for the lower-level error the transport met.
    if (error.qtNetworkError)
        details.insert(QStringLiteral("underlying_error"),
                       QStringLiteral("QNetworkReply::NetworkError ") + QString::number(*error.qtNetworkError));
    return details;
}

} // namespace duzudevi::ProviderErrorMapping
