#include "Core/WebsiteIcon/WebsiteIconInstall.h"

#include "Configuration/Vidiv.h"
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

const QRegularExpression& iconLink()
{
    static const QRegularExpression expression(
        QStringLiteral("[ \\t]*<link\\b[^>]*\\brel\\s*=\\s*[\"']?(?:shortcut\\s+)?(?:icon|apple-touch-icon(?:-precomposed)?)"
                       "[\"']?(?:\\s[^>]*)?>[ \\t]*\\n?"),
        QRegularExpression::CaseInsensitiveOption);
    return expression;
}

QString linkLines(const QString& hrefPrefix)
{
    return QStringLiteral("    <link rel=\"icon\" type=\"image/png\" href=\"") + hrefPrefix
        + QStringLiteral("favicon.png\">\n    <link rel=\"apple-touch-icon\" href=\"") + hrefPrefix
        + QStringLiteral("apple-touch-icon.png\">\n");
}

std::optional<QString> readPage(const QString& page)
{
    const StateFile::ReadResult read = StateFile::read(page);
    if (read.status != StateFile::ReadStatus::read)
        return std::nullopt;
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
    reader.setAutoTransform(true);
    reader.setAllocationLimit(decodeAllocationLimitMB);
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    if (std::max(image.width(), image.height()) > largestSide)
        image = image.scaled(largestSide, largestSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QBuffer encoded;
    encoded.open(QIODevice::WriteOnly);
    QImageWriter writer(&encoded, "png");
    if (!writer.write(image))
        return std::nullopt;
    return encoded.data();
}

bool linkIcons(const QString& repository, const QString& page, const QString& hrefPrefix)
{
    std::optional<QString> text = readPage(repository + u'/' + page);
    if (!text)
        return false;
    text->remove(iconLink());
    const qsizetype headEnd = text->indexOf(QStringLiteral("</head>"), 0, Qt::CaseInsensitive);
    if (headEnd < 0)
        return false;
    text->insert(headEnd, linkLines(hrefPrefix));
    if (const std::optional<QString> error = RepositoryFileWrites::writeFile(repository, page, text->toUtf8())) {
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
    const std::optional<QByteArray> favicon = resized(imageData, 192);
    const std::optional<QByteArray> touchIcon = resized(imageData, 180);
    if (!favicon || !touchIcon) {
        logWarning(QStringLiteral("A website's icon could not be resized"));
        return std::nullopt;
    }
    for (const auto& [name, bytes] : {std::pair{QStringLiteral("favicon.png"), *favicon},
                                      std::pair{QStringLiteral("apple-touch-icon.png"), *touchIcon}}) {
        if (const std::optional<QString> error = RepositoryFileWrites::writeFile(repository, prefix + name, bytes)) {
            logWarning(QStringLiteral("A website's icon could not be written"), error);
            return std::nullopt;
        }
    }
    if (linkIcons(repository, QStringLiteral("index.html"), intoPublic ? QStringLiteral("/") : QString()))
        return Installation{prefix, QStringLiteral("index.html")};
    if (!intoPublic)
        return Installation{prefix, std::nullopt};
    if (linkIcons(repository, QStringLiteral("public/index.html"), QString()))
        return Installation{prefix, QStringLiteral("public/index.html")};
    return Installation{prefix, std::nullopt};
}

} // namespace vosk::WebsiteIcon
