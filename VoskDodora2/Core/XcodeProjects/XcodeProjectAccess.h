#pragma once

#include "Core/XcodeProjects/ProjectFile/PbxProject.h"
#include "Logging/VidivLogger.h"

#include <QString>
#include <QStringList>
#include <map>
#include <optional>

namespace vosk {

// The folder that holds an app's .xcodeproj, the folder that paths the
// project file names must stay inside (the repository; the folder itself
// when nobody says otherwise), and the folder every write is made beneath:
// the project folder that holds the repository. The agent's commands may
// swap any folder inside a project folder for a link, the repository's own
// among them, but never the project folder, so only its links are resolved.
struct ProjectFolder {
    QString path;
    QString boundary;
    QString root;

    ProjectFolder(const QString& folder) : path(folder), boundary(folder), root(folder) { }
    ProjectFolder(const QString& folder, const QString& repository, const QString& projectFolder)
        : path(folder), boundary(repository), root(projectFolder)
    {
    }
    ProjectFolder(const char* folder) : ProjectFolder(QString::fromUtf8(folder)) { }
};

// One project read from its bundle.
struct OpenedXcodeProject {
    QString bundle;
    // The bundle's name without ".xcodeproj".
    QString name;
    PbxProject file;
    // The files a change writes along with the project file, by path, with
    // their new contents: the Info.plist whose identifier moves with a build
    // setting, a new extension's files. save() writes them all or none.
    std::map<QString, QByteArray> filesWithProject;
    // The folders those files need that the change makes (a new extension's
    // folder): made with them, and gone again when the change is undone.
    QStringList foldersWithProject;
    // The project folder a save is made beneath (ProjectFolder::root).
    QString root;
};

// How every operation on an Xcode project finds, reads and saves it, its
// targets and build settings, and writes its log.
namespace XcodeProjectManager {

inline const QString bundleIdentityCategory = QStringLiteral("bundle_identity");
inline const QString extensionCategory = QStringLiteral("app_extension");
inline const QString entitlementsCategory = QStringLiteral("entitlements");

inline const QString applicationType = QStringLiteral("com.apple.product-type.application");
inline const QString appExtensionType = QStringLiteral("com.apple.product-type.app-extension");
inline const QString extensionKitType = QStringLiteral("com.apple.product-type.extensionkit-extension");

// The first entry of the folder (one level, hidden ones too, in listing order) ending in ".xcodeproj".
std::optional<QString> locateXcodeProject(const QString& directory);
// Reads a bundle's project.pbxproj, to be saved beneath the project folder
// (ProjectFolder::root); throws what the reader threw, or writeFailed when
// the bundle or its project file is a symbolic link.
OpenedXcodeProject readBundle(const QString& bundle, const QString& root);
// Locates and reads; projectNotFound, or writeFailed with the reader's description.
OpenedXcodeProject open(const ProjectFolder& folder);
// Replaces project.pbxproj and the files that go with it, makes their new
// folders and removes the entries given (absolute), all or none
// (XcodeProjectFileChange), beneath the project's root and through no
// symbolic link; writeFailed on failure, and when the root does not hold
// the bundle.
void save(const OpenedXcodeProject& project, const QStringList& removals = {});

// The native targets in the root object's order (else the objects' order).
QStringList nativeTargets(const PbxProject& project);
QString targetName(const PbxProject& project, const QString& target);
QString productType(const PbxProject& project, const QString& target);
std::optional<QString> targetNamed(const PbxProject& project, const QString& name);
// The first native target that is an application.
std::optional<QString> appTarget(const PbxProject& project);
bool isExtensionType(const QString& productType);

// The target's configurations in its list's order.
QStringList configurations(const PbxProject& project, const QString& target);
// The first non-empty text value of the setting among them, as stored.
std::optional<QString> buildSettingValue(const PbxProject& project, const QString& target, const QString& key);
// Sets the setting in every configuration of the target.
void setBuildSetting(PbxProject& project, const QString& target, const QString& key, const PbxValue& value);

// A path the project file names ("$(SRCROOT)/App/App.entitlements"), with the
// project's variables expanded, as an absolute path; writeFailed "… lies
// outside the project folder" when it leaves the boundary (links resolved).
QString resolvedProjectPath(const ProjectFolder& folder, const PbxProject& project, const QString& target,
                            const QString& path);

void log(const QString& category, const QString& action, duzudevi::LogFields fields, duzudevi::VidivLogLevel level);

} // namespace XcodeProjectManager

} // namespace vosk
