#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace vosk::WebsiteIcon {

// Where the icons went: "public/" or "" before the file names, and the page
// that now links them, if any.
struct Installation {
    QString folderPrefix;
    std::optional<QString> linkedPage;

    bool operator==(const Installation&) const = default;
};

// Writes the drawing as "favicon.png" (192 px) and "apple-touch-icon.png"
// (180 px) into the site's "public" folder, else its top level, and links
// them from its index.html (else public/index.html), all as one change
// (FileSetChange): a process killed midway leaves the old icons and
// page or the new ones. None when the icons cannot be made or written. Every
// write stays beneath the repository and follows no link.
std::optional<Installation> install(const QByteArray& imageData, const QString& repository);

// Replaces the icon links of the repository's page (a path inside it) with
// links to the two files, right before "</head>"; false when the page cannot
// be read, has no "</head>" or cannot be written beneath the repository
// without following a link (the page is then left as it was).
bool linkIcons(const QString& repository, const QString& page, const QString& hrefPrefix);

// The image scaled down (never up) so its longer side is at most the given
// pixels, oriented as it says, as PNG; none when it cannot be decoded.
std::optional<QByteArray> resized(const QByteArray& imageData, int largestSide);

} // namespace vosk::WebsiteIcon
