/*
 * Finds the icon set inside an app folder's asset catalogs and writes an image with its matching
 * Contents.json into it. Both lookups go through iconSetIn(), and the written JSON uses the same
 * imageName as the image file, so the two cannot drift apart.
 */
#include "Core/Roadmap/AppIconInstall.h"

#include "Foundation/Paths.h"
#include "Json/JsonText.h"
#include "ToolEngine/RepositoryFileWrites.h"

#include <QDir>
#include <QFileInfo>

namespace vosk::AppIconInstall {
namespace {

using duzudevi::Json;

const QString iconSetName = QStringLiteral("AppIcon.appiconset");

std::optional<QString> iconSetIn(const QString& catalog)
{
    const QString set = duzudevi::Paths::appending(catalog, iconSetName);
    // A linked set counts as absent, so the search moves on to the next catalog.
    if (QFileInfo(set).isDir() && !QFileInfo(set).isSymLink())
        return set;
    return std::nullopt;
}

QByteArray contents()
{
    // The single entry replaces whatever the set listed before, so older images in the folder are
    // no longer named by it.
    const Json image = {{"filename", imageName.toStdString()}, {"idiom", "universal"}, {"platform", "ios"},
                        {"size", "1024x1024"}};
    const Json file = {{"images", Json::array({image})}, {"info", {{"author", "xcode"}, {"version", 1}}}};
    return duzudevi::JsonText::pretty(file);
}

} // namespace

std::optional<QString> findAppIconSet(const QString& appFolder)
{
    if (std::optional<QString> set = iconSetIn(duzudevi::Paths::appending(appFolder, QStringLiteral("Assets.xcassets"))))
        return set;
    const QStringList catalogs = QDir(appFolder).entryList({QStringLiteral("*.xcassets")}, QDir::Dirs | QDir::NoSymLinks,
                                                          QDir::Name);
    for (const QString& catalog : catalogs) {
        if (std::optional<QString> set = iconSetIn(duzudevi::Paths::appending(appFolder, catalog)))
            return set;
    }
    return std::nullopt;
}

bool installAppIcon(const QString& repository, const QString& iconSet, const QByteArray& png)
{
    namespace RepositoryFileWrites = duzudevi::RepositoryFileWrites;
    const std::optional<QString> set
        = duzudevi::Paths::relativeInside(duzudevi::Paths::standardized(repository), duzudevi::Paths::standardized(iconSet));
    // An empty relative path would mean the repository folder itself, which is no icon set.
    if (!set || set->isEmpty())
        return false;
    // writeFile() gives a value that tests true on failure, hence the negations. The image goes
    // first and && stops at a failure, so Contents.json is not rewritten to name an image that was
    // not written.
    return !RepositoryFileWrites::writeFile(repository, *set + u'/' + imageName, png)
        && !RepositoryFileWrites::writeFile(repository, *set + QStringLiteral("/Contents.json"), contents());
}

} // namespace vosk::AppIconInstall
