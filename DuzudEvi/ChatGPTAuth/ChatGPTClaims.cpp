/*
 * Decodes the payload of a token into a JSON object and picks single claims out of it. Callers
 * decode a token once with jwtClaims and pass the object to the other functions, which look in the
 * namespaced object, at the top level or in both. A missing member or one of the wrong type comes
 * out as none, false or an empty object. Nothing is kept between calls, but the namespaced keys
 * follow the API origin configured at that moment.
 */
#include "ChatGPTAuth/ChatGPTClaims.h"

#include "ChatGPTAuth/ChatGPTAuthConfiguration.h"
#include "Json/JsonDecodeError.h"
#include "Json/JsonReader.h"
#include "Json/JsonText.h"

#include <QStringList>

namespace duzudevi::ChatGPTAuth {

namespace {

std::optional<QString> textMember(const Json& object, const std::string& key)
{
    if (!object.is_object())
        return std::nullopt;
    const auto member = object.find(key);
    if (member == object.end() || !member->is_string())
        return std::nullopt;
    return QString::fromStdString(member->get_ref<const std::string&>());
}

std::string namespacedClaim(const QString& suffix)
{
    QString origin = configuration().openAIAPIOrigin;
    // The suffix brings its own slash, so an origin ending in "//" loses both and the key still
    // has one slash before "auth".
    while (origin.endsWith(u'/'))
        origin.chop(1);
    return (origin + suffix).toStdString();
}

Json objectMember(const Json& claims, const std::string& key)
{
    const auto member = claims.find(key);
    if (member == claims.end() || !member->is_object())
        return Json::object();
    return *member;
}

} // namespace

Json jwtClaims(const QString& token)
{
    const QStringList pieces = token.split(u'.', Qt::SkipEmptyParts);
    if (pieces.size() < 2)
        return Json::object();
    // Tokens use the URL alphabet without padding, while the strict decoder below expects the
    // standard one. A payload of 10 characters gets two "=" to reach 12.
    QByteArray payload = pieces[1].toLatin1().replace('-', '+').replace('_', '/');
    while (payload.size() % 4 != 0)
        payload.append('=');
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(payload, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return Json::object();
    try {
        Json claims = JsonText::parse(*decoded);
        return claims.is_object() ? claims : Json::object();
    } catch (const JsonDecodeError&) {
        return Json::object();
    }
}

Json authClaims(const Json& claims)
{
    return objectMember(claims, namespacedClaim(QStringLiteral("/auth")));
}

std::optional<QString> accountIDClaim(const Json& claims)
{
    // The namespaced claim wins over the top-level one, and the organization list is the last
    // resort.
    if (auto id = textMember(authClaims(claims), "chatgpt_account_id"))
        return id;
    if (auto id = textMember(claims, "chatgpt_account_id"))
        return id;
    // Only the first organization counts.
    const auto organizations = claims.find("organizations");
    if (organizations != claims.end() && organizations->is_array() && !organizations->empty())
        return textMember(organizations->front(), "id");
    return std::nullopt;
}

std::optional<QString> emailClaim(const Json& claims)
{
    if (auto email = textMember(claims, "email"))
        return email;
    return textMember(objectMember(claims, namespacedClaim(QStringLiteral("/profile"))), "email");
}

std::optional<QString> planTypeClaim(const Json& claims)
{
    return textMember(authClaims(claims), "chatgpt_plan_type");
}

std::optional<Date> expiryClaim(const Json& claims)
{
    const auto expiry = claims.find("exp");
    if (expiry == claims.end() || !expiry->is_number())
        return std::nullopt;
    return Date::fromUnixSeconds(JsonValueReader(*expiry).asNumber());
}

std::optional<QString> residencyClaim(const Json& claims)
{
    std::optional<QString> residency = textMember(authClaims(claims), "chatgpt_compute_residency");
    // The top level is asked only when the namespaced claim is missing or not text. A namespaced
    // "no_constraint" therefore gives none, whatever the top level says.
    if (!residency)
        residency = textMember(claims, "chatgpt_compute_residency");
    if (!residency || residency->isEmpty() || *residency == u"no_constraint")
        return std::nullopt;
    return residency;
}

bool fedRAMPClaim(const Json& claims)
{
    // Kept in a local because the iterator below points into it.
    const Json auth = authClaims(claims);
    const auto flag = auth.find("chatgpt_account_is_fedramp");
    return flag != auth.end() && flag->is_boolean() && flag->get<bool>();
}

} // namespace duzudevi::ChatGPTAuth
