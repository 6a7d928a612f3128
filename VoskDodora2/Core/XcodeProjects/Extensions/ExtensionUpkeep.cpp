// Listing, removing and re-identifying the app-extension targets of a project.
#include "Core/XcodeProjects/Extensions/ExtensionTargets.h"

#include "Core/XcodeProjects/BundleIdentity.h"
#include "Core/XcodeProjects/Entitlements.h"
#include "Core/XcodeProjects/Extensions/ExtensionScaffold.h"
#include "Core/XcodeProjects/XcodeProjectError.h"
#include "Core/XcodeProjects/XcodeProjectFileChange.h"
#include "Foundation/CollationLocale.h"
#include "Foundation/Paths.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace vosk::XcodeProjectManager {

namespace {

using duzudevi::VidivLogLevel;
using PbxFields::text;

using PbxFields::isaKey;

std::optional<QString> settingOf(const PbxProject& project, const QString& target, const QString& key)
{
    return buildSettingValue(project, target, key);
}

void deleteFrom(PbxProject& project, const QStringList& ids)
{
    for (const QString& id : ids)
        project.remove(id);
}

// Every group's children without the object.
void detachFromGroups(PbxProject& project, const QString& id)
{
    // The ids are gathered first, so the walk over the objects has ended before a group is edited.
    QStringList groups;
    for (const auto& [groupID, object] : project.objects()) {
        if (isGroupKind(text(object, isaKey).value_or(QString())))
            groups.append(groupID);
    }
    for (const QString& group : groups)
        PbxFields::removeAll(*project.object(group), QStringLiteral("children"), id);
}

// The files add writes: one of the kinds' sources, the Info.plist and the entitlements.
QStringList scaffoldFileNames(const QString& targetName)
{
    // The target's kind is not passed in, and a leftover folder has no target left to read it
    // from, so the source names of all kinds are accepted.
    QStringList expected{QStringLiteral("Info.plist"), targetName + QStringLiteral(".entitlements"),
                         targetName + QStringLiteral(".swift")};
    for (const AppExtensionType type : AppExtensionTypes::all())
        expected.append(AppExtensionTypes::scaffold(type).sourceFileName(targetName));
    // A kind may name its source after the target, which would repeat the ".swift" entry above.
    expected.removeDuplicates();
    return expected;
}

// Decides whether a folder may be deleted whole. One entry that is a subfolder, a symbolic link or
// a file of another name is enough for false; an empty folder gives true. Contents are not
// compared, so an edited Info.plist still counts as a scaffold file.
bool holdsOnlyScaffoldFiles(const QString& folder, const QString& targetName)
{
    const QStringList expected = scaffoldFileNames(targetName);
    // Hidden and system entries are listed too, so that a file a user would not see, such as
    // ".gitignore", also keeps the folder from being deleted.
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    return std::all_of(entries.begin(), entries.end(), [&](const QFileInfo& entry) {
        return entry.isFile() && !entry.isSymLink() && expected.contains(entry.fileName());
    });
}

// The extension's folder when the removal takes it: one of its own name
// (no other folder), holding only the files add wrote. The reason it is
// kept otherwise goes into the message.
std::optional<QString> scaffoldFolderToRemove(const ProjectFolder& folder, const QString& name, QString& message)
{
    const QString extensionFolder = folder.path + u'/' + name;
    // The name becomes a path that may be deleted, so it has to be a single plain component. An
    // empty name would mean the project folder itself, ".." its parent, and "a/b" a folder further
    // down.
    const bool safeName = !name.isEmpty() && !name.contains(u'/') && name != QStringLiteral(".")
        && name != QStringLiteral("..") && !name.startsWith(u'.');
    // isDir follows symbolic links, so the link test is needed as well: a link to a folder
    // elsewhere is left alone. These cases add nothing to the message, unlike the one below.
    if (!safeName || !QFileInfo(extensionFolder).isDir() || QFileInfo(extensionFolder).isSymLink())
        return std::nullopt;
    if (!holdsOnlyScaffoldFiles(extensionFolder, name)) {
        message += " Its folder " + name + " was kept: it holds files the extension did not start with.";
        return std::nullopt;
    }
    return extensionFolder;
}

// What a removal killed between saving the project file and removing the
// files left, in earlier versions: the folder of add's files for a target
// the project no longer names. It goes as the removal would have taken it.
QString removeLeftoverScaffold(const ProjectFolder& folder, const OpenedXcodeProject& project, const QString& name,
    const duzudevi::LogFields& fields)
{
    QString message;
    // A target that still has this name, of whatever kind, rules out a leftover, so the folder of
    // an ordinary app target is not taken. The note about a kept folder ends up unused here, since
    // without a folder to remove the function throws.
    const std::optional<QString> leftover = targetNamed(project.file, name) ? std::nullopt
                                                                            : scaffoldFolderToRemove(folder, name, message);
    if (!leftover)
        throw XcodeProjectError::extensionNotFound(name);
    XcodeProjectFileChange::write({}, folder.root, {}, {*leftover});
    log(extensionCategory, QStringLiteral("remove_extension_leftover_files"), fields, VidivLogLevel::info);
    return "The app extension target '" + name + "' was removed already; the files it left were removed now.";
}

// Cuts the ties other targets have to the extension: their dependencies on it with the proxies,
// and the entries that copy its product. The extension's own phases and configurations are left to
// removeTargetObjects.
void removeFromTargets(PbxProject& project, const QString& extension, const QString& name,
                       const std::optional<QString>& product)
{
    for (const QString& target : nativeTargets(project)) {
        PbxProject::Object& object = *project.object(target);
        QStringList kept;
        for (const QString& dependency : PbxFields::texts(object, QStringLiteral("dependencies"))) {
            const PbxProject::Object* found = project.object(dependency);
            // A dependency matches by target id or by name, so one that carries only the name is
            // found too. An id with no object behind it does not match and stays in the list.
            const bool matches = found && project.isKind(dependency, QStringLiteral("PBXTargetDependency"))
                && (text(*found, QStringLiteral("target")) == extension || text(*found, QStringLiteral("name")) == name);
            if (!matches) {
                kept.append(dependency);
                continue;
            }
            // The proxy id is stored only in the dependency, so it is read and its object removed
            // before the dependency goes.
            if (const std::optional<QString> proxy = text(*found, QStringLiteral("targetProxy")))
                project.remove(*proxy);
            project.remove(dependency);
        }
        PbxFields::setTexts(*project.object(target), QStringLiteral("dependencies"), kept);
        // The copy phases are searched by the product's file reference; without one there is
        // nothing to match, and the phases stay as they are.
        if (!product)
            continue;
        for (const QString& phase : PbxFields::texts(*project.object(target), QStringLiteral("buildPhases"))) {
            if (!project.isKind(phase, QStringLiteral("PBXCopyFilesBuildPhase")))
                continue;
            QStringList files;
            for (const QString& buildFile : PbxFields::texts(*project.object(phase), QStringLiteral("files"))) {
                const PbxProject::Object* found = project.object(buildFile);
                // With files [A, B] where B refers to the product, B's object is removed and the
                // phase is rewritten as [A]. The phase itself stays, even when its list ends up
                // empty.
                if (found && text(*found, QStringLiteral("fileRef")) == *product)
                    project.remove(buildFile);
                else
                    files.append(buildFile);
            }
            PbxFields::setTexts(*project.object(phase), QStringLiteral("files"), files);
        }
    }
}

// Removes what the target owns: its build phases with their build files, and its configuration
// list with the configurations. The target must still exist when this runs, and it is not removed
// here; removeExtension does that afterwards.
void removeTargetObjects(PbxProject& project, const QString& extension)
{
    // A copy, so the lists read from it do not depend on the objects being removed below.
    const PbxProject::Object target = *project.object(extension);
    for (const QString& phase : PbxFields::texts(target, QStringLiteral("buildPhases"))) {
        // The build files are known only through their phase, so they go before it. The
        // configurations below go before their list for the same reason.
        if (const PbxProject::Object* found = project.object(phase))
            deleteFrom(project, PbxFields::texts(*found, QStringLiteral("files")));
        project.remove(phase);
    }
    const std::optional<QString> list = text(target, QStringLiteral("buildConfigurationList"));
    if (list && project.object(*list)) {
        deleteFrom(project, PbxFields::texts(*project.object(*list), QStringLiteral("buildConfigurations")));
        project.remove(*list);
    }
}

} // namespace

std::vector<AppExtensionInfo> listExtensions(const ProjectFolder& folder)
{
    log(extensionCategory, QStringLiteral("list_extensions_start"), {{QStringLiteral("project_path"), folder.path}},
        VidivLogLevel::info);
    const auto fail = [&](const QString& reason) {
        log(extensionCategory, QStringLiteral("list_extensions_failure"),
            {{QStringLiteral("project_path"), folder.path}, {QStringLiteral("reason"), reason}}, VidivLogLevel::error);
    };
    // Checked before opening, so that a folder without a project is logged under its own reason
    // instead of an error text from opening.
    if (!locateXcodeProject(folder.path)) {
        fail(QStringLiteral("project_not_found"));
        throw XcodeProjectError::projectNotFound();
    }
    OpenedXcodeProject project;
    try {
        project = open(folder);
    } catch (const XcodeProjectError& error) {
        fail(error.message());
        throw;
    }
    std::vector<AppExtensionInfo> extensions;
    for (const QString& target : nativeTargets(project.file)) {
        const QString type = productType(project.file, target);
        if (!isExtensionType(type))
            continue;
        // Either setting may be absent; the extension is still listed, with that field empty.
        extensions.push_back({targetName(project.file, target), type,
                              settingOf(project.file, target, QStringLiteral("PRODUCT_BUNDLE_IDENTIFIER")),
                              settingOf(project.file, target, QStringLiteral("CODE_SIGN_ENTITLEMENTS"))});
    }
    QCollator collator(duzudevi::collationLocale());
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // The comparison ignores case, so "Share" and "share" count as equal, and the stable sort then
    // keeps them in the order the project gave them.
    std::stable_sort(extensions.begin(), extensions.end(), [&](const AppExtensionInfo& left, const AppExtensionInfo& right) {
        return collator.compare(left.targetName, right.targetName) < 0;
    });
    log(extensionCategory, QStringLiteral("list_extensions_success"),
        {{QStringLiteral("project_path"), folder.path},
         {QStringLiteral("extension_count"), QString::number(extensions.size())}},
        VidivLogLevel::info);
    return extensions;
}

// Works from the bottom up. For a group holding Info.plist and a subgroup Assets, the contents of
// Assets and Assets itself are removed along with the file, then the group is taken out of its
// parent's children and removed. An unknown id changes nothing.
void removeGroupRecursively(PbxProject& project, const QString& group)
{
    const PbxProject::Object* object = project.object(group);
    if (!object)
        return;
    for (const QString& child : PbxFields::texts(*object, QStringLiteral("children"))) {
        if (isGroupKind(project.isa(child)))
            removeGroupRecursively(project, child);
        else
            project.remove(child);
    }
    detachFromGroups(project, group);
    project.remove(group);
}

// All edits are made on a project opened here and reach the disk only in the save near the end, so
// an error thrown before that leaves the project file and the extension's folder untouched. The
// ids of the target and its product are looked up first, because the later steps search by them.
QString removeExtension(const ProjectFolder& folder, const QString& name)
{
    const duzudevi::LogFields fields{{QStringLiteral("project_path"), folder.path},
                                     {QStringLiteral("target_name"), name}};
    log(extensionCategory, QStringLiteral("remove_extension_start"), fields, VidivLogLevel::info);
    const auto fail = [&](const QString& reason, VidivLogLevel level) {
        duzudevi::LogFields failure = fields;
        failure.insert(QStringLiteral("reason"), reason);
        log(extensionCategory, QStringLiteral("remove_extension_failure"), failure, level);
    };
    if (!locateXcodeProject(folder.path)) {
        fail(QStringLiteral("project_not_found"), VidivLogLevel::error);
        throw XcodeProjectError::projectNotFound();
    }
    OpenedXcodeProject project;
    try {
        project = open(folder);
    } catch (const XcodeProjectError& error) {
        fail(error.message(), VidivLogLevel::error);
        throw;
    }
    PbxProject& file = project.file;
    // The steps below edit the root's target list and attributes, so a project without a root
    // object is refused before anything is changed.
    if (!file.rootObject()) {
        fail(QStringLiteral("missing_root_project"), VidivLogLevel::error);
        throw XcodeProjectError::writeFailed(QStringLiteral("Unable to access root PBXProject object"));
    }
    std::optional<QString> extension;
    for (const QString& target : nativeTargets(file)) {
        // Both kind and name have to match, so an app target that happens to have the name is
        // never removed.
        if (isExtensionType(productType(file, target)) && targetName(file, target) == name) {
            extension = target;
            break;
        }
    }
    // No such target can also mean that an earlier removal stopped halfway. If its folder
    // qualifies, the call succeeds with a message of its own; otherwise the error is logged as a
    // warning and passed on.
    if (!extension) {
        try {
            return removeLeftoverScaffold(folder, project, name, fields);
        } catch (const XcodeProjectError& error) {
            fail(error.kind() == XcodeProjectError::Kind::extensionNotFound ? QStringLiteral("extension_not_found")
                                                                             : error.message(),
                VidivLogLevel::warning);
            throw;
        }
    }
    // Read now, since the target object holding the reference is removed further down.
    const std::optional<QString> product = text(*file.object(*extension), QStringLiteral("productReference"));
    PbxProject::Object& root = *file.rootObject();
    PbxFields::removeAll(root, QStringLiteral("targets"), *extension);
    const auto attributes = root.find(QStringLiteral("attributes"));
    // Either level may be missing or not be a dictionary, in which case there is no entry for the
    // target to erase.
    if (attributes != root.end() && attributes->second.dictionary()) {
        const auto targetAttributes = attributes->second.dictionary()->find(QStringLiteral("TargetAttributes"));
        if (targetAttributes != attributes->second.dictionary()->end() && targetAttributes->second.dictionary())
            targetAttributes->second.dictionary()->erase(*extension);
    }
    removeFromTargets(file, *extension, name, product);
    removeTargetObjects(file, *extension);
    // The product's file reference goes only after removeFromTargets has used its id to find the
    // copy entries. It is also taken out of the groups, which would otherwise list an id without
    // an object.
    if (product && file.object(*product)) {
        detachFromGroups(file, *product);
        file.remove(*product);
    }
    // Picks the first group whose name or path equals the target name; when there is none, the
    // step is skipped. The id is returned as a copy, so the search has ended before the removal
    // changes the objects.
    if (const std::optional<QString> group = [&]() -> std::optional<QString> {
            for (const auto& [id, object] : file.objects()) {
                if (isGroupKind(text(object, isaKey).value_or(QString()))
                    && (text(object, QStringLiteral("name")) == name || text(object, QStringLiteral("path")) == name))
                    return id;
            }
            return std::nullopt;
        }())
        removeGroupRecursively(file, *group);
    file.remove(*extension);
    QString message = "Removed app extension target '" + name + "'.";
    // A kept folder does not stop the removal. The target still goes, and the reason is added to
    // the message, unless the folder is missing, a link or has an unsuitable name.
    const std::optional<QString> extensionFolder = scaffoldFolderToRemove(folder, name, message);
    // The project file and the extension's files go in one change: a kill
    // leaves both or neither.
    try {
        save(project, extensionFolder ? QStringList{*extensionFolder} : QStringList());
    } catch (const XcodeProjectError& error) {
        fail(error.message(), VidivLogLevel::error);
        throw;
    }
    log(extensionCategory, QStringLiteral("remove_extension_success"), fields, VidivLogLevel::info);
    return message;
}

// Changes only the project passed in; saving is up to the caller, and the folder serves just for
// the log. A throw does not undo the extensions already handled, so the project may then hold a
// mix of old and new identifiers.
void syncExtensionBundleIdentifiers(PbxProject& project, const QString& appIdentifier, const ProjectFolder& folder)
{
    for (const QString& target : nativeTargets(project)) {
        if (!isExtensionType(productType(project, target)))
            continue;
        const QString name = targetName(project, target);
        // Read before the setting is overwritten, since the success entry logs old and new side by
        // side.
        const std::optional<QString> old = settingOf(project, target, QStringLiteral("PRODUCT_BUNDLE_IDENTIFIER"));
        // With the app "com.example.app", a target "My Share" gets "com.example.app.myshare". A
        // name such as "___" leaves nothing usable, so the fallback gives
        // "com.example.app.widgetextension".
        const QString identifier =
            appIdentifier + u'.' + bundleIdentifierSuffix(name, QStringLiteral("widgetextension"));
        if (!identifier.startsWith(appIdentifier + u'.')) {
            log(bundleIdentityCategory, QStringLiteral("extension_prefix_validation_failure"),
                {{QStringLiteral("project_path"), folder.path}, {QStringLiteral("target_name"), name},
                 {QStringLiteral("main_bundle_id"), appIdentifier}, {QStringLiteral("extension_bundle_id"), identifier}},
                VidivLogLevel::error);
            throw XcodeProjectError::invalidBundleIdentifier("Extension bundle identifier '" + identifier
                                                             + "' must start with '" + appIdentifier + ".'");
        }
        // The whole identifier is checked before it is set, so a rejected one is not written to
        // its target.
        if (!isValidBundleIdentifier(identifier)) {
            log(bundleIdentityCategory, QStringLiteral("extension_bundle_validation_failure"),
                {{QStringLiteral("project_path"), folder.path}, {QStringLiteral("target_name"), name},
                 {QStringLiteral("extension_bundle_id"), identifier}},
                VidivLogLevel::error);
            throw XcodeProjectError::invalidBundleIdentifier(identifier);
        }
        setBuildSetting(project, target, QStringLiteral("PRODUCT_BUNDLE_IDENTIFIER"), identifier);
        log(bundleIdentityCategory, QStringLiteral("extension_bundle_sync_success"),
            {{QStringLiteral("project_path"), folder.path}, {QStringLiteral("target_name"), name},
             {QStringLiteral("old_bundle_id"), old.value_or(QString())}, {QStringLiteral("new_bundle_id"), identifier},
             {QStringLiteral("policy"), QStringLiteral("force_sync_all_extensions")}},
            VidivLogLevel::info);
    }
}

} // namespace vosk::XcodeProjectManager
