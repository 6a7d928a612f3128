/*
 * Reads a server's question into a Form or a Url, chosen by "mode", and gives none when the
 * parameters cannot be used. A url question stands or falls with its address, whereas a form
 * question without a schema gets an empty one.
 */
#include "MCP/MCPElicitation.h"

#include "MCP/JSONMembers.h"

namespace duzudevi {

namespace {

// Only an absolute http or https address with a host may be offered to open.
std::optional<QUrl> webAddress(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    const QUrl address(*text, QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || (scheme != u"https" && scheme != u"http") || address.host().isEmpty())
        return std::nullopt;
    return address;
}

JSONValue emptyFormSchema()
{
    return JSONValue::object({{QStringLiteral("type"), "object"}, {QStringLiteral("properties"), JSONValue::Object{}}});
}

} // namespace

const QString& MCPElicitation::message() const
{
    // Works for each alternative that has a QString message. The reference points into value, so
    // it must not outlive this object.
    return std::visit([](const auto& question) -> const QString& { return question.message; }, value);
}

std::optional<MCPElicitation> MCPElicitation::init(const std::optional<JSONValue>& params)
{
    // Parameters that are not an object carry no question at all.
    if (!params || !params->objectValue())
        return std::nullopt;
    const QString message = JSONMembers::string(*params, QStringLiteral("message")).value_or(QString());
    // A question that names no mode is read as a form.
    const QString mode = JSONMembers::string(*params, QStringLiteral("mode")).value_or(QStringLiteral("form"));
    if (mode == u"url") {
        const std::optional<QUrl> address = webAddress(JSONMembers::string(*params, QStringLiteral("url")));
        if (!address)
            return std::nullopt;
        return MCPElicitation{Url{message, *address}};
    }
    if (mode == u"form") {
        const std::optional<JSONValue> schema = (*params)[QStringLiteral("requestedSchema")];
        return MCPElicitation{Form{message, schema.value_or(emptyFormSchema())}};
    }
    return std::nullopt;
}

} // namespace duzudevi
