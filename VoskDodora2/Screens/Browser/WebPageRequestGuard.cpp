#include "Screens/Browser/WebPageRequestGuard.h"

#include "Core/Browser/HeldPageRequests.h"

#include <QWebEnginePage>

namespace vosk {

namespace {

bool isSameAddress(const QUrl& one, const QUrl& other)
{
    return one.matches(other, QUrl::StripTrailingSlash | QUrl::NormalizePathSegments);
}

} // namespace

WebPageRequestGuard::WebPageRequestGuard(
    QWebEnginePage& page, duzudevi::WebAddressPolicy addresses, std::weak_ptr<WebConnectionProxy> connections)
    : QWebEngineUrlRequestInterceptor(&page)
    , m_page(page)
    , m_hosts(std::move(addresses))
    , m_connections(std::move(connections))
{
}

WebPageRequestGuard::~WebPageRequestGuard()
{
    setGuarded(false);
}

void WebPageRequestGuard::setGuarded(bool guarded)
{
    if (guarded == m_hold.has_value())
        return;
    const std::shared_ptr<WebConnectionProxy> connections = m_connections.lock();
    if (guarded) {
        const QUrl& at = m_lastMainFrameRequest.isEmpty() ? m_page.url() : m_lastMainFrameRequest;
        // With no proxy (the application has ended) no request leaves either.
        m_hold = connections ? connections->beginHold(HeldPageRequests::isOnThisComputer(at)) : 0;
        return;
    }
    if (connections)
        connections->endHold(*m_hold);
    m_hold.reset();
}

void WebPageRequestGuard::expectBrowserLoad(const QUrl& url)
{
    m_expectedLoad = url;
}

QUrl WebPageRequestGuard::requestingPage(const QWebEngineUrlRequestInfo& info) const
{
    if (info.resourceType() != QWebEngineUrlRequestInfo::ResourceTypeMainFrame)
        return info.firstPartyUrl();
    // A redirect hop comes from the hop before it, which the engine reports
    // with the navigation's own type; a new navigation from the page's last
    // address.
    return m_lastMainFrameRequest.isEmpty() ? m_page.url() : m_lastMainFrameRequest;
}

bool WebPageRequestGuard::refusesRedirect(const QUrl& target, bool isMainFrame)
{
    if (!m_hold)
        return false;
    // A frame's hops come from the page it is in, as its requests do.
    const QUrl from = !isMainFrame || m_lastMainFrameRequest.isEmpty() ? m_page.url() : m_lastMainFrameRequest;
    if (!HeldPageRequests::isRefused(target, from, m_hosts))
        return false;
    if (isMainFrame)
        m_refusedMainFrame = target;
    return true;
}

void WebPageRequestGuard::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    if (!m_userAgent.isEmpty())
        info.setHttpHeader(QByteArrayLiteral("User-Agent"), m_userAgent);
    const bool mainFrame = info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame;
    const QUrl from = requestingPage(info);
    bool expected = false;
    if (mainFrame) {
        m_lastMainFrameRequest = info.requestUrl();
        expected = m_expectedLoad && isSameAddress(*m_expectedLoad, info.requestUrl());
        if (expected)
            m_expectedLoad.reset();
    }
    if (!m_hold)
        return;
    if (!expected && HeldPageRequests::isRefused(info.requestUrl(), from, m_hosts)) {
        info.block(true);
        if (mainFrame)
            m_refusedMainFrame = info.requestUrl();
        return;
    }
    // The page goes where this request leads: this computer stays open to
    // its connections only while it is on this computer.
    if (!mainFrame)
        return;
    if (const std::shared_ptr<WebConnectionProxy> connections = m_connections.lock())
        connections->updateHold(*m_hold, HeldPageRequests::isOnThisComputer(info.requestUrl()));
}

} // namespace vosk
