/*
 * Takes the HTML page out of the result of a resource read, with the origins its metadata lists
 * and its border preference. It picks one content item, checks its MIME type, takes its text or
 * decoded blob, and passes each origin list through the same filter. Members that are missing or
 * of another kind count as absent, so a page without metadata still comes back, with empty lists.
 */
#include "MCP/MCPApps.h"

#include "MCP/JSONMembers.h"
#include "MCP/LenientBase64.h"

#include <QByteArray>

namespace duzudevi::MCPApps {

namespace {

const QStringList& originSchemes()
{
    static const QStringList schemes{QStringLiteral("https"), QStringLiteral("wss"), QStringLiteral("http"),
                                     QStringLiteral("ws")};
    return schemes;
}

bool isAllowedOrigin(const QString& text)
{
    for (const QChar character : text) {
        if (character == QLatin1Char(';') || character == QLatin1Char(',') || character == QLatin1Char('\'')
            || character.isSpace())
            return false;
    }
    const qsizetype separator = text.indexOf(QStringLiteral("://"));
    if (separator < 0 || separator + 3 == text.size())
        return false;
    return originSchemes().contains(text.left(separator).toLower());
}

// The content item that holds the page: the first object naming the address
// read, else the first item whatever it is.
JSONValue pageItem(const JSONValue::Array& contents, const QString& address)
{
    for (const JSONValue& item : contents) {
        const JSONValue::Object* members = item.objectValue();
        if (members && !members->empty() && item[QStringLiteral("uri")].value_or(JSONValue()).stringValue() == address)
            return item;
    }
    // Needs a list with at least one item, which page checks before the call.
    return contents.front();
}

// Text wins over a blob. A blob that does not decode gives none, the same as an item with neither.
std::optional<QString> pageHTML(const JSONValue& item)
{
    if (auto text = item[QStringLiteral("text")].value_or(JSONValue()).stringValue())
        return text;
    auto blob = item[QStringLiteral("blob")].value_or(JSONValue()).stringValue();
    if (!blob)
        return std::nullopt;
    auto bytes = decodeLenientBase64(*blob);
    if (!bytes)
        return std::nullopt;
    return QString::fromUtf8(*bytes);
}

// An absent member becomes a default JSONValue, so calls can be nested without a check at each
// level.
JSONValue member(const JSONValue& value, const char* key)
{
    return JSONMembers::member(value, QString::fromLatin1(key)).value_or(JSONValue());
}

} // namespace

QStringList allowedOrigins(const std::optional<JSONValue>& list)
{
    QStringList origins;
    const JSONValue::Array* elements = list ? list->arrayValue() : nullptr;
    if (!elements)
        return origins;
    for (const JSONValue& element : *elements) {
        auto text = element.stringValue();
        if (text && isAllowedOrigin(*text))
            origins.append(*text);
    }
    return origins;
}

std::optional<Page> page(const JSONValue& readResult, const QString& address)
{
    const JSONValue contents = member(readResult, "contents");
    const JSONValue::Array* items = contents.arrayValue();
    if (!items || items->empty())
        return std::nullopt;
    const JSONValue item = pageItem(*items, address);

    const QString mimeType = member(item, "mimeType").stringValue().value_or(QString()).toLower();
    // Only the start is compared, in lower case, so "Text/HTML;charset=utf-8" passes. An item that
    // names no type passes as well.
    if (!mimeType.isEmpty() && !mimeType.startsWith(QStringLiteral("text/html")))
        return std::nullopt;
    auto html = pageHTML(item);
    if (!html)
        return std::nullopt;

    const JSONValue ui = member(member(item, "_meta"), "ui");
    const JSONValue csp = member(ui, "csp");
    Page result;
    result.html = *html;
    result.connectDomains = allowedOrigins(csp[QStringLiteral("connectDomains")]);
    result.resourceDomains = allowedOrigins(csp[QStringLiteral("resourceDomains")]);
    result.frameDomains = allowedOrigins(csp[QStringLiteral("frameDomains")]);
    result.baseURIDomains = allowedOrigins(csp[QStringLiteral("baseUriDomains")]);
    result.prefersBorder = member(ui, "prefersBorder").boolValue();
    return result;
}

} // namespace duzudevi::MCPApps
