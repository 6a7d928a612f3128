#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// Which file is a web repository's icon: the icon its page links to (touch
// icons first, then the largest), else a usual icon file in a usual folder.
// Reads the files on every call; nothing outside the repository is ever given.
namespace vosk::WebsiteIcon {

// One icon link tag of a page.
struct Link {
    QString href;
    // The tag names an Apple touch icon.
    bool isAppleTouch = false;
    // The largest width its "sizes" declares; 0 when none.
    int size = 0;

    bool operator==(const Link&) const = default;
};

// The repository's icon file, or none.
std::optional<QString> iconURL(const QString& repositoryFolder);
// The icon file the page text links to, looked up from the page's path.
std::optional<QString> existingIcon(const QString& pageText, const QString& pagePath, const QString& repositoryFolder);
// The icon links of the page text, touch icons first, then the largest.
std::vector<Link> iconLinks(const QString& pageText);
// The icon link of one "<link ...>" tag, or none.
std::optional<Link> link(const QString& tag);
// The value of the tag's attribute, trimmed; none when absent.
std::optional<QString> attribute(const QString& name, const QString& tag);
// The files an href may name, inside the repository only, in the order to try.
QStringList candidates(const QString& href, const QString& pagePath, const QString& repositoryFolder);

} // namespace vosk::WebsiteIcon
