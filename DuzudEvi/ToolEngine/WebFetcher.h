#pragma once

#include "Foundation/HttpResponse.h"
#include "Foundation/UserFacingError.h"
#include "Foundation/WebAddressPolicy.h"

#include <QByteArray>
#include <QCoroTask>
#include <QUrl>

#include <chrono>

namespace duzudevi {

// What a web fetch got: the last answer's status and headers (its url is the
// address as the tools name it, never the looked-up address the connection
// went to), its body up to the limit, and whether the body was cut at the
// limit or refused for its announced size.
struct WebFetchResult {
    HttpResponse response;
    QByteArray body;
    bool truncated = false;
};

// The first address of a fetch leads to a refused address once looked up.
class WebAddressRefusedError : public UserFacingError {
public:
    WebAddressRefusedError();
};

// The one GET of the web tools: https only, no cookies, no cache, redirects
// followed one hop at a time, each hop checked by WebFetchRedirectGuard and
// every address it resolves to checked by the address policy before the
// connection goes to one of them. A refused redirect ends the fetch with the
// redirect's answer.
class WebFetcher {
public:
    static constexpr int maximumRedirects = 16;
    static constexpr std::chrono::seconds idleTimeout{60};
    static constexpr std::chrono::seconds totalTimeout{90};
    static inline const QByteArray userAgent = QByteArrayLiteral("Mozilla/5.0 (compatible; Tarnwick)");

    explicit WebFetcher(WebAddressPolicy policy);

    // Reads at most maximumBytes of the body. With allowPartial a longer body
    // is cut there; without it, one announced or found longer is refused and
    // the result has no body. Throws HttpError when no answer came, and
    // WebAddressRefusedError when the url itself leads to a refused address.
    QCoro::Task<WebFetchResult> fetch(QUrl url, QByteArray accept, qint64 maximumBytes, bool allowPartial) const;

private:
    WebAddressPolicy m_policy;
};

} // namespace duzudevi
