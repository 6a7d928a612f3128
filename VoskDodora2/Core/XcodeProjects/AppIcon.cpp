/*
 * Finds an app's icon set, picks the largest image it lists, and can replace the set's content
 * with one new icon. The steps build on each other: the build setting gives the set's name, fixed
 * places and then a folder walk give the set, its Contents.json gives the file, and the file gives
 * the image. Lookups answer a missing or malformed piece with none, while installing logs a
 * warning and returns false. Paths are compared after links are resolved, so a set or image that
 * really lies elsewhere is refused.
 */
#include "Core/XcodeProjects/AppIcon.h"

#include "Configuration/Vidiv.h"
#include "Core/XcodeProjects/PlatformJson.h"
#include "Core/XcodeProjects/XcodeProjectFileChange.h"
#include "Core/XcodeProjects/XcodeProjectError.h"
#include "Foundation/Paths.h"
#include "Json/JsonText.h"

#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>

#include <cmath>

namespace vosk::XcodeProjectManager {

namespace {

using duzudevi::Json;
using duzudevi::Paths::standardized;

const QString contentsName = QStringLiteral("Contents.json");

void warn(const QString& message)
{
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning, message, {});
}

// Bounds the recursion of walkFor. The starting folder is depth 0, so folders at depth 24 are
// still listed and those at 25 are not.
constexpr int deepestWalk = 24;

// A file or folder that is what it says, not a link to one elsewhere.
bool isOwnFile(const QString& path)
{
    const QFileInfo item(path);
    return item.isFile() && !item.isSymLink();
}

// A set counts only with a regular Contents.json of its own. A linked set folder or a linked
// Contents.json is refused, because it would lead to files kept elsewhere.
bool hasContents(const QString& set)
{
    const QFileInfo item(set);
    return item.isDir() && !item.isSymLink() && isOwnFile(set + u'/' + contentsName);
}

// The path's place below the folder with every link on the way resolved;
// none when it leads out.
std::optional<QString> placeBelow(const QString& folder, const QString& path)
{
    // Both sides are resolved, not just the path: if the folder itself lies behind a link, a
    // resolved path would never match its unresolved form. With /a linking to /b, /a/x becomes
    // /b/x and is still found inside.
    const std::optional<QString> real = duzudevi::Paths::canonical(standardized(path));
    const std::optional<QString> root = duzudevi::Paths::canonical(standardized(folder));
    if (!real || !root)
        return std::nullopt;
    return duzudevi::Paths::relativeInside(*root, *real);
}

// Measured against the folder's boundary and not its path, so a set reached through a link higher
// up is accepted as long as it resolves to somewhere inside the boundary.
bool isIconSetOf(const ProjectFolder& folder, const QString& set)
{
    return hasContents(set) && placeBelow(folder.boundary, set).has_value();
}

// A name the project gives a file or an asset: one component, never a way up or out.
bool isSingleName(const QString& name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(u'\\')
        && !name.contains(QChar(0));
}

// Entries that match are neither tested as icon sets nor descended into, which keeps copies in
// build output from being taken for the app's own set.
bool isSkippedInWalk(const QFileInfo& entry)
{
    const QString name = entry.fileName();
    return entry.suffix() == QStringLiteral("xcodeproj") || name.endsWith(QStringLiteral("_build"))
        || name == QStringLiteral("DerivedData");
}

// The walk's match inside an asset catalog, else the first match anywhere.
std::optional<QString> walkFor(const QString& folder, const QString& setName, std::optional<QString>& fallback,
                               int depth)
{
    // None from this function does not mean nothing was seen: a match outside a catalog is
    // reported only through fallback, which the caller has to check afterwards.
    if (depth > deepestWalk)
        return std::nullopt;
    // Sorting by name makes the choice among several matches repeatable. Hidden folders are not
    // asked for, so .git and the like are left out.
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::AllDirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        // Skipping links also keeps the walk from running in circles through a link to a parent
        // folder.
        if (isSkippedInWalk(entry) || entry.isSymLink())
            continue;
        const QString path = entry.filePath();
        if (entry.fileName() == setName && hasContents(path)) {
            // Only the direct parent is looked at. Assets.xcassets/AppIcon.appiconset wins at
            // once, but Assets.xcassets/Icons/AppIcon.appiconset becomes at most the fallback.
            if (duzudevi::Paths::extension(folder) == QStringLiteral("xcassets"))
                return path;
            // The fallback is shared by the whole recursion, so the first one met stays and later
            // ones are ignored.
            if (!fallback)
                fallback = path;
            continue;
        }
        if (std::optional<QString> found = walkFor(path, setName, fallback, depth + 1))
            return found;
    }
    return std::nullopt;
}

// "1024x1024" gives 1024 and "83.5x83.5" gives 83.5, which is why this is a double. Text that does
// not start with a number before the "x" leaves ok false.
double numberBeforeX(const QString& size, bool& ok)
{
    return size.section(u'x', 0, 0).toDouble(&ok);
}

// This replaces the whole Contents.json, so entries for earlier images are gone after an install
// and only the new file is named.
QByteArray contentsJson()
{
    // A slot carries no filename, so it is an empty place for that appearance, and appIconFile
    // passes over it when it looks for an image.
    const auto slot = [](const char* appearance) {
        return Json{{"appearances", Json::array({{{"appearance", "luminosity"}, {"value", appearance}}})},
                    {"idiom", "universal"},
                    {"platform", "ios"},
                    {"size", "1024x1024"}};
    };
    const Json contents{
        {"images", Json::array({{{"filename", installedIconFileName.toStdString()},
                                 {"idiom", "universal"},
                                 {"platform", "ios"},
                                 {"size", "1024x1024"}},
                                slot("dark"),
                                slot("tinted")})},
        {"info", {{"author", "xcode"}, {"version", 1}}}};
    return PlatformJson::pretty(contents);
}

} // namespace

std::optional<QString> appIconName(const ProjectFolder& folder)
{
    const std::optional<QString> bundle = locateXcodeProject(folder.path);
    if (!bundle)
        return std::nullopt;
    OpenedXcodeProject project;
    try {
        project = readBundle(*bundle, folder.root);
    } catch (const std::exception&) {
        // A project that cannot be read is logged and then treated like one without the setting,
        // so findAppIconSet goes on with "AppIcon".
        log(QStringLiteral("app_icon"), QStringLiteral("xcodeproj_parse_failed"), {{QStringLiteral("path"), *bundle}},
            duzudevi::VidivLogLevel::warning);
        return std::nullopt;
    }
    const std::optional<QString> app = appTarget(project.file);
    const std::optional<QString> value =
        app ? buildSettingValue(project.file, *app, QStringLiteral("ASSETCATALOG_COMPILER_APPICON_NAME")) : std::nullopt;
    if (!value)
        return std::nullopt;
    QString name = value->trimmed();
    // Quotes go before the suffix: for "Icon.appiconset" in quotes, the closing quote would
    // otherwise hide the suffix from the endsWith test below. The result is Icon.
    while (!name.isEmpty() && (name.front() == u'"' || name.front() == u'\''))
        name.remove(0, 1);
    while (!name.isEmpty() && (name.back() == u'"' || name.back() == u'\''))
        name.chop(1);
    if (name.endsWith(QStringLiteral(".appiconset")))
        name.chop(QStringLiteral(".appiconset").size());
    // The name becomes part of a path, so one with a slash is refused, and so is one with an
    // unexpanded $(...) reference, which would match no folder.
    if (!isSingleName(name) || name.contains(QStringLiteral("$(")))
        return std::nullopt;
    return name;
}

std::optional<QString> findAppIconSet(const ProjectFolder& folder, const QString& appFolderName)
{
    const QString setName = appIconName(folder).value_or(QStringLiteral("AppIcon")) + QStringLiteral(".appiconset");
    // The order is the preference: the app's folder, then the folder named like the project, then
    // the top of the project folder. The first that is a real set wins, and the walk runs only
    // when none is.
    QStringList candidates{standardized(folder.path + u'/' + appFolderName + QStringLiteral("/Assets.xcassets/") + setName)};
    if (const std::optional<QString> bundle = locateXcodeProject(folder.path)) {
        // The bundle's name without its extension, so Demo.xcodeproj gives Demo.
        const QString projectName = duzudevi::Paths::lastComponent(*bundle).chopped(QStringLiteral(".xcodeproj").size());
        candidates.append(standardized(folder.path + u'/' + projectName + QStringLiteral("/Assets.xcassets/") + setName));
    }
    candidates.append(standardized(folder.path + QStringLiteral("/Assets.xcassets/") + setName));
    // The app's folder often has the project's name. Removing duplicates keeps the first
    // occurrence, so the order of preference holds.
    candidates.removeDuplicates();
    for (const QString& candidate : candidates) {
        if (isIconSetOf(folder, candidate))
            return candidate;
    }
    std::optional<QString> fallback;
    std::optional<QString> found = walkFor(folder.path, setName, fallback, 0);
    if (!found)
        found = fallback;
    // The walk tests only for contents, so its result still has to pass the boundary check that
    // the fixed candidates went through above.
    if (found && !isIconSetOf(folder, *found))
        return std::nullopt;
    return found;
}

std::optional<QString> appIconFile(const ProjectFolder& folder, const QString& appFolderName)
{
    const std::optional<QString> set = findAppIconSet(folder, appFolderName);
    if (!set)
        return std::nullopt;
    QFile file(*set + u'/' + contentsName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    Json contents;
    try {
        contents = duzudevi::JsonText::parse(file.readAll());
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!contents.is_object() || !contents.contains("images") || !contents["images"].is_array())
        return std::nullopt;
    std::optional<Json> best;
    long bestPixels = -1;
    for (const Json& image : contents["images"]) {
        // Entries without a filename or a size are passed over, so an empty slot can never be the
        // best image.
        if (!image.is_object() || !image.contains("filename") || !image["filename"].is_string() || !image.contains("size")
            || !image["size"].is_string())
            continue;
        bool sizeOk = false;
        const double size = numberBeforeX(QString::fromStdString(image["size"].get<std::string>()), sizeOk);
        if (!sizeOk)
            continue;
        // Without a readable scale the size already is the pixel count. "60x60" at "2x" gives 120,
        // and "83.5x83.5" at "2x" gives 167.
        double scale = 1;
        if (image.contains("scale") && image["scale"].is_string()) {
            QString text = QString::fromStdString(image["scale"].get<std::string>());
            while (text.startsWith(u'x'))
                text.remove(0, 1);
            while (text.endsWith(u'x'))
                text.chop(1);
            bool scaleOk = false;
            const double read = text.toDouble(&scaleOk);
            if (scaleOk)
                scale = read;
        }
        const long pixels = std::lround(size * scale);
        // On equal pixels the earlier entry stays, unless it is for a certain appearance and the
        // new one is not. A dark 1024 listed first thus gives way to a plain 1024 after it.
        const bool replaces = !best || pixels > bestPixels
            || (pixels == bestPixels && best->contains("appearances") && !image.contains("appearances"));
        if (replaces) {
            best = image;
            bestPixels = pixels;
        }
    }
    if (!best)
        return std::nullopt;
    // Only the winner's file is looked at. If it is missing or refused below, the answer is none
    // and not the next largest image.
    const QString fileName = QString::fromStdString((*best)["filename"].get<std::string>());
    const QString path = *set + u'/' + fileName;
    // The image is the set's own: no other folder's file, and no link to one.
    if (!isSingleName(fileName) || !isOwnFile(path) || !placeBelow(*set, path))
        return std::nullopt;
    return path;
}

std::optional<QImage> appIconImage(const ProjectFolder& folder, const QString& appFolderName, int maximumPixels,
                                   bool fullSize)
{
    const std::optional<QString> path = appIconFile(folder, appFolderName);
    if (!path)
        return std::nullopt;
    QImageReader reader(*path);
    // Must be set before read(), so that an orientation stored in the file is applied to the
    // pixels and the width and height below are the upright ones.
    reader.setAutoTransform(true);
    if (!reader.canRead())
        return std::nullopt;
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    // Images are only ever made smaller, and a maximum of zero or less means no limit. A 200 by
    // 100 image with a maximum of 50 becomes 50 by 25.
    if (fullSize || maximumPixels <= 0 || std::max(image.width(), image.height()) <= maximumPixels)
        return image;
    return image.scaled(maximumPixels, maximumPixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

bool installAppIcon(const ProjectFolder& folder, const QString& appFolderName, const QImage& image)
{
    const std::optional<QString> set = findAppIconSet(folder, appFolderName);
    // The place is taken below the root, which is also what the write at the end is bound to. A
    // set inside the boundary but outside the root can be read, yet not installed into.
    const std::optional<QString> setPlace = set ? placeBelow(folder.root, *set) : std::nullopt;
    if (!setPlace) {
        warn("AppIcon.appiconset directory not found in project: " + folder.path);
        return false;
    }
    if (image.isNull()) {
        warn(QStringLiteral("Failed to resize icon to 1024x1024"));
        return false;
    }
    // With premultiplied alpha, smooth scaling does not mix the hidden colour of transparent
    // pixels into the visible edges.
    QImage icon = image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                      .scaled(1024, 1024, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Only an image without a colour space gets the sRGB tag, and its pixel values stay as they
    // are. One that has its own keeps it.
    if (!icon.colorSpace().isValid())
        icon.setColorSpace(QColorSpace::SRgb);
    QByteArray png;
    // The PNG is encoded in memory first, so an encoding failure returns before anything in the
    // set has changed.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.canWrite()) {
        warn(QStringLiteral("Failed to create PNG destination for app icon"));
        return false;
    }
    if (!writer.write(icon)) {
        warn(QStringLiteral("Failed to finalize app icon PNG"));
        return false;
    }
    // The image and the Contents.json that names it are one change: a process
    // killed midway leaves the old set or the new one.
    const QString setPath = folder.root + u'/' + *setPlace;
    try {
        XcodeProjectFileChange::write(
            {{setPath + u'/' + installedIconFileName, png}, {setPath + u'/' + contentsName, contentsJson()}}, folder.root);
    } catch (const XcodeProjectError& error) {
        warn("Failed to install the app icon: " + error.message());
        return false;
    }
    return true;
}

} // namespace vosk::XcodeProjectManager
