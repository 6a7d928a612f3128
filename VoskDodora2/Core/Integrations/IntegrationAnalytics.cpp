/*
 * Describes an integration as a map of analytics properties and sends events that belong to a
 * chat. captureForChat can be called on a worker thread: it queues the work to the application
 * object, and there the local capture() adds the chat id and looks up the chat's project. That
 * lookup decides whether the event goes out with the project or alone.
 */
#include "Core/Integrations/IntegrationAnalytics.h"

#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Core/ChatLookup/ChatLookup.h"
#include "Integrations/DeviceIntegrationKind.h"
#include "Integrations/Integration.h"
#include "Projects/ProjectModel.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace vosk::IntegrationAnalytics {

namespace {

QString authName(const duzudevi::MCPAuth& auth)
{
    // The comparison covers the whole list and is case-sensitive: "Authorization" alone is
    // "api_key", while "authorization", or "Authorization" beside a second name, is "headers".
    if (const QStringList* names = auth.headerNames())
        return *names == QStringList{QStringLiteral("Authorization")} ? QStringLiteral("api_key") : QStringLiteral("headers");
    if (auth.oauthConfiguration())
        return QStringLiteral("oauth");
    return QStringLiteral("none");
}

void addRemoteProperties(QVariantMap& properties, const QUrl& address, const duzudevi::MCPAuth& auth)
{
    // Just the host of the address is reported; its path and query stay out of the properties.
    if (!address.host().isEmpty())
        properties.insert(QStringLiteral("host"), address.host());
    properties.insert(QStringLiteral("auth"), authName(auth));
}

void capture(AnalyticsEvent event, QVariantMap properties, const std::optional<QString>& chatID)
{
    if (!chatID) {
        ProductAnalyticsManager::capture(event, properties);
        return;
    }
    properties.insert(QStringLiteral("chat_id"), *chatID);
    // A chat for which no project is found still sends its event, with "chat_id" among the
    // properties.
    if (const std::shared_ptr<duzudevi::ProjectModel> project = ChatLookup::project(*chatID))
        ProductAnalyticsManager::captureProject(event, *project, properties);
    else
        ProductAnalyticsManager::capture(event, properties);
}

} // namespace

// The first kind that matches fills the map; an integration that matches none of the three gives
// an empty map.
QVariantMap analyticsProperties(const duzudevi::Integration& integration)
{
    QVariantMap properties;
    if (const duzudevi::MCPServer* server = integration.kind.mcpServer()) {
        properties.insert(QStringLiteral("kind"), QStringLiteral("mcp_server"));
        addRemoteProperties(properties, server->url, server->auth);
    } else if (const duzudevi::HTTPAPI* api = integration.kind.httpAPI()) {
        properties.insert(QStringLiteral("kind"), QStringLiteral("http_api"));
        addRemoteProperties(properties, api->baseURL, api->auth);
    } else if (const std::optional<duzudevi::DeviceIntegrationKind> device = integration.kind.deviceKind()) {
        properties.insert(QStringLiteral("kind"), QStringLiteral("iphone"));
        properties.insert(QStringLiteral("iphone"), duzudevi::DeviceIntegrationKinds::rawValue(*device));
    }
    return properties;
}

void captureForChat(AnalyticsEvent event, QVariantMap properties, std::optional<QString> chatID)
{
    // A queued call returns at once and runs later from the event loop, even when the caller is
    // already on the GUI thread. The lambda therefore owns its properties and chat id, and the
    // application object must exist by the time of the call.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [event, properties = std::move(properties), chatID = std::move(chatID)] { capture(event, properties, chatID); },
        Qt::QueuedConnection);
}

} // namespace vosk::IntegrationAnalytics
