/*
 * Turns an address into the page to open: the link source gives a plain page and perhaps a sign-in
 * link, a hidden page visits that link first, and the plain page is returned whether or not the
 * visit worked.
 */
#include "Core/Browser/PreviewPageOpening.h"

#include "Configuration/Vidiv.h"

namespace vosk {

PreviewPageOpening::PreviewPageOpening()
    : PreviewPageOpening(PreviewSignIn::linksForBrowsing, &WebPageCapture::shared())
{
}

PreviewPageOpening::PreviewPageOpening(Links links, WebPageCapture* hiddenPages)
    : m_links(std::move(links))
    , m_hiddenPages(hiddenPages)
{
}

QCoro::Task<QUrl> PreviewPageOpening::pageToOpen(QUrl url, std::optional<QString> chatThreadID,
                                                 duzudevi::CancellationToken cancellation) const
{
    const PreviewSignIn::BrowsingLinks links = co_await m_links(std::move(url), std::move(chatThreadID));
    if (!links.signIn)
        co_return links.page;
    // Awaited before the plain page is handed out, so that the sign-in is in the profile by then.
    // A failed load gives false; only cancellation throws, and then no page is returned.
    const bool signedIn = co_await m_hiddenPages->visit(*links.signIn, cancellation);
    // The page then shows the preview host's own sign-in prompt; the link
    // is never logged.
    if (!signedIn)
        duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning,
                                       QStringLiteral("The preview sign-in page did not load"),
                                       {{QStringLiteral("action"), QStringLiteral("preview_signin")}});
    co_return links.page;
}

QCoro::Task<QUrl> PreviewPageOpening::standardPageToOpen(QUrl url, std::optional<QString> chatThreadID)
{
    const PreviewPageOpening opening;
    // Awaited here because pageToOpen uses the members of `opening`, which lives only as long as
    // this frame.
    co_return co_await opening.pageToOpen(std::move(url), std::move(chatThreadID));
}

} // namespace vosk
