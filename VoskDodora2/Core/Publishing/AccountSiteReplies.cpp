/*
 * Reads reply bodies into the plain structs of the header. The decode functions take the raw body
 * and go through PublishWire, whose readers present member names in camel case, which is why the
 * keys below are written that way. Lists are converted element by element, so that the objects
 * inside an array get the same treatment as the outer one.
 */
#include "Core/Publishing/AccountSiteReplies.h"

#include "Core/Publishing/PublishWire.h"
#include "Json/JsonText.h"

namespace duzudevi {

// AccountSite has no fromJson of its own, so this codec tells the reader how to build one. The
// specialization has to stand in the template's namespace and before its first use below.
template<>
struct JsonCodec<vosk::AccountSite> {
    static vosk::AccountSite decode(const JsonValueReader& value)
    {
        const JsonObjectReader reader = value.asObject();
        vosk::AccountSite site;
        site.id = reader.get<QString>("id");
        site.projectId = reader.get<QString>("projectId");
        site.slug = reader.get<QString>("slug");
        site.url = reader.get<QString>("url");
        site.previewUrl = reader.getOptional<QString>("previewUrl");
        site.status = reader.get<QString>("status");
        site.liveVersion = reader.getOptional<qint64>("liveVersion");
        return site;
    }
};

} // namespace duzudevi

namespace vosk::AccountSites {

namespace {

using duzudevi::JsonValueReader;

// The body as JSON; an empty one reads as "{}".
duzudevi::Json siteReplyJson(const QByteArray& body)
{
    return body.isEmpty() ? duzudevi::Json::object() : duzudevi::JsonText::parse(body);
}

// Each element read with its own keys in camel case.
template<class T>
std::vector<T> snakeCasedSiteReplies(const JsonValueReader& array)
{
    std::vector<T> elements;
    for (const JsonValueReader& element : array.asArray())
        elements.push_back(PublishWire::snakeCased<T>(element));
    return elements;
}

} // namespace

Listing Listing::fromJson(const duzudevi::JsonObjectReader& reader)
{
    return {snakeCasedSiteReplies<AccountSite>(reader.required("sites"))};
}

Listing Listing::decode(const QByteArray& body)
{
    return PublishWire::decodeReply<Listing>(body);
}

ServerProject ServerProject::fromJson(const duzudevi::JsonObjectReader& reader)
{
    return {reader.get<QString>("id"), reader.getOptional<QString>("name")};
}

std::vector<ServerProject> ServerProject::decodeList(const QByteArray& body)
{
    const duzudevi::Json parsed = siteReplyJson(body);
    // Null alone becomes the empty list here. An empty body has turned into "{}" by now, so it is
    // not taken for null and reaches the array reader as an object.
    if (parsed.is_null())
        return {};
    return snakeCasedSiteReplies<ServerProject>(JsonValueReader(parsed));
}

KeyListing::Key KeyListing::Key::fromJson(const duzudevi::JsonObjectReader& reader)
{
    // The time stays text here, so one that does not read cannot fail the whole listing;
    // accountSiteKeys parses it later.
    return {reader.get<QString>("name"), reader.getOptional<QString>("updatedAt")};
}

KeyListing KeyListing::fromJson(const duzudevi::JsonObjectReader& reader)
{
    return {snakeCasedSiteReplies<Key>(reader.required("keys"))};
}

KeyListing KeyListing::decode(const QByteArray& body)
{
    return PublishWire::decodeReply<KeyListing>(body);
}

VersionTimes VersionTimes::fromJson(const duzudevi::JsonObjectReader& reader)
{
    return {reader.getOptional<QString>("buildStartedAt")};
}

VersionTimes VersionTimes::decode(const QByteArray& body)
{
    return PublishWire::decodeReply<VersionTimes>(body);
}

SiteBadge SiteBadge::fromJson(const duzudevi::JsonObjectReader& reader)
{
    return {reader.getOptional<bool>("badge")};
}

SiteBadge SiteBadge::decode(const QByteArray& body)
{
    const duzudevi::Json parsed = siteReplyJson(body);
    // Null and an empty body come to the same result: null returns here, and "{}" is read as an
    // object without a badge.
    if (parsed.is_null())
        return {};
    return PublishWire::snakeCased<SiteBadge>(JsonValueReader(parsed));
}

} // namespace vosk::AccountSites
