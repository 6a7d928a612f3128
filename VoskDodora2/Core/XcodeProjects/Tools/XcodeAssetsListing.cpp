// xcode_project's assets action: the app's bundle resources and the sets of
// its asset catalogs, with how code names each.
#include "Core/XcodeProjects/Tools/XcodeToolActions.h"

#include "Core/Probes/RepositoryProbe.h"
#include "Foundation/Paths.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace vosk::XcodeProjectTools {

namespace {

// Walks Resources with its subfolders. The path shown keeps a subfolder, while the lookup code
// names the file alone: Resources/Sounds/ping.wav is given as forResource "ping", withExtension
// "wav".
void addResourceLines(const QString& base, QStringList& lines)
{
    const QString resources = duzudevi::Paths::standardized(base + QStringLiteral("/Resources"));
    QDirIterator walk(resources, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QFileInfo file(walk.next());
        // Both paths are standardized alike, so that they can be compared. The first dot test
        // catches a hidden name at the top (.cache/a), the "/." test one further down
        // (a/.cache/b).
        const std::optional<QString> below =
            duzudevi::Paths::relativeInside(resources, duzudevi::Paths::standardized(file.filePath()));
        if (!below || below->isEmpty() || below->split(u'/').front().startsWith(u'.')
            || below->contains(QStringLiteral("/.")))
            continue;
        // completeBaseName and suffix split at the last dot, so data.v2.json gives "data.v2" and
        // "json".
        lines.append("Resources/" + *below + ": a bundle resource, Bundle.main.url(forResource: \"" + file.completeBaseName()
                     + "\", withExtension: \"" + file.suffix() + "\")");
    }
}

// Recurses until it meets a set. A set is reported and not entered; other folders, catalogs
// included, are searched further.
void addSetLines(const QString& folder, QStringList& lines)
{
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::AllDirs | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        const QString extension = entry.suffix();
        // Build output would repeat the app's assets, and following a symbolic link could make the
        // recursion loop.
        if (extension == QStringLiteral("xcodeproj") || extension == QStringLiteral("xcworkspace")
            || RepositoryProbe::buildOutputFolders().contains(entry.fileName()) || entry.isSymLink())
            continue;
        const QString name = entry.completeBaseName();
        // Only the direct parent is named, as in "Assets.xcassets/Logo.imageset: ".
        const QString prefix = QFileInfo(folder).fileName() + u'/' + entry.fileName() + QStringLiteral(": ");
        if (extension == QStringLiteral("imageset"))
            lines.append(prefix + "Image(\"" + name + "\")");
        else if (extension == QStringLiteral("colorset"))
            lines.append(prefix + "Color(\"" + name + "\")");
        else if (extension == QStringLiteral("dataset"))
            lines.append(prefix + "NSDataAsset(name: \"" + name + "\")");
        else
            addSetLines(entry.filePath(), lines);
    }
}

} // namespace

Result listAssets(const Project& project)
{
    const QString base = project.probe.appFolder.value_or(project.folder());
    QStringList lines;
    addResourceLines(base, lines);
    addSetLines(base, lines);
    // Sorted because folder walks promise no order of their own.
    lines.sort();
    if (lines.isEmpty())
        return {true, QStringLiteral("The app has no custom assets: nothing in Resources and no image, color or data sets "
                                     "in its asset catalogs. Images go in Assets.xcassets as image sets; other files in "
                                     "Resources.")};
    return {true, "Assets of " + duzudevi::Paths::lastComponent(base) + ":\n" + lines.join(u'\n')};
}

} // namespace vosk::XcodeProjectTools
