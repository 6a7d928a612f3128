/*
 * Inspects tagged repositories on disk and records what each holds: its Xcode project, app folder,
 * key manager, game engine, template files and entry page. probeFolder picks the tagged
 * repositories of one scope folder and calls make for each. Inside make later facts build on
 * earlier ones, so its steps cannot be freely reordered. Missing files and ambiguous projects show
 * up as empty or false fields, not as errors.
 */
#include "Core/Probes/RepositoryProbe.h"

#include "Foundation/NaturalOrder.h"
#include "Foundation/Paths.h"
#include "Core/PublishFiles/PublishFile.h"
#include "Storage/ProjectLayout.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace vosk {

namespace {

using duzudevi::Paths::appending;

// missingTemplateFiles reports files in this order, and a game counts as having the template only
// when none of these is missing, so adding a name here changes which repositories qualify.
const QStringList commonTemplateFiles{
    QStringLiteral("index.html"), QStringLiteral("src/main.js"), QStringLiteral("src/haptics.js"),
    QStringLiteral("src/icons.js"), QStringLiteral("vendor/symbols.js"),
};

QString engineLibrary(GameEngine engine)
{
    return engine == GameEngine::phaser ? QStringLiteral("vendor/phaser.min.js")
                                        : QStringLiteral("vendor/three/three.module.min.js");
}

// Follows links, so a link to an existing file counts while a dangling one does not.
bool isFile(const QString& path)
{
    const QFileInfo item(path);
    return item.exists() && !item.isDir();
}

// A folder of the repository itself: a link to a folder leads elsewhere, so it is none.
bool isFolder(const QString& path)
{
    const QFileInfo item(path);
    return item.isDir() && !item.isSymLink();
}

// The same for a file the project tools read and rewrite.
bool isOwnFile(const QString& path)
{
    const QFileInfo item(path);
    return item.isFile() && !item.isSymLink();
}

// With the prefix "../shared", the owner key "." gives "../shared" and "web" gives
// "../shared/web". Without a prefix the owner key is used as it is.
QString keyFor(const std::optional<QString>& prefix, const QString& ownerKey)
{
    if (!prefix)
        return ownerKey;
    return ownerKey == u"." ? *prefix : *prefix + u'/' + ownerKey;
}

} // namespace

const QSet<QString>& RepositoryProbe::buildOutputFolders()
{
    static const QSet<QString> names{
        QStringLiteral("build"), QStringLiteral(".build"), QStringLiteral("DerivedData"),
        QStringLiteral("Index.noindex"), QStringLiteral("ModuleCache.noindex"), QStringLiteral(".index-build"),
        QStringLiteral(".swiftpm"), QStringLiteral("Pods"),
    };
    return names;
}

QStringList RepositoryProbe::visibleEntriesOf(const QString& folder)
{
    // Without QDir::Hidden the listing leaves out names that begin with ".".
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    // On Windows being hidden is a file attribute and not a matter of the name, so dot names have
    // to be removed here as well.
    names.removeIf([](const QString& name) { return name.startsWith(u'.'); });
    duzudevi::sortNaturally(names);
    QStringList entries;
    for (const QString& name : names)
        entries.append(appending(folder, name));
    return entries;
}

// Dot entries do not count, so a folder holding only .git is empty in this sense.
bool RepositoryProbe::isEmptyFolder(const QString& folder)
{
    return visibleEntriesOf(folder).isEmpty();
}

QStringList RepositoryProbe::xcodeProjectsIn(const QString& folder)
{
    QStringList projects;
    for (const QString& entry : visibleEntriesOf(folder)) {
        // The suffix alone is not enough: the bundle must be a real folder with its own
        // project.pbxproj, so a leftover empty bundle or a link to another project is passed over.
        if (QFileInfo(entry).suffix() == u"xcodeproj" && isFolder(entry)
            && isOwnFile(appending(entry, QStringLiteral("project.pbxproj"))))
            projects.append(entry);
    }
    return projects;
}

// Answers only when the choice is unambiguous. One project at the top level wins outright; two or
// more there give none, without looking deeper. With none at the top, the subfolders together must
// hold exactly one, so A/A.xcodeproj alone is found, but adding B/B.xcodeproj makes the answer
// none.
std::optional<QString> RepositoryProbe::xcodeProjectIn(const QString& repositoryFolder)
{
    const QStringList topLevel = xcodeProjectsIn(repositoryFolder);
    if (topLevel.size() == 1)
        return topLevel.first();
    if (!topLevel.isEmpty())
        return std::nullopt;
    QStringList collected;
    for (const QString& entry : visibleEntriesOf(repositoryFolder)) {
        const QFileInfo item(entry);
        const QString extension = item.suffix();
        // Build output folders can hold projects that are not the app's own, such as the one in
        // Pods, which would spoil the count of one. Bundles are not searched as ordinary folders,
        // and links are not followed.
        if (!isFolder(entry) || buildOutputFolders().contains(item.fileName()) || extension == u"xcodeproj"
            || extension == u"xcworkspace")
            continue;
        collected += xcodeProjectsIn(entry);
    }
    if (collected.size() == 1)
        return collected.first();
    return std::nullopt;
}

std::optional<QString> RepositoryProbe::appFolderForProject(const QString& xcodeProject)
{
    const QFileInfo project(xcodeProject);
    // completeBaseName removes only the last suffix, so My.App.xcodeproj leads to a folder named
    // My.App beside it.
    const QString folder = appending(project.absolutePath(), project.completeBaseName());
    if (isFolder(folder))
        return folder;
    return std::nullopt;
}

// Both the Swift source and the encrypted key list must be present; no app folder means no key
// manager.
bool RepositoryProbe::hasKeyManagerIn(const std::optional<QString>& appFolder)
{
    return appFolder && isFile(appending(*appFolder, QStringLiteral("Utils/ApiKeyManager.swift")))
        && isFile(appending(*appFolder, QStringLiteral("ENCRYPTED_KEYS.plist")));
}

QStringList RepositoryProbe::missingTemplateFiles(const QString& repositoryFolder, std::optional<GameEngine> engine)
{
    // The library to look for depends on the engine, so without one there is nothing definite to
    // check and the names are returned unchecked.
    if (!engine)
        return QStringList{QStringLiteral("game.json")} + commonTemplateFiles;
    QStringList missing;
    for (const QString& file : QStringList{engineLibrary(*engine)} + commonTemplateFiles) {
        if (!isFile(appending(repositoryFolder, file)))
            missing.append(file);
    }
    return missing;
}

// The address comes first because all the disk checks start from it. The Xcode project leads to
// the app folder, which leads to the key manager, and the engine must be known before the template
// check.
RepositoryProbe RepositoryProbe::make(const QString& ownerKey, const QString& owner,
                                      const QMap<QString, RepoType>& repoTypes, const std::optional<QString>& keyPrefix)
{
    RepositoryProbe probe;
    probe.url = ownerKey == u"." ? owner : appending(owner, ownerKey);
    // For a key the map lacks, value would return a default type rather than fail, hence the
    // requirement that the map hold ownerKey.
    probe.type = repoTypes.value(ownerKey);
    probe.xcodeProject = xcodeProjectIn(probe.url);
    if (probe.xcodeProject)
        probe.appFolder = appFolderForProject(*probe.xcodeProject);
    if (probe.type == RepoType::game)
        probe.gameEngine = gameEngineFromManifest(probe.url);
    probe.key = keyFor(keyPrefix, ownerKey);
    probe.owner = owner;
    probe.ownerKey = ownerKey;
    probe.hasKeyManager = hasKeyManagerIn(probe.appFolder);
    // Fields a type does not set keep their defaults: hasNoFiles, for instance, stays false for an
    // empty web app folder.
    switch (probe.type) {
    case RepoType::game:
        // The engine test comes first, so an unreadable or unknown engine means no template even
        // if the common files are all there.
        probe.hasGameTemplate = probe.gameEngine && missingTemplateFiles(probe.url, probe.gameEngine).isEmpty();
        probe.hasNoFiles = isEmptyFolder(probe.url);
        probe.hasEntryPage = isFile(appending(probe.url, QStringLiteral("index.html")));
        break;
    case RepoType::webApp:
        probe.hasEntryPage = PublishFile::hasSiteEntry(probe.url);
        break;
    case RepoType::iOSApp:
        break;
    }
    return probe;
}

std::vector<RepositoryProbe> RepositoryProbe::probeFolder(const QString& owner, const std::optional<QString>& keyPrefix,
                                                          const duzudevi::ProjectLayout& layout,
                                                          const QMap<QString, RepoType>& repoTypes)
{
    QStringList candidates;
    // A folder that is itself a repository can contribute only ".", while otherwise the layout's
    // repositories are considered by name. Those without a recorded type are skipped, which also
    // satisfies make's precondition.
    if (layout.isRepository()) {
        if (repoTypes.contains(QStringLiteral(".")))
            candidates.append(QStringLiteral("."));
    } else {
        for (const QString& name : layout.repositories()) {
            if (repoTypes.contains(name))
                candidates.append(name);
        }
    }
    std::vector<RepositoryProbe> probes;
    for (const QString& key : candidates)
        probes.push_back(make(key, owner, repoTypes, keyPrefix));
    return probes;
}

QStringList RepositoryProbe::keysOf(const std::vector<RepositoryProbe>& repositories)
{
    QStringList keys;
    for (const RepositoryProbe& repository : repositories)
        keys.append(repository.key);
    return keys;
}

} // namespace vosk
