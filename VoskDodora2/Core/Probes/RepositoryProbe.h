#pragma once

#include "Core/Probes/GameEngine.h"
#include "Core/RunConfiguration/RepoType.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace duzudevi {
class ProjectLayout;
}

namespace vosk {

// What one tagged repository of a chat's scope holds, read from the disk
// when asked and never cached.
struct RepositoryProbe {
    // How tools and the model name the repository: "." or a folder name in the
    // project root, "../" and the used folder's name (and "/" and a name) elsewhere.
    QString key;
    QString url;
    // The scope folder the repository was found in, as the scope lists it.
    QString owner;
    // The key under which the owner's run configuration records the repository.
    QString ownerKey;
    RepoType type = RepoType::iOSApp;
    std::optional<QString> xcodeProject;
    // The app's source folder beside the Xcode project.
    std::optional<QString> appFolder;
    bool hasKeyManager = false;
    std::optional<GameEngine> gameEngine;
    bool hasGameTemplate = false;
    bool hasNoFiles = false;
    bool hasEntryPage = false;

    // The tagged repositories of one scope folder, in its layout's order.
    static std::vector<RepositoryProbe> probeFolder(const QString& owner, const std::optional<QString>& keyPrefix,
                                                    const duzudevi::ProjectLayout& layout,
                                                    const QMap<QString, RepoType>& repoTypes);
    // Probes one repository; the map must hold ownerKey.
    static RepositoryProbe make(const QString& ownerKey, const QString& owner, const QMap<QString, RepoType>& repoTypes,
                                const std::optional<QString>& keyPrefix);

    // The keys of the probes, in their order.
    static QStringList keysOf(const std::vector<RepositoryProbe>& repositories);
    // The Game template's files the folder lacks, in template order; without an
    // engine "game.json" and the common files, without looking.
    static QStringList missingTemplateFiles(const QString& repositoryFolder, std::optional<GameEngine> engine);
    // True also when the folder cannot be listed.
    static bool isEmptyFolder(const QString& folder);
    // The repository's single Xcode project, at its top level or one folder down.
    static std::optional<QString> xcodeProjectIn(const QString& repositoryFolder);
    // The Xcode projects (with a project.pbxproj) directly inside a folder.
    static QStringList xcodeProjectsIn(const QString& folder);
    static std::optional<QString> appFolderForProject(const QString& xcodeProject);
    static bool hasKeyManagerIn(const std::optional<QString>& appFolder);
    // Folders of build output that searches of an app's files never enter.
    static const QSet<QString>& buildOutputFolders();
    // Visible entries (no leading ".") in file-name order; empty when unlistable.
    static QStringList visibleEntriesOf(const QString& folder);

    bool operator==(const RepositoryProbe&) const = default;
};

} // namespace vosk
