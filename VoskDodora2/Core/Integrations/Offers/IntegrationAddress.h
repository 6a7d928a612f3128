#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The check every address of a service to add goes through.
namespace vosk::IntegrationAddress {

// Trimmed, accepted only with an https scheme (any case) and a host; the
// scheme becomes "https", the host lower case, and the fragment goes. User,
// port, path and query stay as written. None otherwise.
std::optional<QUrl> normalized(const QString& address);

} // namespace vosk::IntegrationAddress
