#pragma once

#include <QString>

namespace vosk::PublishFile {

// Whether the folder has a page to publish: an "index.html", else a
// "Dockerfile", directly inside (a file or a folder; only existence counts).
bool hasSiteEntry(const QString& folder);

} // namespace vosk::PublishFile
