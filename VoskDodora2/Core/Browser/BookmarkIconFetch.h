#pragma once

#include "Foundation/HttpClient.h"

#include <QByteArray>
#include <QCoroTask>
#include <QPointer>
#include <QUrl>

#include <chrono>
#include <optional>

// The icon a site offers for itself: one of the icons its home page's head
// links (touch icons first, then the largest), else its "/favicon.ico".
namespace vosk::BookmarkIconFetch {

struct Limits {
    // For the page and for each icon request, redirects included.
    std::chrono::milliseconds timeout{15'000};
    qint64 maximumPageBytes = 4 * 1024 * 1024;
    qint64 maximumIconBytes = 1024 * 1024;
};

// The bytes of the first offered icon that decodes as an image; none on any
// failure. A page that cannot be fetched is logged ("bookmark_icon"); a
// missing or broken icon is not. Icons are taken over https, or from the
// page's own server; the client ending ends the fetch with none.
QCoro::Task<std::optional<QByteArray>> fetchIcon(QPointer<duzudevi::HttpClient> client, QUrl address, Limits limits);

} // namespace vosk::BookmarkIconFetch
