/*
 * Derives from one placed ad what analytics events say about it, the address that reports its
 * impression, and its stored JSON form. Both property maps start from analyticsProperties, which
 * cuts queries and fragments off addresses, while the stored form and the impression address keep
 * them whole. toJson and fromJson share their key names, so a key renamed in one has to be renamed
 * in the other.
 */
#include "Core/Ads/ChatAd.h"

#include <QUrl>

namespace vosk {

namespace {

// The address without its query and fragment, which may carry tracking
// tokens; nothing when the text is no address.
std::optional<QString> withoutQuery(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    QUrl url(text, QUrl::StrictMode);
    // Text such as "images/a.png" parses as a valid relative address, so the scheme is asked for
    // as well.
    if (!url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    // A null string removes the query together with its "?", so "page?id=7#top" ends as "page".
    url.setQuery(QString());
    url.setFragment(QString());
    return url.toString(QUrl::FullyEncoded);
}

// Leaves an empty text out, so that an event lacks the key instead of carrying a blank value.
void insertUnlessEmpty(QVariantMap& properties, const QString& key, const QString& value)
{
    if (!value.isEmpty())
        properties.insert(key, value);
}

} // namespace

QVariantMap ChatAd::analyticsProperties() const
{
    // The ad's identifier is sent even when empty; every other property appears only when it has a
    // value.
    QVariantMap properties{{QStringLiteral("ad_id"), response.identifier}};
    // The campaign's id travels under the name "creative_id".
    insertUnlessEmpty(properties, QStringLiteral("creative_id"), response.campaignID);
    insertUnlessEmpty(properties, QStringLiteral("brand_name"), response.brandName);
    insertUnlessEmpty(properties, QStringLiteral("ad_title"), response.title);
    insertUnlessEmpty(properties, QStringLiteral("ad_text"), response.text);
    insertUnlessEmpty(properties, QStringLiteral("ad_cta"), response.callToAction);
    if (const auto image = withoutQuery(response.imageURL))
        properties.insert(QStringLiteral("ad_image_url"), *image);
    if (const auto destination = withoutQuery(response.destinationURL)) {
        properties.insert(QStringLiteral("ad_url"), *destination);
        // Read from the shortened address, and present exactly when ad_url is; an international
        // host name comes out in its ASCII form.
        properties.insert(QStringLiteral("ad_host"), QUrl(*destination).host(QUrl::FullyEncoded));
    }
    return properties;
}

QVariantMap ChatAd::impressionProperties() const
{
    QVariantMap properties = analyticsProperties();
    // Counts UTF-16 units, not visible characters: an emoji outside the basic plane adds 2.
    properties.insert(QStringLiteral("title_length"), response.title.size());
    // These flags go by the raw texts, so has_image can be true while ad_image_url is missing
    // because the text did not parse as an address.
    properties.insert(QStringLiteral("has_image"), !response.imageURL.isEmpty());
    properties.insert(QStringLiteral("has_cta"), !response.callToAction.isEmpty());
    properties.insert(QStringLiteral("has_click_url"), !response.clickURL.isEmpty());
    return properties;
}

std::optional<QString> ChatAd::impressionAddress() const
{
    const QUrl url(response.impressionURL, QUrl::StrictMode);
    if (response.impressionURL.isEmpty() || !url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    // The text goes back as received, not rebuilt from the QUrl, so its query and its encoding
    // stay unchanged.
    return response.impressionURL;
}

QJsonObject ChatAd::toJson() const
{
    // Index and time are stored as JSON numbers, which are doubles; the time keeps its fraction of
    // a second, by which an ad is later matched to its reply.
    QJsonObject stored{
        {QStringLiteral("slotID"), slot.id},
        {QStringLiteral("responseIndex"), double(slot.responseIndex)},
        {QStringLiteral("replyDate"), slot.replyDate.secondsSinceReference()},
        {QStringLiteral("impressionReported"), impressionReported},
        {QStringLiteral("response"),
         QJsonObject{{QStringLiteral("identifier"), response.identifier},
                     {QStringLiteral("campaignID"), response.campaignID},
                     {QStringLiteral("brandName"), response.brandName},
                     {QStringLiteral("title"), response.title},
                     {QStringLiteral("text"), response.text},
                     {QStringLiteral("callToAction"), response.callToAction},
                     {QStringLiteral("imageURL"), response.imageURL},
                     {QStringLiteral("destinationURL"), response.destinationURL},
                     {QStringLiteral("clickURL"), response.clickURL},
                     {QStringLiteral("impressionURL"), response.impressionURL}}},
    };
    // The key is written only for a chat with a project; fromJson reads its absence as none.
    if (slot.projectID)
        stored.insert(QStringLiteral("projectID"), *slot.projectID);
    return stored;
}

std::optional<ChatAd> ChatAd::fromJson(const QJsonObject& object)
{
    // Only the slot's id and the reply's time are required. Anything else missing falls back:
    // index 0, impression not reported, empty texts.
    if (!object.value(QStringLiteral("slotID")).isString() || !object.value(QStringLiteral("replyDate")).isDouble())
        return std::nullopt;
    ChatAd ad;
    ad.slot.id = object.value(QStringLiteral("slotID")).toString();
    ad.slot.responseIndex = qsizetype(object.value(QStringLiteral("responseIndex")).toDouble());
    ad.slot.replyDate =
        duzudevi::Date::fromSecondsSinceReference(object.value(QStringLiteral("replyDate")).toDouble());
    if (object.value(QStringLiteral("projectID")).isString())
        ad.slot.projectID = object.value(QStringLiteral("projectID")).toString();
    ad.impressionReported = object.value(QStringLiteral("impressionReported")).toBool();
    const QJsonObject response = object.value(QStringLiteral("response")).toObject();
    const auto text = [&response](const char* key) { return response.value(QLatin1String(key)).toString(); };
    // Filled by position, so the order must follow ChatAdResponse's fields; all ten are QStrings,
    // and a swapped pair would still compile.
    ad.response = {text("identifier"),  text("campaignID"),     text("brandName"), text("title"),
                   text("text"),        text("callToAction"),   text("imageURL"),  text("destinationURL"),
                   text("clickURL"),    text("impressionURL")};
    return ad;
}

} // namespace vosk
