/*
 * Turns a bundled template folder into a list of in-memory files with the project name filled in.
 * appTemplateFiles resolves the folder through appTemplateFolder, walks it, reads each file whole
 * and hands the bytes to substituteProjectName, keeping the original bytes when that returns none.
 * Nothing is written to disk here.
 */
#include "Core/Templates/AppTemplateFiles.h"

#include "Core/Application/AppResources.h"
#include "Configuration/Vidiv.h"
#include "Foundation/Paths.h"
#include "Text/StrictTextCodecs.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace vosk {
namespace {

const QString placeholder = QStringLiteral("ProjectName");

// The extension picks the escaping; other kinds get the name unchanged. A"B becomes A\"B in
// package.json and stays A"B in main.js.
QString escapedProjectName(const QString& projectName, const QString& relativePath)
{
    const QString extension = duzudevi::Paths::extension(relativePath);
    QString escaped = projectName;
    if (extension == u"json") {
        // Backslashes go first; otherwise the ones added for the quotes would be doubled.
        escaped.replace(u'\\', QStringLiteral("\\\\"));
        escaped.replace(u'"', QStringLiteral("\\\""));
    } else if (extension == u"html") {
        // The ampersand goes first, so those in the entities added next are not escaped again.
        escaped.replace(u'&', QStringLiteral("&amp;"));
        escaped.replace(u'<', QStringLiteral("&lt;"));
        escaped.replace(u'>', QStringLiteral("&gt;"));
    }
    return escaped;
}

void logMissingTemplate(const QString& folder)
{
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::error,
                                   QStringLiteral("A bundled template is missing from the app bundle"),
                                   {{QStringLiteral("action"), QStringLiteral("bundled_template")},
                                    {QStringLiteral("folder"), folder}});
}

std::optional<QByteArray> readBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    // readAll has no failure result of its own, so a read that broke off halfway is caught here.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

} // namespace

std::optional<QString> appTemplateFolder(const QString& folder)
{
    const QString path = duzudevi::Paths::standardized(AppResources::path(QStringLiteral("Templates/") + folder));
    if (!QFileInfo(path).isDir())
        return std::nullopt;
    return path;
}

QList<AppTemplateFile> appTemplateFiles(const QString& folder, const QString& projectName)
{
    const std::optional<QString> templateFolder = appTemplateFolder(folder);
    if (!templateFolder) {
        logMissingTemplate(folder);
        return {};
    }
    // The trailing slash keeps a sibling such as "game2" from matching "game". Both paths are
    // standardized, so they compare alike.
    const QString prefix = *templateFolder + u'/';
    QList<AppTemplateFile> files;
    QDirIterator walk(*templateFolder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QFileInfo entry(walk.next());
        if (!entry.isFile() || entry.isSymLink() || entry.fileName() == u".DS_Store")
            continue;
        const QString path = duzudevi::Paths::standardized(entry.filePath());
        if (!path.startsWith(prefix))
            continue;
        const QString relativePath = path.mid(prefix.size());
        const std::optional<QByteArray> bytes = readBytes(path);
        if (!bytes)
            continue;
        files.append({relativePath, substituteProjectName(*bytes, relativePath, projectName).value_or(*bytes)});
    }
    // The directory walk promises no order; sorting makes the result repeatable.
    std::sort(files.begin(), files.end(),
              [](const AppTemplateFile& a, const AppTemplateFile& b) { return a.relativePath < b.relativePath; });
    return files;
}

std::optional<QByteArray> substituteProjectName(const QByteArray& data, const QString& relativePath,
                                                const QString& projectName)
{
    if (relativePath.startsWith(QStringLiteral("vendor/")))
        return std::nullopt;
    // Strict decoding fails on bytes that are not UTF-8, which leaves images and other binary
    // files untouched.
    std::optional<QString> text = duzudevi::StrictTextCodecs::decodeUtf8(data);
    if (!text || !text->contains(placeholder))
        return std::nullopt;
    text->replace(placeholder, escapedProjectName(projectName, relativePath));
    return text->toUtf8();
}

} // namespace vosk
