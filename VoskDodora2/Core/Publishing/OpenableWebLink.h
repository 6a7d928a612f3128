#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace vosk {

// The link as an address to open: only an http or https address with a
// host; anything else a site's or the backend's text holds opens nothing.
std::optional<QUrl> openableWebLink(const QString& link);

} // namespace vosk
