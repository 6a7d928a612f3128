#pragma once

#include <QUrl>

namespace vosk {
class HeldPageHosts;
}

// Which requests a page may make while the agent holds it: none to a host on
// this computer or a local or private network, by any hop, subresource, frame
// or form, except to this computer from a page that is itself on it. A host
// is judged by what it is written as and by every address it resolves to.
namespace vosk::HeldPageRequests {

bool isRefused(const QUrl& request, const QUrl& page, HeldPageHosts& hosts);

// Whether the address names this computer (a loopback address or name, or
// an address of one of its interfaces), in any scheme.
bool isOnThisComputer(const QUrl& url);

} // namespace vosk::HeldPageRequests
