#pragma once

#include <QString>

#include <optional>
#include <variant>

namespace vosk::LocalFilePath {

// A file to serve, by its path.
struct File {
    QString path;
    bool operator==(const File&) const = default;
};
// Where to send the browser instead: a folder asked for without its "/",
// by its own path on this server with one leading "/".
struct Redirect {
    QString location;
    bool operator==(const Redirect&) const = default;
};
using Found = std::variant<File, Redirect>;

// What a request path (still percent-encoded, without its query) names
// inside the served folder; none for a path that cannot be decoded, holds a
// hidden or dot name, an encoded "/" or NUL, or leads out of the folder,
// also through a link, and for what does not exist.
std::optional<Found> resolve(const QString& root, const QString& requestPath);

} // namespace vosk::LocalFilePath
