#pragma once

#include "Core/Browser/HeldPageHosts.h"
#include "Core/WebProxy/WebConnectionProxy.h"

#include <QString>
#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>

#include <memory>
#include <optional>

class QWebEnginePage;

namespace vosk {

// Sees every request of one page (each redirect hop, subresource, frame and
// form): it gives each the page's user agent and, while the agent holds the
// page, blocks those to this computer or a local or private network (to this
// computer only from a page that is on it), judging each host by the
// addresses the policy resolves it to. An address the browser itself is
// asked to load was checked by whoever asked for it; its redirects, and
// every step in the history and reload, are not.
//
// The engine sends a redirect's request before it hears the interceptor's
// answer, and looks names up again itself: so while the page is held, the
// engine's proxy judges every connection too, at the address it connects to.
class WebPageRequestGuard final : public QWebEngineUrlRequestInterceptor {
public:
    WebPageRequestGuard(QWebEnginePage& page, duzudevi::WebAddressPolicy addresses, std::weak_ptr<WebConnectionProxy> connections);
    ~WebPageRequestGuard() override;

    void setUserAgent(const QString& userAgent) { m_userAgent = userAgent.toUtf8(); }
    void setGuarded(bool guarded);
    // The next main-frame request for this address is the browser's own.
    void expectBrowserLoad(const QUrl& url);

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;
    // Whether a frame's redirect to this address is refused, asked before the
    // engine follows it: the engine sends a redirect's request before it
    // hears the interceptor's answer, so a block there leaves the request
    // already made.
    bool refusesRedirect(const QUrl& target, bool isMainFrame);
    // The main frame's latest refused request; empty before any.
    const QUrl& refusedMainFrame() const { return m_refusedMainFrame; }

private:
    // The page a request comes from, for the loopback exception.
    QUrl requestingPage(const QWebEngineUrlRequestInfo& info) const;

    QWebEnginePage& m_page;
    HeldPageHosts m_hosts;
    // Gone after the application's end, which a page may outlive.
    std::weak_ptr<WebConnectionProxy> m_connections;
    // The proxy's hold while the agent holds the page.
    std::optional<WebConnectionProxy::HoldId> m_hold;
    QByteArray m_userAgent;
    // The main frame's latest request: where a redirect hop comes from.
    QUrl m_lastMainFrameRequest;
    QUrl m_refusedMainFrame;
    std::optional<QUrl> m_expectedLoad;
};

} // namespace vosk
