/*
 * Turns the body of a configuration answer into a ConfigsResponse. The parsed object first gets
 * its keys converted to camel case, so each field is looked up under a single name. Small readers
 * then fetch one key each and differ in how they treat a value of the wrong type: one throws, the
 * others give none.
 */
#include "Core/Backend/ConfigsResponse.h"

#include "Core/Backend/SnakeCaseKeys.h"
#include "Json/JsonDecodeError.h"
#include "Json/JsonNumber.h"
#include "Json/JsonText.h"

namespace vosk {

namespace {

using duzudevi::Json;

// Treats an explicit null like a missing key, so the readers below don't have to tell the two
// apart.
std::optional<Json> member(const Json& object, const char* key)
{
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return std::nullopt;
    return *found;
}

std::optional<QString> strictText(const Json& object, const char* key)
{
    const std::optional<Json> value = member(object, key);
    if (!value)
        return std::nullopt;
    // The error names the key and not the value. An empty text passes and is returned as a
    // present, empty string.
    if (!value->is_string())
        throw duzudevi::JsonDecodeError(QString::fromLatin1(key), QStringLiteral("the value is not a text"));
    return QString::fromStdString(value->get<std::string>());
}

std::optional<QString> anyText(const Json& object, const char* key)
{
    const std::optional<Json> value = member(object, key);
    if (!value || !value->is_string())
        return std::nullopt;
    return QString::fromStdString(value->get<std::string>());
}

// A Boolean, or a text that reads as one ("1", "true", "yes", "on" in any
// case and surrounded by blanks; any other text is false).
std::optional<bool> lenientBoolean(const Json& object, const char* key)
{
    const std::optional<Json> value = member(object, key);
    if (!value)
        return std::nullopt;
    if (value->is_boolean())
        return value->get<bool>();
    // A number gives none, even 1, while the text " TRUE " gives true and "enabled" gives false.
    if (!value->is_string())
        return std::nullopt;
    static const QStringList yes{QStringLiteral("1"), QStringLiteral("true"), QStringLiteral("yes"), QStringLiteral("on")};
    return yes.contains(QString::fromStdString(value->get<std::string>()).trimmed().toLower());
}

// An integer, or a text of decimal digits with an optional sign, surrounded
// by blanks at most.
std::optional<qint64> lenientInteger(const Json& object, const char* key)
{
    const std::optional<Json> value = member(object, key);
    if (!value)
        return std::nullopt;
    if (value->is_number())
        return duzudevi::JsonNumber::integer(*value);
    if (!value->is_string())
        return std::nullopt;
    // The bytes stay in a named local because the string_view below only points into them.
    const QByteArray digits = QString::fromStdString(value->get<std::string>()).trimmed().toUtf8();
    return duzudevi::JsonNumber::fromDigits(std::string_view(digits.constData(), size_t(digits.size())));
}

} // namespace

ConfigsResponse ConfigsResponse::decode(const QByteArray& body)
{
    const Json parsed = body.isEmpty() ? Json::object() : duzudevi::JsonText::parse(body);
    // An array or a bare text can parse too, but it has no keys to look up.
    if (!parsed.is_object())
        throw duzudevi::JsonDecodeError({}, QStringLiteral("the answer is not a JSON object"));
    const Json object = SnakeCaseKeys::converted(parsed);

    ConfigsResponse response;
    response.apiKey = strictText(object, "apiKey");
    response.baseUrl = strictText(object, "baseUrl");
    response.clientIP = anyText(object, "clientIp");
    response.adsEnabled = lenientBoolean(object, "tarnwickAdsEnabled");
    response.ratingPromptEnabled = lenientBoolean(object, "tarnwickRatingPromptEnabled");
    response.maxToolRounds = lenientInteger(object, "maxToolRounds");
    return response;
}

} // namespace vosk
