/*
 * Passes a page session's address to a callback, with every start, change and end going through
 * report, which drops repeats.
 */
#include "Core/WorkspaceRuntime/BrowserPageObserver.h"

#include "Core/Browser/WebPageSession.h"

namespace vosk {

BrowserPageObserver::BrowserPageObserver(WebPageSession& session, Change onChange, QObject* parent)
    : QObject(parent)
    , m_session(&session)
    , m_onChange(std::move(onChange))
{
    connect(&session, &WebPageSession::changed, this, &BrowserPageObserver::sessionChanged);
    connect(&session, &QObject::destroyed, this, [this] { report(std::nullopt); });
    // The callback runs inside the constructor, before the owner holds the new observer.
    report(session.url());
}

BrowserPageObserver::~BrowserPageObserver()
{
    // Adds nothing when the session's end has already reported none.
    report(std::nullopt);
}

void BrowserPageObserver::sessionChanged()
{
    if (m_session)
        report(m_session->url());
}

void BrowserPageObserver::report(const std::optional<QUrl>& url)
{
    // The flag lets the first report through even if it is none, which would equal the still empty
    // m_url.
    if (m_hasReported && url == m_url)
        return;
    m_hasReported = true;
    m_url = url;
    if (m_onChange)
        m_onChange(url);
}

} // namespace vosk
