#pragma once

#include <QJsonValue>
#include <QObject>
#include <QPointer>

namespace vosk {

class WebRTCStreamClient;
class WebRTCStreamPage;

// The "bridge" object the stream page posts its messages to through the
// web channel. It holds the client and the page weakly: messages after the
// client is gone are dropped, and so is every message while the page shows
// anything but the bundled page. GUI thread.
class WebRTCBridge final : public QObject {
    Q_OBJECT

public:
    WebRTCBridge(WebRTCStreamClient* client, WebRTCStreamPage* page, QObject* parent);

    Q_INVOKABLE void postMessage(const QJsonValue& body);

private:
    QPointer<WebRTCStreamClient> m_client;
    QPointer<WebRTCStreamPage> m_page;
};

} // namespace vosk
