#pragma once

#include "Integrations/IntegrationStore.h"
#include "Notifications/DuzudEviNotifications.h"

#include <QCoreApplication>
#include <QObject>

#include <memory>

// A namespace of its own: the tests compile in batches with other files.
namespace duzudevi::integration_store_testing {

// Counts "IntegrationStoreDidChange" posts that reach the main thread.
class ChangeCounter {
public:
    ChangeCounter()
    {
        // Posts of earlier tests must not count here.
        QCoreApplication::sendPostedEvents();
        m_connection = QObject::connect(&DuzudEviNotifications::shared(), &DuzudEviNotifications::integrationStoreDidChange,
                                        [this] { ++m_count; });
    }
    ~ChangeCounter() { QObject::disconnect(m_connection); }
    ChangeCounter(const ChangeCounter&) = delete;
    ChangeCounter& operator=(const ChangeCounter&) = delete;

    // The posts delivered so far; delivers the pending ones first.
    int count()
    {
        QCoreApplication::sendPostedEvents();
        return m_count;
    }

private:
    QMetaObject::Connection m_connection;
    int m_count = 0;
};

inline Integration mcpIntegration(const QString& id, const QString& slug)
{
    Integration integration;
    integration.id = id;
    integration.slug = slug;
    integration.name = slug;
    integration.kind = IntegrationKind::mcp({QUrl(QStringLiteral("https://mcp.example.com/") + slug), MCPAuth::none()});
    integration.addedAt = Date::fromUnixSeconds(1772360430);
    return integration;
}

inline IntegrationCatalog catalogWithTool(const QString& toolName)
{
    IntegrationCatalog catalog;
    CatalogTool tool;
    tool.name = toolName;
    tool.inputSchema = JSONValue::object({{QStringLiteral("type"), QStringLiteral("object")}});
    catalog.tools = {tool};
    catalog.fetchedAt = Date::fromUnixSeconds(1772360430);
    return catalog;
}

} // namespace duzudevi::integration_store_testing
