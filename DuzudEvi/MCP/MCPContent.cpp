/*
 * Turns one JSON content item into the matching alternative of the variant, chosen by its "type"
 * string. The helpers read the members through JSONMembers and have two ways to deal with gaps: a
 * missing descriptive field gets a default or stays absent, while an item without its payload
 * becomes Unknown. The caller thus gets a value for an unusable item too.
 */
#include "MCP/MCPContent.h"

#include "MCP/JSONMembers.h"
#include "MCP/LenientBase64.h"

namespace duzudevi {

namespace {

// None when either the string or its decoding gives none, so callers treat absent and undecodable
// data alike.
std::optional<QByteArray> base64Member(const JSONValue& object, const QString& key)
{
    const std::optional<QString> text = JSONMembers::string(object, key);
    return text ? decodeLenientBase64(*text) : std::nullopt;
}

MCPContent::Value image(const JSONValue& element)
{
    const auto data = base64Member(element, QStringLiteral("data"));
    if (!data)
        return MCPContent::Unknown{QStringLiteral("image")};
    return MCPContent::Image{*data, JSONMembers::string(element, QStringLiteral("mimeType")).value_or(QStringLiteral("image/png"))};
}

MCPContent::Value resourceLink(const JSONValue& element)
{
    // A link without an address is still a ResourceLink, with an empty uri, not Unknown.
    return MCPContent::ResourceLink{
        JSONMembers::string(element, QStringLiteral("uri")).value_or(QString()),
        JSONMembers::string(element, QStringLiteral("name")),
        JSONMembers::string(element, QStringLiteral("title")),
        JSONMembers::string(element, QStringLiteral("description")),
        JSONMembers::string(element, QStringLiteral("mimeType")),
    };
}

MCPContent::Value embeddedResource(const JSONValue& element)
{
    const std::optional<JSONValue> resource = element[QStringLiteral("resource")];
    if (!resource || !resource->objectValue())
        return MCPContent::Unknown{QStringLiteral("resource")};
    const QString uri = JSONMembers::string(*resource, QStringLiteral("uri")).value_or(QString());
    const std::optional<QString> mimeType = JSONMembers::string(*resource, QStringLiteral("mimeType"));
    // Text is tried first, so a resource that has both "text" and "blob" becomes ResourceText and
    // its blob is not decoded.
    if (auto text = JSONMembers::string(*resource, QStringLiteral("text")))
        return MCPContent::ResourceText{uri, mimeType, *text};
    if (auto data = base64Member(*resource, QStringLiteral("blob")))
        return MCPContent::ResourceBlob{uri, mimeType, *data};
    return MCPContent::Unknown{QStringLiteral("resource")};
}

} // namespace

MCPContent MCPContent::read(const JSONValue& element)
{
    // A missing type becomes empty text, which matches none of the names below and ends as Unknown
    // with an empty type.
    const QString type = JSONMembers::string(element, QStringLiteral("type")).value_or(QString());
    if (type == u"text")
        return {Text{JSONMembers::string(element, QStringLiteral("text")).value_or(QString())}};
    if (type == u"image")
        return {image(element)};
    // Audio bytes are left unread.
    if (type == u"audio")
        return {Audio{JSONMembers::string(element, QStringLiteral("mimeType")).value_or(QStringLiteral("audio"))}};
    if (type == u"resource_link")
        return {resourceLink(element)};
    if (type == u"resource")
        return {embeddedResource(element)};
    // The comparisons above are exact: "video" and "Image" both end here, each kept as it was
    // written.
    return {Unknown{type}};
}

} // namespace duzudevi
