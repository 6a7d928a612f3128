/*
 * Makes two PNG files from one drawing and puts them into a site's repository together with the
 * page that links them. install() prepares the icons and the page's new text in memory and hands
 * them over as one set of files, so a drawing that cannot be decoded stops it before anything is
 * written. linkIcons() rewrites a page alone. Both get the text from pageLinkingIcons(), which
 * takes the old icon links out before it adds the new ones, so a repeated run does not pile them
 * up.
 */
#include "Core/WebsiteIcon/WebsiteIconInstall.h"

#include "Configuration/Vidiv.h"
#include "Core/StepJournals/FileSetChange.h"
#include "Storage/StateFile.h"
#include "Text/StrictTextCodecs.h"
#include "ToolEngine/RepositoryFileWrites.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QRegularExpression>

namespace vosk::WebsiteIcon {
namespace RepositoryFileWrites = duzudevi::RepositoryFileWrites;

namespace {

using duzudevi::StateFile;

// Megabytes a decoded drawing may take; a larger one is refused, not decoded.
constexpr int decodeAllocationLimitMB = 64;

const QString installAction = QStringLiteral("install_website_icon");

void logWarning(const QString& message, const std::optional<QString>& error = std::nullopt)
{
    duzudevi::LogFields fields{{QStringLiteral("action"), installAction}};
    if (error)
        fields.insert(QStringLiteral("error"), *error);
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning, message, fields);
}

// Matches a whole link tag whose rel value starts with an icon name, with or without "shortcut"
// before it: "shortcut icon" and "apple-touch-icon" match, "stylesheet" and "mask-icon" do not.
// The indentation before the tag and one line break after it belong to the match, so removing it
// leaves no blank line behind.
const QRegularExpression& iconLink()
{
    static const QRegularExpression expression(
        QStringLiteral("[ \\t]*<link\\b[^>]*\\brel\\s*=\\s*[\"']?(?:shortcut\\s+)?(?:icon|apple-touch-icon(?:-precomposed)?)"
                       "[\"']?(?:\\s[^>]*)?>[ \\t]*\\n?"),
        QRegularExpression::CaseInsensitiveOption);
    return expression;
}

// The prefix goes straight before the file name: "/" gives "/favicon.png", resolved from the
// site's root, and an empty one gives "favicon.png", resolved from the page's own folder. The text
// ends with a line break so that the closing head tag stays on a line of its own.
QString linkLines(const QString& hrefPrefix)
{
    return QStringLiteral("    <link rel=\"icon\" type=\"image/png\" href=\"") + hrefPrefix
        + QStringLiteral("favicon.png\">\n    <link rel=\"apple-touch-icon\" href=\"") + hrefPrefix
        + QStringLiteral("apple-touch-icon.png\">\n");
}

// A page behind a link is not the repository's own to rewrite.
std::optional<QString> readPage(const QString& page)
{
    if (QFileInfo(page).isSymLink())
        return std::nullopt;
    const StateFile::ReadResult read = StateFile::read(page);
    if (read.status != StateFile::ReadStatus::read)
        return std::nullopt;
    // The text is later written back as the whole page, so it goes through the strict codec:
    // QString::fromUtf8 would put replacement characters in place of bytes it cannot read, and
    // they would end up in the user's file.
    return duzudevi::StrictTextCodecs::decodeUtf8(read.bytes);
}

// The repository's own folder: a link to one leads elsewhere, so the icons go to the top level.
bool isFolder(const QString& path)
{
    const QFileInfo item(path);
    return item.isDir() && !item.isSymLink();
}

} // namespace

std::optional<QByteArray> resized(const QByteArray& imageData, int largestSide)
{
    QBuffer source;
    source.setData(imageData);
    QImageReader reader(&source);
    // Applies the orientation stored in the image, so the width and height compared below are
    // those of the picture as it is seen. The PNG written afterwards then needs no such note.
    reader.setAutoTransform(true);
    reader.setAllocationLimit(decodeAllocationLimitMB);
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    // The longer side decides and the proportions stay: with a limit of 192, 1024 x 512 becomes
    // 192 x 96, and 100 x 50 is left alone. Nothing is padded, so a drawing that is not square
    // gives an icon that is not square.
    if (std::max(image.width(), image.height()) > largestSide)
        image = image.scaled(largestSide, largestSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QBuffer encoded;
    encoded.open(QIODevice::WriteOnly);
    QImageWriter writer(&encoded, "png");
    if (!writer.write(image))
        return std::nullopt;
    return encoded.data();
}

namespace {

// The page's text with its icon links replaced; none when the page cannot be
// read or has no "</head>".
std::optional<QByteArray> pageLinkingIcons(const QString& repository, const QString& page, const QString& hrefPrefix)
{
    std::optional<QString> text = readPage(repository + u'/' + page);
    if (!text)
        return std::nullopt;
    // Old links go first, because removing them shifts the text: a position of the closing head
    // tag found earlier would no longer be right for the insertion.
    text->remove(iconLink());
    const qsizetype headEnd = text->indexOf(QStringLiteral("</head>"), 0, Qt::CaseInsensitive);
    if (headEnd < 0)
        return std::nullopt;
    text->insert(headEnd, linkLines(hrefPrefix));
    return text->toUtf8();
}

} // namespace

bool linkIcons(const QString& repository, const QString& page, const QString& hrefPrefix)
{
    const std::optional<QByteArray> linked = pageLinkingIcons(repository, page, hrefPrefix);
    if (!linked)
        return false;
    // Just a failed write is logged. A page that cannot be read or has no closing head tag gives
    // false without a log entry.
    if (const std::optional<QString> error = RepositoryFileWrites::writeFile(repository, page, *linked)) {
        logWarning(QStringLiteral("A website's icon links could not be written"), error);
        return false;
    }
    return true;
}

std::optional<Installation> install(const QByteArray& imageData, const QString& repository)
{
    const QString publicFolder = repository + QStringLiteral("/public");
    const bool intoPublic = isFolder(publicFolder);
    const QString prefix = intoPublic ? QStringLiteral("public/") : QString();
    // Both sizes are made from the original drawing, not one from the other, so neither is scaled
    // twice.
    const std::optional<QByteArray> favicon = resized(imageData, 192);
    const std::optional<QByteArray> touchIcon = resized(imageData, 180);
    if (!favicon || !touchIcon) {
        logWarning(QStringLiteral("A website's icon could not be resized"));
        return std::nullopt;
    }
    std::vector<FileSetChange::Put> files{{prefix + QStringLiteral("favicon.png"), *favicon},
                                                  {prefix + QStringLiteral("apple-touch-icon.png"), *touchIcon}};
    Installation installation{prefix, std::nullopt};
    const QString rootPage = QStringLiteral("index.html");
    const QString publicPage = QStringLiteral("public/index.html");
    // The top-level page comes first. When the icons are in public/, it links them from the site's
    // root as "/favicon.png", since the folder's name is not part of the address; otherwise they
    // lie beside it and the link is relative. If that page cannot be used, public/index.html is
    // tried, which has the icons beside it. With neither, the icons are still installed and
    // linkedPage stays empty.
    if (std::optional<QByteArray> linked = pageLinkingIcons(repository, rootPage, intoPublic ? QStringLiteral("/") : QString())) {
        files.push_back({rootPage, *linked});
        installation.linkedPage = rootPage;
    } else if (std::optional<QByteArray> linkedPublic = intoPublic ? pageLinkingIcons(repository, publicPage, QString()) : std::nullopt) {
        files.push_back({publicPage, *linkedPublic});
        installation.linkedPage = publicPage;
    }
    // The icons and the page that links them are one change: a process killed
    // midway leaves the old set or the new one.
    if (const std::optional<QString> error = FileSetChange::putIntoRepository(repository, files)) {
        logWarning(QStringLiteral("A website's icon could not be written"), error);
        return std::nullopt;
    }
    return installation;
}

} // namespace vosk::WebsiteIcon
