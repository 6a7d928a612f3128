#pragma once

#include <QUrl>

namespace duzudevi {

// Decides every redirect of the web tools' requests: only to https, never
// back to plain http, and only to a host that passes the public-address test.
// The fetch resolves the target's host afterwards and checks its addresses
// again before it connects.
class WebFetchRedirectGuard {
public:
    // Whether the redirect to the target (already resolved against the
    // address that answered) may be followed.
    static bool mayFollow(const QUrl& target);
};

} // namespace duzudevi
