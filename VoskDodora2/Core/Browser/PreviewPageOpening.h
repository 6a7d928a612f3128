#pragma once

#include "Core/Browser/WebPageCapture.h"
#include "Core/Publishing/PreviewSignIn.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace vosk {

// What a kept page (the chat's, which the person and the agent browse) opens
// for an address. A private preview's sign-in link carries a one-time token
// that the page's history would keep, so a hidden page of the same browser
// profile opens that link and keeps the sign-in in the profile, and the kept
// page opens the plain address. GUI thread; never fails but for cancellation.
class PreviewPageOpening {
public:
    using Links = std::function<QCoro::Task<PreviewSignIn::BrowsingLinks>(QUrl url, std::optional<QString> chatThreadID)>;

    // The app's: the chats' previews and the shared hidden pages.
    PreviewPageOpening();
    PreviewPageOpening(Links links, WebPageCapture* hiddenPages);

    QCoro::Task<QUrl> pageToOpen(QUrl url, std::optional<QString> chatThreadID,
                                 duzudevi::CancellationToken cancellation = {}) const;

    // pageToOpen of the app's, as the browse tool and the runs take it.
    static QCoro::Task<QUrl> standardPageToOpen(QUrl url, std::optional<QString> chatThreadID);

private:
    Links m_links;
    WebPageCapture* m_hiddenPages;
};

} // namespace vosk
