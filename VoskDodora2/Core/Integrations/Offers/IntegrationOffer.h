#pragma once

#include "Integrations/DeviceIntegrationKind.h"

#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariantMap>

#include <optional>
#include <variant>

namespace vosk {

// What the agent proposes to add from a chat: a remote MCP server, a web API
// or one of this computer's own data sources, as the offer bar shows it.
struct IntegrationOffer {
    struct MCPServer {
        bool operator==(const MCPServer&) const = default;
    };
    struct HTTPAPI {
        bool operator==(const HTTPAPI&) const = default;
    };
    using Kind = std::variant<duzudevi::DeviceIntegrationKind, MCPServer, HTTPAPI>;

    // New for every offer, chosen by the caller.
    QUuid id;
    QString chatID;
    Kind kind;
    // The server's address or the web API's base address; may be empty.
    QString url;
    // The name the agent proposes; may be empty.
    QString name;
    // The web API's OpenAPI document; may be empty.
    QString documentURL;
    QStringList headerNames;
    bool requiresKey = false;
    // Set by the store when the offer opens: the name of the chat's project.
    std::optional<QString> chatProjectName;

    bool operator==(const IntegrationOffer&) const = default;

    std::optional<duzudevi::DeviceIntegrationKind> deviceKind() const;

    // Which offers count as the same within a chat: "device calendar",
    // "mcp " + url lowercased, "http " + url + " " + documentURL lowercased.
    QString declineKey() const;
    // The device's title; else the trimmed name, the address's host, or
    // "an MCP server" / "an HTTP API".
    QString title() const;
    // The bar's heading: "Add MCP Server", "Add HTTP API", "Turn On Calendar?".
    QString actionTitle() const;
    // "kind" and what else describes the offer to analytics.
    QVariantMap analyticsProperties() const;
    // The desktop notification's title, given the chat's project's name or
    // "Your chat", and its body.
    QString notificationTitle() const;
    QString notificationBody() const;
};

} // namespace vosk
