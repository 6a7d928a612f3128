/*
 * Turns the backend's JSON answer into a catalogue, and supplies a built-in one for use without an
 * answer. decode() parses the body, converts its member names and reads the models one by one
 * through decodeListing(), then the limits and the agent roles. Failures are graded: a wrong outer
 * shape throws to the caller, a bad model costs only itself, and bad limits or roles are replaced
 * as a whole. A decoded catalogue can therefore be empty, which is why callers also ask
 * hasFreeListing().
 */
#include "Core/Models/HostedModelsCatalogue.h"

#include "Core/Backend/SnakeCaseKeys.h"
#include "Json/JsonDecodeError.h"
#include "Json/JsonReader.h"
#include "Json/JsonText.h"

#include <algorithm>

namespace vosk {

namespace {

using duzudevi::AIProviderRequestFormat;
using duzudevi::Json;
using duzudevi::JsonDecodeError;
using duzudevi::JsonObjectReader;
using duzudevi::JsonValueReader;
using Tier = HostedModelListing::Tier;

// Leaves limit and iconURL at their defaults, since the built-in models have neither an allowance
// tier nor a mark to download.
HostedModelListing builtInListing(const char* id, Tier tier, const char* name, const char* mode,
                                  AIProviderRequestFormat format, qint64 contextWindow, bool acceptsImages,
                                  const char* icon, bool isDefault)
{
    HostedModelListing listing;
    listing.id = QString::fromUtf8(id);
    listing.tier = tier;
    listing.name = QString::fromUtf8(name);
    listing.mode = QString::fromUtf8(mode);
    listing.requestFormat = format;
    listing.contextWindow = contextWindow;
    listing.acceptsImages = acceptsImages;
    listing.icon = QString::fromUtf8(icon);
    listing.isDefault = isDefault;
    return listing;
}

// Matches the three spellings exactly, including case: "responses" gives openAIResponses, while
// "Responses" throws. Through decodeListing() the exception drops the whole listing, so no model
// is offered with a guessed request format.
AIProviderRequestFormat requestFormat(const JsonValueReader& value)
{
    const QString text = value.asString();
    if (text == u"chat_completions")
        return AIProviderRequestFormat::openAIChatCompletions;
    if (text == u"responses")
        return AIProviderRequestFormat::openAIResponses;
    if (text == u"anthropic_messages")
        return AIProviderRequestFormat::anthropicMessages;
    throw JsonDecodeError(value.path(), QStringLiteral("Unknown API format ") + text);
}

Tier tier(const JsonValueReader& value)
{
    const std::optional<Tier> known = duzudevi::enumFromString<Tier>(value.asString());
    // The dereference below relies on fail() not returning.
    if (!known)
        value.fail(QStringLiteral("the tier is not free, premium or test"));
    return *known;
}

// Only an https address is kept; a text that is no address fails.
std::optional<QUrl> iconURL(const JsonValueReader& value)
{
    // Strict mode rejects malformed text, where Qt's default mode would try to repair it. A
    // relative text such as "mark.png" is still valid to QUrl but has no scheme, so it gives no
    // address and the listing stays; an empty text is invalid and fails the listing.
    const QUrl url(value.asString(), QUrl::StrictMode);
    if (!url.isValid())
        value.fail(QStringLiteral("the value is not an address"));
    if (url.scheme() != u"https")
        return std::nullopt;
    return url;
}

// Any other type, and an empty text, mean no limit.
std::optional<QString> limit(const JsonObjectReader& object)
{
    const std::optional<JsonValueReader> value = object.optional("limit");
    // The type is tested before asString(), so a limit of 5 means no limit and does not make the
    // listing unreadable.
    if (!value || !value->json().is_string())
        return std::nullopt;
    const QString key = value->asString();
    // An empty key has to become none, because grouping compares this optional: an empty text
    // would form a tier of its own beside the models without limit.
    if (key.isEmpty())
        return std::nullopt;
    return key;
}

// Every element must read, or there are no tiers at all.
std::vector<ModelLimit> readLimits(const Json& answer)
{
    const auto member = answer.find("limits");
    if (member == answer.end() || member->is_null())
        return {};
    // The try encloses the whole loop, so tiers already read are dropped with the bad one: of two
    // elements where the second lacks a name, neither is kept. A "limits" that is no list ends the
    // same way. Tiers named by the listings can still be grouped, under names made from their
    // keys.
    try {
        std::vector<ModelLimit> tiers;
        for (const JsonValueReader& element : JsonValueReader(*member, QStringLiteral("limits")).asArray()) {
            const Json converted = SnakeCaseKeys::converted(element.json(), SnakeCaseKeys::FirstWord::lowered);
            const JsonObjectReader object(JsonValueReader(converted, element.path()));
            tiers.push_back({object.get<QString>("key"), object.get<QString>("name")});
        }
        return tiers;
    } catch (const JsonDecodeError&) {
        return {};
    }
}

// Read without converting names, so role names keep their underscores.
QMap<QString, QString> readAgentModels(const Json& answer)
{
    const auto member = answer.find("agents");
    if (member == answer.end() || member->is_null() || !member->is_object())
        return HostedModelsCatalogue::builtInAgentModels();
    QMap<QString, QString> roles;
    for (const auto& [role, model] : member->items()) {
        // One model id that is no text discards the roles read so far and gives the built-in ones.
        // An empty object is different: it reads well and gives no roles at all.
        if (!model.is_string())
            return HostedModelsCatalogue::builtInAgentModels();
        roles.insert(QString::fromStdString(role), QString::fromStdString(model.get<std::string>()));
    }
    return roles;
}

} // namespace

HostedModelsCatalogue HostedModelsCatalogue::builtIn()
{
    const auto chat = AIProviderRequestFormat::openAIChatCompletions;
    const auto responses = AIProviderRequestFormat::openAIResponses;
    HostedModelsCatalogue catalogue;
    // The order here is the order in which the models are listed. At least one entry must stay
    // free, because this catalogue is the fallback when a stored copy has no free listing.
    catalogue.listings = {
        builtInListing("zai-org/GLM-5.3-Flash", Tier::free, "GLM 5.3 Flash", "m2", chat, 983'040, true, "zai", true),
        builtInListing("deepseek-ai/DeepSeek-V4.1-Flash", Tier::free, "DeepSeek V4.1 Flash", "m10", chat, 983'040,
                       false, "deepseek", false),
        builtInListing("gpt-6-luna", Tier::free, "GPT 6 Luna", "m8", responses, 272'000, true, "openai", false),
        builtInListing("gpt-6.1-sol", Tier::premium, "GPT 6.1 Sol", "m7", responses, 1'050'000, true, "openai", false),
        builtInListing("gpt-6-astra", Tier::premium, "GPT 6 Astra", "m4", responses, 1'050'000, true, "openai", true),
    };
    catalogue.agentModels = builtInAgentModels();
    return catalogue;
}

QMap<QString, QString> HostedModelsCatalogue::builtInAgentModels()
{
    // HostedModels::agentModel() returns this id only while the catalogue lists it as free, so it
    // has to match a free entry of builtIn().
    return {{QStringLiteral("web_inspector"), QStringLiteral("gpt-6-luna")}};
}

HostedModelListing HostedModelsCatalogue::decodeListing(const Json& element)
{
    // Names are looked up in their converted form, so "api_format" is read as "apiFormat" and
    // "icon_url" as "iconUrl". A missing required member throws, while an absent optional one
    // leaves its default.
    const JsonObjectReader object{JsonValueReader(element)};
    HostedModelListing listing;
    listing.id = object.get<QString>("id");
    listing.tier = tier(object.required("tier"));
    listing.name = object.get<QString>("name");
    listing.mode = object.get<QString>("mode");
    listing.requestFormat = requestFormat(object.required("apiFormat"));
    listing.contextWindow = object.getOptional<qint64>("contextWindow");
    listing.acceptsImages = object.getOr("acceptsImages", false);
    listing.icon = object.getOptional<QString>("icon");
    if (const std::optional<JsonValueReader> address = object.optional("iconUrl"))
        listing.iconURL = iconURL(*address);
    listing.isDefault = object.getOr("isDefault", false);
    listing.limit = limit(object);
    // Being present is not enough: the id is the key for looking up modes and limits, the name is
    // shown to people and the mode is handed to the gateway, so an empty text in any of them
    // rejects the listing.
    if (listing.id.isEmpty() || listing.name.isEmpty() || listing.mode.isEmpty())
        throw JsonDecodeError({}, QStringLiteral("A model needs an id, a name and a mode"));
    return listing;
}

HostedModelsCatalogue HostedModelsCatalogue::decode(const QByteArray& body)
{
    const Json parsed = duzudevi::JsonText::parse(body);
    // Both forms are kept: the converted one serves the models and limits, the parsed one the
    // agent roles, whose names would otherwise change from "web_inspector" to "webInspector" and
    // no longer be found.
    const Json answer = SnakeCaseKeys::converted(parsed, SnakeCaseKeys::FirstWord::lowered);
    if (!answer.is_object())
        throw JsonDecodeError({}, QStringLiteral("the answer is not a JSON object"));
    const auto models = answer.find("models");
    if (models == answer.end() || !models->is_array())
        throw JsonDecodeError(QStringLiteral("models"), QStringLiteral("the value is not a list"));

    HostedModelsCatalogue catalogue;
    for (const Json& element : *models) {
        // The try sits inside the loop so that a failure costs one element. Of three models whose
        // second has the tier "gold", the first and third are kept in order. Exceptions of other
        // types still leave decode().
        try {
            catalogue.listings.push_back(
                decodeListing(SnakeCaseKeys::converted(element, SnakeCaseKeys::FirstWord::lowered)));
        } catch (const JsonDecodeError&) {
            // One unreadable model leaves the others in place.
        }
    }
    catalogue.limits = readLimits(answer);
    catalogue.agentModels = readAgentModels(parsed);
    return catalogue;
}

bool HostedModelsCatalogue::hasFreeListing() const
{
    // Test listings do not count, even for staff, so an answer with only test and premium models
    // is turned down.
    return std::any_of(listings.cbegin(), listings.cend(),
                       [](const HostedModelListing& listing) { return listing.tier == Tier::free; });
}

} // namespace vosk
