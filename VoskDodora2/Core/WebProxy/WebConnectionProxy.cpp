/*
 * Owns the proxy's thread and the server living on it, and passes calls from other threads to
 * them. The rule, the failure log and the shares are held jointly with the server and are called
 * directly on the caller's thread. Work on connections goes through the server's event loop
 * instead: closing refused ones is queued without waiting, while listening, measuring the load and
 * shutting down block until the server has answered.
 */
#include "Core/WebProxy/WebConnectionProxy.h"

#include "Core/WebProxy/ConnectionRule.h"
#include "Core/WebProxy/ProxyFailureLog.h"
#include "Core/WebProxy/ProxyServer.h"

#include <QThread>

#include <atomic>

namespace vosk {

struct WebConnectionProxy::State {
    std::shared_ptr<ConnectionRule> rule;
    std::shared_ptr<ProxyFailureLog> failures = std::make_shared<ProxyFailureLog>();
    std::shared_ptr<ProxyShares> shares = std::make_shared<ProxyShares>();
    QThread thread;
    // Lives on the thread; deleted here once the thread has ended.
    ProxyServer* server = nullptr;
    duzudevi::CrossThreadHandle<ProxyServer> serverHandle;
    // Atomic because start writes it while another thread may be reading it through port.
    std::atomic<quint16> port{0};

    // Queued to the proxy thread: the caller, the engine's request
    // interceptor among them, never waits for it.
    void closeRefusedConnections() const
    {
        serverHandle.invoke([](ProxyServer& proxyServer) { proxyServer.closeRefusedConnections(); });
    }
};

WebConnectionProxy::WebConnectionProxy(duzudevi::WebAddressPolicy policy, WebProxyLimits limits)
    : m_state(std::make_unique<State>())
{
    m_state->rule = std::make_shared<ConnectionRule>(std::move(policy), limits.unheldAnswerLife);
    m_state->server = new ProxyServer(m_state->rule, m_state->failures, m_state->shares, limits);
    m_state->serverHandle = m_state->server->handle();
    m_state->thread.setObjectName(QStringLiteral("Browser proxy"));
    // Moved before the thread starts, from the thread that made it: Qt lets an object be pushed to
    // another thread only from its current one.
    m_state->server->moveToThread(&m_state->thread);
    m_state->thread.start();
}

WebConnectionProxy::~WebConnectionProxy()
{
    ProxyServer* server = m_state->server;
    // Connections are closed on their own thread while its event loop still runs. Only after quit
    // and wait can no server code be running there, which lets this thread delete the server.
    QMetaObject::invokeMethod(server, [server] { server->closeEverything(); }, Qt::BlockingQueuedConnection);
    m_state->thread.quit();
    m_state->thread.wait();
    delete server;
}

bool WebConnectionProxy::start()
{
    ProxyServer* server = m_state->server;
    bool isListening = false;
    // The lambda may write to a local by reference because this call returns only after it has
    // run.
    QMetaObject::invokeMethod(server, [server, &isListening] { isListening = server->listen(); },
                              Qt::BlockingQueuedConnection);
    // Stored on success only, so a failed first start leaves port at 0.
    if (isListening)
        m_state->port = m_state->rule->listenerPort();
    return isListening;
}

quint16 WebConnectionProxy::port() const
{
    return m_state->port;
}

void WebConnectionProxy::setAddressPolicy(duzudevi::WebAddressPolicy policy)
{
    m_state->rule->setPolicy(std::move(policy));
    // Queued after the rule has changed, so the server judges its open connections by the new
    // policy.
    m_state->closeRefusedConnections();
}

WebConnectionProxy::HoldId WebConnectionProxy::beginHold(bool pageIsOnThisComputer)
{
    const HoldId hold = m_state->rule->beginHold(pageIsOnThisComputer);
    m_state->closeRefusedConnections();
    return hold;
}

void WebConnectionProxy::updateHold(HoldId hold, bool pageIsOnThisComputer)
{
    // The open connections are judged again only when the rule answers true to the update.
    if (m_state->rule->updateHold(hold, pageIsOnThisComputer))
        m_state->closeRefusedConnections();
}

void WebConnectionProxy::endHold(HoldId hold)
{
    // Unlike beginning a hold, ending one queues no closing.
    m_state->rule->endHold(hold);
}

ProxyShares::Credential WebConnectionProxy::issueShare()
{
    return m_state->shares->issue();
}

void WebConnectionProxy::endShare(ProxyShares::ShareId share)
{
    m_state->shares->end(share);
}

std::optional<WebConnectionProxy::Failure> WebConnectionProxy::failureFor(const QUrl& url) const
{
    return m_state->failures->failureFor(url);
}

WebConnectionProxy::Load WebConnectionProxy::load() const
{
    ProxyServer* server = m_state->server;
    Load load;
    // Waits for the proxy thread's event loop to reach the call, so the counts are taken together,
    // between its other events.
    QMetaObject::invokeMethod(server, [server, &load] { load = server->load(); }, Qt::BlockingQueuedConnection);
    return load;
}

} // namespace vosk
