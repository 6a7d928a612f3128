/*
 * Turns a JSON value posted by the page's script into a QVariant for the client's
 * receivePageMessage, checking at each message what the page shows at that moment.
 */
#include "Screens/Simulators/WebRTCBridge.h"

#include "Screens/Simulators/WebRTCStreamClient.h"
#include "Screens/Simulators/WebRTCStreamPage.h"

#include <QThread>

namespace vosk {

WebRTCBridge::WebRTCBridge(WebRTCStreamClient* client, WebRTCStreamPage* page, QObject* parent)
    : QObject(parent)
    , m_client(client)
    , m_page(page)
{
}

void WebRTCBridge::postMessage(const QJsonValue& body)
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (!m_client || !m_page || !m_page->showsBundledPage())
        return;
    m_client->receivePageMessage(body.toVariant());
}

} // namespace vosk
