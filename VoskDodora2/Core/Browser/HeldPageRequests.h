#pragma once

#include <QUrl>

// Which requests a page may make while the agent holds it: none to a host on
// this computer or a local or private network, by any hop, subresource, frame
// or form, except to this computer from a page that is itself on it.
namespace vosk::HeldPageRequests {

bool isRefused(const QUrl& request, const QUrl& page);

} // namespace vosk::HeldPageRequests
