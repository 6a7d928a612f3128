#pragma once

#include <QString>
#include <QUrl>

namespace vosk::LoggedPageAddress {

// A page's address as logs keep it: no query, fragment or user info, where
// signed links carry their tokens.
QString of(const QUrl& page);

} // namespace vosk::LoggedPageAddress
