#pragma once

#include "Core/Browser/HeldPageHosts.h"

#include <QString>
#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>

#include <optional>

class QWebEnginePage;

namespace vosk {

// Sees every request of one page (each redirect hop, subresource, frame and
// form): it gives each the page's user agent and, while the agent holds the
// page, blocks those to this computer or a local or private network (to this
// computer only from a page that is on it), judging each host by the
// addresses the policy resolves it to (the engine then looks the name up
// again itself, which no interceptor sees). A load the browser itself asks
// for (an address, a step in the history, a reload) was checked by whoever
// asked for it; its redirects are not.
class WebPageRequestGuard final : public QWebEngineUrlRequestInterceptor {
public:
    WebPageRequestGuard(QWebEnginePage& page, duzudevi::WebAddressPolicy addresses);

    void setUserAgent(const QString& userAgent) { m_userAgent = userAgent.toUtf8(); }
    void setGuarded(bool guarded) { m_guarded = guarded; }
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
    QByteArray m_userAgent;
    bool m_guarded = false;
    // The main frame's latest request: where a redirect hop comes from.
    QUrl m_lastMainFrameRequest;
    QUrl m_refusedMainFrame;
    std::optional<QUrl> m_expectedLoad;
};

} // namespace vosk
