#pragma once

#include "Core/Analytics/AnalyticsEvent.h"

#include <QString>
#include <QVariantMap>

#include <optional>

namespace duzudevi {
struct Integration;
}

// The properties with which the app reports an integration to analytics,
// and the sending of an integration event on behalf of a chat.
namespace vosk::IntegrationAnalytics {

// "kind" ("mcp_server", "iphone" for this computer's data, "http_api"); a
// device integration adds "iphone" with its kind's name; a server or web API
// adds "host" when its address has one and "auth": "none", "oauth",
// "api_key" for exactly one header named "Authorization", else "headers".
QVariantMap analyticsProperties(const duzudevi::Integration& integration);

// Sends the event from the GUI thread's event loop, so it may be called from
// any thread. With a chat id the properties get "chat_id", and a chat of a
// project sends the project's context too.
void captureForChat(AnalyticsEvent event, QVariantMap properties, std::optional<QString> chatID);

} // namespace vosk::IntegrationAnalytics
