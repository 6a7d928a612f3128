/*
 * Works out what the offer bar shows and allows, from one plain value holding the offer and the
 * form as typed. forOffer fills that value in, and the const members then derive prompts, notices
 * and button texts from its current fields, so an edit needs no recalculation step. Most answers
 * split by kind: a device offer has nothing to type, a web API has two addresses of which one is
 * enough, and the remaining kind, a server, has one address. needsKey, isAdding and errorMessage
 * are only read here.
 */
#include "Screens/Integrations/IntegrationOfferBarState.h"

#include "Core/Integrations/Model/IntegrationsModel.h"
#include "ToolEngine/VidivToolManager.h"

namespace vosk {

namespace {

// Spaces and tabs only, as the address and header rules ask.
QString trimmedSpacesAndTabs(const QString& text)
{
    // Two indices close in from both ends: for " \tab " start stops at 2 and end at 4, so mid(2,
    // 2) gives "ab". In an all-blank text start reaches end, the second loop ends at once and the
    // result is empty. A line break is not stripped here, unlike with QString::trimmed().
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto isBlank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (start < end && isBlank(text[start]))
        ++start;
    while (end > start && isBlank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

// Wider than trimmedSpacesAndTabs: trimmed() strips line breaks and other white space as well.
bool isBlank(const QString& text) { return text.trimmed().isEmpty(); }

// Blank counts as none, as does an address that is not https with a host.
std::optional<QUrl> normalizedEntry(const QString& text)
{
    const QString trimmed = trimmedSpacesAndTabs(text);
    if (trimmed.isEmpty())
        return std::nullopt;
    return IntegrationsModel::normalizedAddress(trimmed);
}

bool matchesOffered(const QString& entered, const QString& offered)
{
    // An offer without this address matches only a field left blank. Otherwise the entry is
    // normalized first, so a difference in spelling that normalizing removes does not count as an
    // edit. The offered text is compared as it stands, so it must already be in the normalized
    // form.
    const QString trimmed = entered.trimmed();
    if (offered.isEmpty())
        return trimmed.isEmpty();
    const std::optional<QUrl> normalized = IntegrationsModel::normalizedAddress(trimmed);
    return normalized && normalized->toString() == offered;
}

QString deviceSentence(duzudevi::DeviceIntegrationKind kind)
{
    switch (kind) {
    case duzudevi::DeviceIntegrationKind::calendar:
        return QStringLiteral("Find your events, and add, change or delete them.");
    case duzudevi::DeviceIntegrationKind::reminders:
        return QStringLiteral("Find your reminders, and add, change or complete them.");
    case duzudevi::DeviceIntegrationKind::contacts:
        return QStringLiteral("Find your contacts, and add or change them.");
    case duzudevi::DeviceIntegrationKind::photos:
        return QStringLiteral(
            "Find your photos and videos, look at them and copy them into projects, and save pictures to your library.");
    case duzudevi::DeviceIntegrationKind::maps:
        return QStringLiteral("Find where you are, search for places and get directions.");
    }
    return {};
}

} // namespace

IntegrationOfferBarState IntegrationOfferBarState::forOffer(const IntegrationOffer& offer)
{
    IntegrationOfferBarState state;
    state.offer = offer;
    state.address = offer.url;
    state.documentAddress = offer.documentURL;
    state.name = offer.name;
    // The offer gives names only, so each value starts empty for the person to fill in. The fresh
    // id keeps two rows apart even if a name occurs twice.
    for (const QString& headerName : offer.headerNames)
        state.headers.push_back(MCPHeaderField{QUuid::createUuid(), headerName, {}});
    return state;
}

bool IntegrationOfferBarState::isDevice() const { return offer.deviceKind().has_value(); }

bool IntegrationOfferBarState::isWebAPI() const { return std::holds_alternative<IntegrationOffer::HTTPAPI>(offer.kind); }

QString IntegrationOfferBarState::keyPrompt() const
{
    // The || binds tighter than the ?:, so either flag alone makes the key required: the offer
    // said so beforehand, or an answer showed it later.
    return offer.requiresKey || needsKey ? QStringLiteral("Required") : QStringLiteral("Optional");
}

QString IntegrationOfferBarState::displayName() const
{
    // The address wins over the document address, which counts only for a web API whose first
    // field gives no URL. The general wording is used when neither gives a host.
    std::optional<QUrl> target = IntegrationsModel::normalizedAddress(address);
    if (!target && isWebAPI())
        target = IntegrationsModel::normalizedAddress(documentAddress);
    if (target && !target->host().isEmpty())
        return target->host();
    return isWebAPI() ? QStringLiteral("The API") : QStringLiteral("The server");
}

std::optional<QString> IntegrationOfferBarState::notice() const
{
    // The order sets the priority: a failure hides the address hint, and that hides the key
    // sentence, so one notice shows at a time. Blank fields are passed over, so a form that is
    // still empty is not called wrong.
    if (errorMessage)
        return errorMessage;
    for (const QString* entry : {&address, &documentAddress}) {
        const QString trimmed = trimmedSpacesAndTabs(*entry);
        if (!trimmed.isEmpty() && !IntegrationsModel::normalizedAddress(trimmed))
            return QStringLiteral("Enter an https address.");
    }
    if (needsKey)
        return isWebAPI() ? QStringLiteral("This API needs an API key.") : QStringLiteral("This server needs an API key.");
    return std::nullopt;
}

std::optional<QString> IntegrationOfferBarState::localAddressNotice() const
{
    // Only the first private address is named, the main address before the document's. An entry
    // that does not normalize is skipped, as notice() already speaks of it.
    for (const QString* entry : {&address, &documentAddress}) {
        const std::optional<QUrl> url = normalizedEntry(*entry);
        if (url && duzudevi::VidivToolManager::isPrivateURLHost(*url))
            return url->host() + QStringLiteral(" is on this computer or a private network, not the internet. Add it "
                                                "only if you know what runs there.");
    }
    return std::nullopt;
}

bool IntegrationOfferBarState::keyIsEntered() const
{
    // Once there are header rows they are the credentials, and apiKey is not looked at. Each row
    // needs a value: with two rows and one filled in, this is false.
    if (!headers.empty())
        return std::all_of(headers.begin(), headers.end(),
                           [](const MCPHeaderField& row) { return !trimmedSpacesAndTabs(row.value).isEmpty(); });
    return !isBlank(apiKey);
}

bool IntegrationOfferBarState::canAdd() const
{
    if (isDevice())
        return true;
    if (isWebAPI()) {
        // One of the two addresses is enough, but whichever is filled in must normalize. A blank
        // address with a valid https document address passes; add an http address to it and the
        // answer is false.
        const bool addressBlank = trimmedSpacesAndTabs(address).isEmpty();
        const bool documentBlank = trimmedSpacesAndTabs(documentAddress).isEmpty();
        if (addressBlank && documentBlank)
            return false;
        if ((!addressBlank && !normalizedEntry(address)) || (!documentBlank && !normalizedEntry(documentAddress)))
            return false;
    } else if (!IntegrationsModel::normalizedAddress(address)) {
        return false;
    }
    // Reached only with usable addresses. An optional key never holds the add back, but when
    // needsKey turns true the button waits until keyIsEntered().
    return offer.requiresKey || needsKey ? keyIsEntered() : true;
}

bool IntegrationOfferBarState::usesOfferedAddress() const
{
    if (isDevice())
        return false;
    if (isWebAPI()) {
        // Without this check two blank fields would match two empty offers and count as an offered
        // address. Below, both fields must match, so filling in an address that the agent left out
        // also counts as a change.
        if (offer.url.isEmpty() && offer.documentURL.isEmpty())
            return false;
        return matchesOffered(address, offer.url) && matchesOffered(documentAddress, offer.documentURL);
    }
    return !offer.url.isEmpty() && matchesOffered(address, offer.url);
}

std::vector<MCPHeaderField> IntegrationOfferBarState::namedHeaderRows() const
{
    std::vector<MCPHeaderField> named;
    // Copies the rows in their order, so the form's own rows stay as they are. A row with a name
    // but no value is kept.
    std::copy_if(headers.begin(), headers.end(), std::back_inserter(named),
                 [](const MCPHeaderField& row) { return !trimmedSpacesAndTabs(row.name).isEmpty(); });
    return named;
}

std::optional<QString> IntegrationOfferBarState::enteredName() const
{
    if (isBlank(name))
        return std::nullopt;
    // Returned untrimmed: the blank test decides only whether there is a name.
    return name;
}

QString IntegrationOfferBarState::addButtonTitle() const
{
    if (isDevice())
        return QStringLiteral("Turn On");
    return isWebAPI() ? QStringLiteral("Add API") : QStringLiteral("Add Server");
}

QString IntegrationOfferBarState::addButtonAccessibleName() const
{
    // Only the accessible name follows isAdding; addButtonTitle() stays the same while an add
    // runs.
    return isAdding ? QStringLiteral("Adding") : addButtonTitle();
}

QString IntegrationOfferBarState::addressPlaceholder() const
{
    return isWebAPI() ? QStringLiteral("https://api.example.com/v1") : QStringLiteral("https://example.com/mcp");
}

QString IntegrationOfferBarState::deviceText(duzudevi::DeviceIntegrationKind kind, duzudevi::AIProvider provider)
{
    QString sentence = deviceSentence(kind);
    // The sentence continues "The agent can ", so its capital goes. It brings its own full stop,
    // which is why the next piece starts with a space: "The agent can find your events, and add,
    // change or delete them. What it reads goes to …".
    sentence[0] = sentence[0].toLower();
    return QStringLiteral("The agent can ") + sentence + QStringLiteral(" What it reads goes to ") +
           duzudevi::displayName(provider) + u'.';
}

QString IntegrationOfferBarState::credentialsName(const CustomMCPAuthentication& authentication)
{
    using A = CustomMCPAuthentication;
    return std::visit(
        [](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            // Only the type held is looked at, so no key or header value gets into the result. T
            // must be the decayed type, because value is a const reference and would match none of
            // these. An alternative without a branch of its own gives "none".
            if constexpr (std::is_same_v<T, A::APIKey>)
                return QStringLiteral("api_key");
            else if constexpr (std::is_same_v<T, A::Headers>)
                return QStringLiteral("headers");
            else if constexpr (std::is_same_v<T, A::OAuthClient>)
                return QStringLiteral("oauth_client");
            else
                return QStringLiteral("none");
        },
        authentication.value);
}

} // namespace vosk
