#pragma once

#include <QByteArray>
#include <QUrl>

#include <vector>

namespace duzudevi {

// Redirects that an exchange follows itself, one hop at a time, instead of
// letting Qt follow them: only to https, and either to any host or only
// back to the origin the request began with. A hop to another origin goes
// without the request's credentials. A redirect the rule refuses is no
// failure: its 3xx answer becomes the response.
struct HttpRedirectRule {
    enum class Targets {
        // Any https address.
        anyHttps,
        // An https address with the host and port of the first request (a
        // missing port counts as 443 on both sides).
        sameHttpsOrigin,
    };

    // More hops than this are refused: the last 3xx answer is the response.
    static constexpr int maximumHops = 10;

    Targets targets = Targets::sameHttpsOrigin;
    // Dropped on a hop to another origin, beside Authorization,
    // Proxy-Authorization and Cookie, which always are (names compare
    // without regard to case).
    std::vector<QByteArray> credentialHeaders;

    // Whether a redirect from the first request's address to the target is
    // followed by this rule (the hop count aside).
    bool allows(const QUrl& firstUrl, const QUrl& target) const;

    bool operator==(const HttpRedirectRule&) const = default;
};

} // namespace duzudevi
