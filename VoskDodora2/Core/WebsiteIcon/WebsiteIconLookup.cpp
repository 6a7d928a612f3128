/*
 * Finds the image file that stands for a web repository, first through its pages' icon links and
 * then by usual file names. iconURL() reads each page's start and passes it to existingIcon(),
 * which takes the links in order of preference from iconLinks(), has candidates() turn each href
 * into paths, and returns the first that is an existing image file. Tags and attributes are found
 * by pattern in the text, without an HTML parser, so incomplete pages can be read too.
 */
#include "Core/WebsiteIcon/WebsiteIconLookup.h"

#include "Foundation/Paths.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

namespace vosk::WebsiteIcon {

namespace {

// Bytes read from a page's start, 64 KiB. Icon links belong in the head, so the rest of a large
// page is not loaded; a link tag that ends beyond this is not found.
constexpr qint64 pageReadLimit = 65536;

// Extensions a linked file must have, in lower case because existingIcon() lowers the candidate's
// before it compares. A link to another kind, such as an SVG, is passed over and the next link is
// tried.
const QStringList& imageExtensions()
{
    static const QStringList extensions{"png", "ico", "jpg", "jpeg", "gif", "webp"};
    return extensions;
}

bool isFile(const QString& path)
{
    const QFileInfo item(path);
    return item.exists() && !item.isDir();
}

std::optional<QString> readPageStart(const QString& path)
{
    QFile page(path);
    if (!page.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray start = page.read(pageReadLimit);
    if (start.isEmpty())
        return std::nullopt;
    return QString::fromUtf8(start);
}

// Takes the number before the "x" of each entry and keeps the largest: "16x16 32x32 192x192" gives
// 192. An entry that does not start with a number, such as "any", is skipped, so "any" alone gives
// 0, the same as no sizes.
int largestSize(const QString& sizes)
{
    int largest = 0;
    for (const QString& token : sizes.toLower().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        const QStringList pieces = token.split(u'x', Qt::SkipEmptyParts);
        bool isNumber = false;
        const int width = pieces.isEmpty() ? 0 : pieces.first().toInt(&isNumber);
        if (isNumber)
            largest = std::max(largest, width);
    }
    return largest;
}

std::optional<QString> fallbackIcon(const QString& repositoryFolder)
{
    // The folder is the outer loop, so place counts before name: a favicon.ico at the top level
    // wins over public/apple-touch-icon.png. Within one folder the touch icon names come first.
    for (const QString folder : {"", "public", "static", "app", "src/app", "assets"}) {
        for (const QString name : {"apple-touch-icon.png", "apple-icon.png", "icon.png", "favicon.png", "favicon.ico"}) {
            const QString path = duzudevi::Paths::standardized(
                repositoryFolder + u'/' + (folder.isEmpty() ? name : folder + u'/' + name));
            if (isFile(path))
                return path;
        }
    }
    return std::nullopt;
}

// Turns an href into a plain path: "%PUBLIC_URL%/my%20icon.png?v=2" becomes "/my icon.png". The
// query and fragment are cut before decoding, so an escaped "%3F" or "%23" stays part of the
// file's name. The placeholder also goes before decoding, as its percent signs are not escapes.
QString decodedHref(QString href)
{
    const qsizetype cut = href.indexOf(QRegularExpression(QStringLiteral("[?#]")));
    if (cut >= 0)
        href.truncate(cut);
    href.remove(QStringLiteral("%PUBLIC_URL%"));
    const QByteArray decoded = QByteArray::fromPercentEncoding(href.toUtf8());
    QString text = QString::fromUtf8(decoded);
    // Invalid escapes or bytes that are not UTF-8: the text as it stood.
    if (text.contains(QChar::ReplacementCharacter) && !href.contains(QChar::ReplacementCharacter))
        return href;
    return text;
}

} // namespace

// The second page is tried when the first cannot be read, is empty, or links to no icon file that
// exists. The usual names are searched after both, so a working link wins over them.
std::optional<QString> iconURL(const QString& repositoryFolder)
{
    for (const QString page : {"index.html", "public/index.html"}) {
        const QString pagePath = duzudevi::Paths::appending(repositoryFolder, page);
        if (const std::optional<QString> text = readPageStart(pagePath)) {
            if (std::optional<QString> icon = existingIcon(*text, pagePath, repositoryFolder))
                return icon;
        }
    }
    return fallbackIcon(repositoryFolder);
}

std::optional<QString> existingIcon(const QString& pageText, const QString& pagePath, const QString& repositoryFolder)
{
    for (const Link& found : iconLinks(pageText)) {
        for (const QString& candidate : candidates(found.href, pagePath, repositoryFolder)) {
            if (imageExtensions().contains(duzudevi::Paths::extension(candidate).toLower()) && isFile(candidate))
                return candidate;
        }
    }
    return std::nullopt;
}

std::vector<Link> iconLinks(const QString& pageText)
{
    static const QRegularExpression tagPattern(QStringLiteral("<link\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    std::vector<Link> links;
    for (QRegularExpressionMatchIterator tags = tagPattern.globalMatch(pageText); tags.hasNext();) {
        if (std::optional<Link> found = link(tags.next().captured()))
            links.push_back(std::move(*found));
    }
    // A touch icon without sizes still comes before a plain icon of 512. Among equals the stable
    // sort keeps the page's order, which makes the choice the same on each call.
    std::stable_sort(links.begin(), links.end(), [](const Link& a, const Link& b) {
        if (a.isAppleTouch != b.isAppleTouch)
            return a.isAppleTouch;
        return a.size > b.size;
    });
    return links;
}

std::optional<Link> link(const QString& tag)
{
    const std::optional<QString> rel = attribute(QStringLiteral("rel"), tag);
    if (!rel)
        return std::nullopt;
    // The rel value is compared word by word: "shortcut icon" contains "icon" and counts, while
    // "mask-icon" is one other word and gives no link.
    const QStringList tokens = rel->toLower().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    const std::optional<QString> href = attribute(QStringLiteral("href"), tag);
    if (!href || href->isEmpty())
        return std::nullopt;
    Link found{*href};
    if (tokens.contains(QStringLiteral("apple-touch-icon")) || tokens.contains(QStringLiteral("apple-touch-icon-precomposed")))
        found.isAppleTouch = true;
    else if (!tokens.contains(QStringLiteral("icon")))
        return std::nullopt;
    found.size = largestSize(attribute(QStringLiteral("sizes"), tag).value_or(QString()));
    return found;
}

std::optional<QString> attribute(const QString& name, const QString& tag)
{
    // The value may stand in double quotes, in single quotes or bare, one capture group for each.
    // A bare value ends at a space or at the tag's end.
    const QRegularExpression pattern(QStringLiteral("\\b") + QRegularExpression::escape(name)
                                         + QStringLiteral("\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))"),
                                     QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(tag);
    if (!match.hasMatch())
        return std::nullopt;
    for (int group = 1; group <= 3; ++group) {
        // A group that took no part in the match starts at -1. Testing the start rather than the
        // text keeps an empty quoted value apart from an absent attribute; link() refuses an empty
        // href itself.
        if (match.capturedStart(group) >= 0)
            return match.captured(group).trimmed();
    }
    return std::nullopt;
}

QStringList candidates(const QString& href, const QString& pagePath, const QString& repositoryFolder)
{
    QString path = decodedHref(href);
    // A colon marks an address with a scheme, such as https: or data:, and two leading slashes one
    // on another host. Neither names a file here.
    if (path.isEmpty() || path.contains(u':') || path.startsWith(QStringLiteral("//")))
        return {};
    // Joined as text, so a leading "/" never drops the folder it is joined to.
    QStringList joined;
    // A rooted href is tried in the folders a site may serve as its root: "/icon.png" gives
    // icon.png at the top level, then in public/, then in static/. A relative one is tried beside
    // its page, then in public/; for a page in public/ both are the same path, which does no harm,
    // since the first existing file is taken.
    if (path.startsWith(u'/')) {
        while (path.startsWith(u'/'))
            path.remove(0, 1);
        for (const QString folder : {"", "/public", "/static"})
            joined.append(repositoryFolder + folder + u'/' + path);
    } else {
        joined.append(duzudevi::Paths::parent(pagePath) + u'/' + path);
        joined.append(repositoryFolder + QStringLiteral("/public/") + path);
    }
    // The closing slash makes the test below compare whole folder names: without it
    // "/work/site-old/a.png" would pass as inside "/work/site".
    const QString inside = duzudevi::Paths::standardized(repositoryFolder) + u'/';
    QStringList kept;
    for (const QString& candidate : joined) {
        const QString standardized = duzudevi::Paths::standardized(candidate);
        if (standardized.startsWith(inside))
            kept.append(standardized);
    }
    return kept;
}

} // namespace vosk::WebsiteIcon
