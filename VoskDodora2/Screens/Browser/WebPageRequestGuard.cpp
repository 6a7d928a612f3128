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

WebPageRequestGuard::WebPageRequestGuard(QWebEnginePage& page, duzudevi::WebAddressPolicy addresses)
    : QWebEngineUrlRequestInterceptor(&page)
    , m_page(page)
    , m_hosts(std::move(addresses))
{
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
    if (!m_guarded)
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
    if (!m_guarded || expected)
        return;
    if (!HeldPageRequests::isRefused(info.requestUrl(), from, m_hosts))
        return;
    info.block(true);
    if (mainFrame)
        m_refusedMainFrame = info.requestUrl();
}

} // namespace vosk
