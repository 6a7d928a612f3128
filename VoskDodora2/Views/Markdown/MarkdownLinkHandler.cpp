/*
 * Decides where a tapped link goes and sends it there. The app's own links are tested first and
 * end in the chat's file opener or are discarded, so they do not reach the desktop; what remains
 * must pass isForTheSystem or is refused.
 */
#include "Views/Markdown/MarkdownLinkHandler.h"

#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Core/ChatFileLinks/ChatFileLink.h"

#include <utility>

namespace vosk {

MarkdownLinkHandler::MarkdownLinkHandler(SystemLinkOpener opener, QString accountWebHost)
    : m_opener(std::move(opener)), m_accountWebHost(std::move(accountWebHost))
{
}

bool MarkdownLinkHandler::isForTheSystem(const QUrl& link)
{
    if (!link.isValid())
        return false;
    const QString scheme = link.scheme().toLower();
    // A mailto link has no host; its address is the path, so a bare "mailto:" fails here.
    if (scheme == QLatin1String("mailto"))
        return !link.path().isEmpty();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !link.host().isEmpty();
}

MarkdownLinkHandler::Outcome MarkdownLinkHandler::handle(const QUrl& link,
                                                         const std::optional<OpenChatFileAction>& openChatFile) const
{
    if (ChatFileLink::isAppLink(link)) {
        if (!openChatFile || !openChatFile->open)
            return Outcome::discarded;
        openChatFile->open(link);
        return Outcome::openedChatFile;
    }
    if (!isForTheSystem(link))
        return Outcome::refused;
    // Without the empty check, a mailto link, whose host is empty, would match an empty setting
    // and be counted. Only the path is reported, without query or fragment.
    if (!m_accountWebHost.isEmpty() && link.host().toLower() == m_accountWebHost) {
        ProductAnalyticsManager::capture(AnalyticsEvent::accountWebOpened,
                                         {{QStringLiteral("source"), QStringLiteral("chat_response")},
                                          {QStringLiteral("path"), link.path(QUrl::FullyEncoded)}});
    }
    m_opener.open(link);
    return Outcome::openedBySystem;
}

} // namespace vosk
