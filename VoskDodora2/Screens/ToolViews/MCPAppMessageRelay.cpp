/*
 * Passes calls from the web channel on to the bridge, and drops them once it is gone or detached.
 */
#include "Screens/ToolViews/MCPAppMessageRelay.h"

#include "Screens/ToolViews/MCPAppBridge.h"

#include <QUrl>

namespace vosk {

MCPAppMessageRelay::MCPAppMessageRelay(MCPAppBridge* bridge, QObject* parent)
    : QObject(parent)
    , m_bridge(bridge)
{
}

void MCPAppMessageRelay::postMessage(const QString& message)
{
    if (m_bridge)
        m_bridge->receive(message);
}

void MCPAppMessageRelay::openClickedLink(const QString& address)
{
    // Strict mode makes a malformed address an invalid QUrl rather than a repaired one.
    if (m_bridge)
        m_bridge->openClickedLink(QUrl(address, QUrl::StrictMode));
}

} // namespace vosk
