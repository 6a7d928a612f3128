#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

namespace vosk {

class MCPAppBridge;

// What the host page's channel exposes as "mcpApp": the slots that hand a
// message of the tool's page, or a link the person clicked in it, to the
// bridge while it still exists. Kept this small because a channel offers
// every public slot of its objects.
class MCPAppMessageRelay final : public QObject {
    Q_OBJECT

public:
    explicit MCPAppMessageRelay(MCPAppBridge* bridge, QObject* parent = nullptr);

    // Stops forwarding; later messages are dropped.
    void detach() { m_bridge.clear(); }

public slots:
    void postMessage(const QString& message);
    // An http or https link the person clicked in the page.
    void openClickedLink(const QString& address);

private:
    QPointer<MCPAppBridge> m_bridge;
};

} // namespace vosk
