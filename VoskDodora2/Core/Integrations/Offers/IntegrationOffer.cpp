/*
 * Derives the texts and values that describe an offer from its fields: the key for turned-down
 * offers, the headings, the notification and the analytics. The describing methods test for a
 * device kind first, since such an offer is described by its kind alone; the two remote kinds fall
 * back through name, url and documentURL, any of which may be empty. Nothing is cached, so
 * chatProjectName has to be set before notificationTitle is called.
 */
#include "Core/Integrations/Offers/IntegrationOffer.h"

#include "Core/Integrations/AgentTools/IntegrationEntry.h"

#include <QUrl>

namespace vosk {

namespace {

using duzudevi::DeviceIntegrationKind;
namespace Kinds = duzudevi::DeviceIntegrationKinds;

std::optional<QString> hostOf(const QString& address)
{
    // An address without a scheme, such as "example.com/x", parses as a mere path and so has no
    // host.
    const QUrl url(address);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return url.host();
}

} // namespace

std::optional<DeviceIntegrationKind> IntegrationOffer::deviceKind() const
{
    if (const auto* device = std::get_if<DeviceIntegrationKind>(&kind))
        return *device;
    return std::nullopt;
}

// The proposed name is not part of the key, so the same address offered again under another name
// still counts as the same offer.
QString IntegrationOffer::declineKey() const
{
    if (const std::optional<DeviceIntegrationKind> device = deviceKind())
        return QStringLiteral("device ") + Kinds::rawValue(*device);
    if (std::holds_alternative<MCPServer>(kind))
        return QStringLiteral("mcp ") + url.toLower();
    // The blank stays even when one part is empty, which keeps a base address apart from a
    // document at the same address.
    return QStringLiteral("http ") + url.toLower() + u' ' + documentURL.toLower();
}

QString IntegrationOffer::title() const
{
    if (const std::optional<DeviceIntegrationKind> device = deviceKind())
        return Kinds::displayName(*device);
    if (const QString trimmed = name.trimmed(); !trimmed.isEmpty())
        return trimmed;
    if (const std::optional<QString> host = hostOf((url.isEmpty() ? documentURL : url).trimmed()))
        return *host;
    return std::holds_alternative<MCPServer>(kind) ? QStringLiteral("an MCP server") : QStringLiteral("an HTTP API");
}

QString IntegrationOffer::actionTitle() const
{
    if (const std::optional<DeviceIntegrationKind> device = deviceKind())
        return QStringLiteral("Turn On ") + Kinds::displayName(*device) + u'?';
    return std::holds_alternative<MCPServer>(kind) ? QStringLiteral("Add MCP Server") : QStringLiteral("Add HTTP API");
}

QVariantMap IntegrationOffer::analyticsProperties() const
{
    // The values are the ones the analytics backend reads, "iphone" included.
    if (const std::optional<DeviceIntegrationKind> device = deviceKind())
        return {{QStringLiteral("kind"), QStringLiteral("iphone")}, {QStringLiteral("iphone"), Kinds::rawValue(*device)}};
    QVariantMap properties{
        {QStringLiteral("kind"), std::holds_alternative<MCPServer>(kind) ? QStringLiteral("mcp_server")
                                                                         : QStringLiteral("http_api")},
        {QStringLiteral("requires_key"), requiresKey},
        {QStringLiteral("header_count"), qint64(headerNames.size())},
    };
    // Only the host is reported, not the path, query or user; without a readable host the property
    // is left out.
    if (const std::optional<QString> host = hostOf(url.isEmpty() ? documentURL : url))
        properties.insert(QStringLiteral("host"), *host);
    return properties;
}

QString IntegrationOffer::notificationTitle() const
{
    const QString subject = chatProjectName.value_or(QStringLiteral("Your chat"));
    if (const std::optional<DeviceIntegrationKind> device = deviceKind())
        return subject + QStringLiteral(" wants to turn on ") + Kinds::displayName(*device);
    return subject + QStringLiteral(" wants to add ") + title();
}

QString IntegrationOffer::notificationBody() const
{
    if (const std::optional<DeviceIntegrationKind> device = deviceKind())
        return IntegrationTools::deviceSummary(*device);
    if (!url.isEmpty())
        return url;
    // Reached when a web API is offered by its document alone, without a base address.
    if (!documentURL.isEmpty())
        return documentURL;
    return QStringLiteral("Open the chat to add it.");
}

} // namespace vosk
