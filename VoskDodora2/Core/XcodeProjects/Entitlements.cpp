/*
 * Reads and edits the entitlements property list that a target's build setting points at, and
 * keeps the App Group of the app and its extensions in step. An edit first builds the new contents
 * in memory and queues their bytes, keyed by absolute path, in the opened project. The queue is
 * then written either together with the project file through save, or without it through
 * writeFilesWithProject. Later steps of the same change look in that queue before the disk, so
 * they build on earlier ones. The read and update entry points log a failure and throw it on,
 * while the App Group sync turns an XcodeProjectError into a log entry and false.
 */
#include "Core/XcodeProjects/Entitlements.h"

#include "Core/XcodeProjects/PropertyListFiles.h"
#include "Core/XcodeProjects/XcodeProjectFileChange.h"
#include "Core/XcodeProjects/XcodeProjectError.h"
#include "Foundation/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <map>

namespace vosk::XcodeProjectManager {

namespace {

using duzudevi::PropertyList;
using duzudevi::VidivLogLevel;

// The link between a target and its file: entitlementsPathOf reads it, and
// setEntitlementsWithProject sets it when a target has none. A target without this setting counts
// as not configured, whatever files lie in its folder.
const QString settingKey = QStringLiteral("CODE_SIGN_ENTITLEMENTS");

void logEntitlements(const QString& action, const duzudevi::LogFields& fields, VidivLogLevel level)
{
    log(entitlementsCategory, action, fields, level);
}

// A blank setting counts as none, so that callers never resolve an empty path. The path comes back
// trimmed but as the project states it; resolvedProjectPath turns it into an absolute one.
std::optional<QString> entitlementsPathOf(const PbxProject& project, const QString& target)
{
    const std::optional<QString> value = buildSettingValue(project, target, settingKey);
    if (!value || value->trimmed().isEmpty())
        return std::nullopt;
    return value->trimmed();
}

// The named target (trimmed), else the first application target.
QString chooseTarget(const PbxProject& project, const std::optional<QString>& name)
{
    // A name of blanks only counts as not given and falls through to the application target.
    if (name && !name->trimmed().isEmpty()) {
        if (const std::optional<QString> target = targetNamed(project, name->trimmed()))
            return *target;
        // A real name that matches nothing is an error and not a reason to take the app instead;
        // otherwise a misspelt extension name would put its keys into the app's entitlements.
        throw XcodeProjectError::targetNotFound(*name);
    }
    if (const std::optional<QString> target = appTarget(project))
        return *target;
    // Reached with a name only when that name was blank and the project has no application target.
    if (name)
        throw XcodeProjectError::targetNotFound(*name);
    throw XcodeProjectError::noAppTargetsFound();
}

// Both ways of not finding a target share one fixed reason in the log, so entries can be grouped
// by it. Any other error is logged with its own message.
QString reasonOf(const XcodeProjectError& error)
{
    if (error.kind() == XcodeProjectError::Kind::targetNotFound
        || error.kind() == XcodeProjectError::Kind::noAppTargetsFound)
        return QStringLiteral("target_not_found");
    return error.message();
}

// For the log only: the groups joined by commas, such as "group.a,group.b". The result is empty
// when the key is missing, its value is no array, or one item is not text, so a list is never
// logged in part.
QString joinedGroups(const PropertyList::Dictionary& entitlements)
{
    const auto found = entitlements.find(appGroupsKey);
    if (found == entitlements.end() || !found->second.array())
        return QString();
    QStringList groups;
    for (const PropertyList& item : *found->second.array()) {
        if (!item.text())
            return QString();
        groups.append(*item.text());
    }
    return groups.join(u',');
}

// Unlike joinedGroups this keeps a missing key or a value that is no array (nullopt) apart from an
// array without texts (an empty list), and it passes over items that are not text.
std::optional<QStringList> groupsOf(const PropertyList::Dictionary& entitlements)
{
    const auto found = entitlements.find(appGroupsKey);
    if (found == entitlements.end() || !found->second.array())
        return std::nullopt;
    QStringList groups;
    for (const PropertyList& item : *found->second.array()) {
        if (item.text())
            groups.append(*item.text());
    }
    return groups;
}

// No value, or a top level that is not a dictionary, reads as an empty dictionary, so an update of
// a file that does not exist yet starts from nothing.
PropertyList::Dictionary readDictionary(const QString& path)
{
    const std::optional<PropertyList> value = PropertyListFiles::read(path, true);
    if (!value || !value->dictionary())
        return {};
    return *value->dictionary();
}

// The file's keys as the change about to be saved leaves them, else as on disk.
PropertyList::Dictionary dictionaryWithProject(const OpenedXcodeProject& project, const QString& path)
{
    // The queue goes first because a second edit of the same file in one change would otherwise
    // start from the disk contents and drop the keys the first edit had set.
    const auto queued = project.filesWithProject.find(path);
    if (queued == project.filesWithProject.end())
        return readDictionary(path);
    const std::optional<PropertyList> value = PropertyList::read(queued->second);
    return value && value->dictionary() ? *value->dictionary() : PropertyList::Dictionary();
}

// Writes the files queued with the project, the project file left as it was, in one change.
void writeFilesWithProject(const ProjectFolder& folder, const OpenedXcodeProject& project)
{
    // The queued folders are handed over with the files, because a new entitlements file may lie
    // in a folder that does not exist yet.
    std::vector<XcodeProjectFileChange::File> files;
    for (const auto& [path, bytes] : project.filesWithProject)
        files.push_back({path, bytes});
    XcodeProjectFileChange::write(files, folder.root, project.foldersWithProject);
}

// The file name or the path as some file reference's path already.
bool hasFileReference(const PbxProject& project, const QString& path)
{
    // Both forms are compared because a reference inside a group with its own folder holds just
    // the file name, while the one made by setEntitlementsWithProject holds the whole path. For
    // "Shop/Shop.entitlements" a reference with the path "Shop.entitlements" counts too.
    const QString fileName = duzudevi::Paths::lastComponent(path);
    for (const QString& id : project.idsOfKind(QStringLiteral("PBXFileReference"))) {
        const std::optional<QString> referencePath = PbxFields::text(*project.object(id), QStringLiteral("path"));
        if (referencePath == path || referencePath == fileName)
            return true;
    }
    return false;
}

// A control character in a key or a text value (no entitlement has one) could
// make the file say something else to a program that reads it line by line.
bool holdsControlCharacter(const QString& text)
{
    // The control category takes in line feed, carriage return, tab and the null character; an
    // ordinary space is not part of it.
    return std::any_of(text.begin(), text.end(), [](QChar character) { return character.category() == QChar::Other_Control; });
}

// Goes down through arrays and dictionaries to any depth and checks the keys of nested
// dictionaries as well as their values. A value that is neither text, array nor dictionary gives
// false.
bool holdsControlCharacter(const PropertyList& value)
{
    if (const QString* text = value.text())
        return holdsControlCharacter(*text);
    if (const PropertyList::Array* items = value.array())
        return std::any_of(items->begin(), items->end(), [](const PropertyList& item) { return holdsControlCharacter(item); });
    if (const PropertyList::Dictionary* members = value.dictionary())
        return std::any_of(members->begin(), members->end(), [](const auto& member) {
            return holdsControlCharacter(member.first) || holdsControlCharacter(member.second);
        });
    return false;
}

// updateEntitlements calls this before it opens the project, so a refusal happens with nothing
// queued. The key is checked before its value, because the message about a value quotes the key,
// and a key that fails is left out of its own message.
void refuseControlCharacters(const PropertyList::Dictionary& entitlements)
{
    for (const auto& [key, value] : entitlements) {
        if (holdsControlCharacter(key))
            throw XcodeProjectError::writeFailed(
                QStringLiteral("An entitlement key holds a line break or another control character, which no entitlement has; nothing was written."));
        if (holdsControlCharacter(value))
            throw XcodeProjectError::writeFailed("The value of the entitlement " + key
                + " holds a line break or another control character, which no entitlement has; nothing was written.");
    }
}

} // namespace

// The same identifier gives the same group, so the app and its extensions agree on it without
// storing it anywhere. " com.acme.My App " is trimmed, loses its inner space and becomes
// "group.com.acme.MyApp.shared". Callers pass the app's identifier and not an extension's.
QString managedAppGroupIdentifier(const QString& bundleIdentifier)
{
    return QStringLiteral("group.") + bundleIdentifier.trimmed().remove(u' ') + QStringLiteral(".shared");
}

bool isGroupKind(const QString& isa)
{
    return isa == QStringLiteral("PBXGroup") || isa == QStringLiteral("PBXVariantGroup")
        || isa == QStringLiteral("XCVersionGroup");
}

// When several groups match, the first in the order of objects() wins. The name and the path are
// compared as optionals, so a group that lacks one of them does not match by it.
std::optional<QString> groupForTarget(const PbxProject& project, const QString& name)
{
    for (const auto& [id, object] : project.objects()) {
        if (!isGroupKind(PbxFields::text(object, QStringLiteral("isa")).value_or(QString())))
            continue;
        if (PbxFields::text(object, QStringLiteral("name")) == name
            || PbxFields::text(object, QStringLiteral("path")) == name)
            return id;
    }
    const PbxProject::Object* root = project.rootObject();
    if (!root)
        return std::nullopt;
    const std::optional<QString> mainGroup = PbxFields::text(*root, QStringLiteral("mainGroup"));
    // A main group id that names no object gives nullopt, since the caller dereferences the object
    // of the id it gets back.
    return mainGroup && project.object(*mainGroup) ? mainGroup : std::nullopt;
}

// Works in a fixed order: find or choose the path, read the current keys, merge, queue the bytes,
// and only then touch the project object. The caller must look at newlyConfigured afterwards: when
// it is true the project file has changed in memory and needs save, otherwise the queued files
// alone have to be written.
EntitlementsChange setEntitlementsWithProject(const ProjectFolder& folder, OpenedXcodeProject& project,
    const QString& target, const PropertyList::Dictionary& entitlements)
{
    EntitlementsChange change;
    if (const std::optional<QString> existing = entitlementsPathOf(project.file, target)) {
        change.path = *existing;
    } else {
        // An application's file is named after the project and another target's after the target.
        // In a project "Shop" the app gets "Shop/Shop.entitlements" and a target "ShopWidget" gets
        // "ShopWidget/ShopWidget.entitlements".
        const QString name = productType(project.file, target) == applicationType ? project.name
                                                                                  : targetName(project.file, target);
        change.path = name + u'/' + name + QStringLiteral(".entitlements");
        change.newlyConfigured = true;
    }
    // This absolute path is also the key in filesWithProject, and dictionaryWithProject finds an
    // earlier edit only under exactly the same key.
    const QString absolute = resolvedProjectPath(folder, project.file, target, change.path);
    change.before = dictionaryWithProject(project, absolute);
    // Starting from the current keys makes this a merge: keys that the caller does not name keep
    // their values.
    change.after = change.before;
    // A named key has its whole value replaced. Setting the App Groups to ["group.b"] over
    // ["group.a"] leaves only "group.b"; arrays are not joined.
    for (const auto& [key, value] : entitlements)
        change.after.insert_or_assign(key, value);
    // Replaces bytes queued earlier for this path. Nothing is lost by that, since they were the
    // starting point of the merge.
    project.filesWithProject.insert_or_assign(absolute, PropertyListFiles::bytesToWrite(absolute, PropertyList(change.after)));
    const QString parent = duzudevi::Paths::parent(absolute);
    // The second test keeps a folder that an earlier step has already queued from being listed
    // twice.
    if (!duzudevi::Paths::existsWithoutFollowing(parent) && !project.foldersWithProject.contains(parent))
        project.foldersWithProject.append(parent);
    // A target that already names its file needs no edit of the project object, which is what lets
    // updateEntitlements leave the project file alone.
    if (!change.newlyConfigured)
        return change;
    setBuildSetting(project.file, target, settingKey, change.path);
    if (!hasFileReference(project.file, change.path)) {
        // SOURCE_ROOT makes the path count from the project's source folder and not from the
        // enclosing group, so it stays right whichever group takes the reference below.
        const QString reference = project.file.add({{QStringLiteral("isa"), QStringLiteral("PBXFileReference")},
                                                    {QStringLiteral("lastKnownFileType"),
                                                     QStringLiteral("text.plist.entitlements")},
                                                    {QStringLiteral("name"), duzudevi::Paths::lastComponent(change.path)},
                                                    {QStringLiteral("path"), change.path},
                                                    {QStringLiteral("sourceTree"), QStringLiteral("SOURCE_ROOT")}});
        // The group with the target's name is preferred, so that the file shows up beside the
        // target's other files; otherwise it goes into the main group.
        if (const std::optional<QString> group = groupForTarget(project.file, targetName(project.file, target)))
            PbxFields::append(*project.file.object(*group), QStringLiteral("children"), reference);
    }
    return change;
}

// A target without the setting and a configured file that is missing are normal answers in words,
// because both can be put right by an update. A missing project, an unknown target or an
// unreadable file is thrown.
QString readEntitlements(const ProjectFolder& folder, const std::optional<QString>& targetName)
{
    const QString givenName = targetName.value_or(QString());
    logEntitlements(QStringLiteral("read_entitlements_start"),
                    {{QStringLiteral("project_path"), folder.path}, {QStringLiteral("target_name"), givenName}},
                    VidivLogLevel::info);
    // Only writes the log entry; each caller throws for itself afterwards.
    const auto fail = [&](const QString& reason) {
        logEntitlements(QStringLiteral("read_entitlements_failure"),
                        {{QStringLiteral("project_path"), folder.path}, {QStringLiteral("target_name"), givenName},
                         {QStringLiteral("reason"), reason}},
                        VidivLogLevel::error);
    };
    // Checked outside the try block, so that this failure is logged once and not again by the
    // catch below.
    if (!locateXcodeProject(folder.path)) {
        fail(QStringLiteral("project_not_found"));
        throw XcodeProjectError::projectNotFound();
    }
    try {
        OpenedXcodeProject project = open(folder);
        const QString target = chooseTarget(project.file, targetName);
        // The parameter targetName hides the function of that name, hence the qualified call. From
        // here on the log and the answer use the target's real name, which also fills in for a
        // name that was not given.
        const QString name = vosk::XcodeProjectManager::targetName(project.file, target);
        const std::optional<QString> path = entitlementsPathOf(project.file, target);
        if (!path) {
            logEntitlements(QStringLiteral("read_entitlements_success"),
                            {{QStringLiteral("project_path"), folder.path}, {QStringLiteral("target_name"), name},
                             {QStringLiteral("entitlements_path"), QString()},
                             {QStringLiteral("status"), QStringLiteral("not_configured")}},
                            VidivLogLevel::info);
            return "No entitlements file configured for target '" + name
                + "'. Use xcode_entitlements with action update to create one.";
        }
        const QString absolute = resolvedProjectPath(folder, project.file, target, *path);
        const duzudevi::LogFields fields{{QStringLiteral("project_path"), folder.path},
                                         {QStringLiteral("target_name"), name},
                                         {QStringLiteral("entitlements_path"), *path}};
        if (!QFileInfo::exists(absolute)) {
            logEntitlements(QStringLiteral("read_entitlements_missing_file"), fields, VidivLogLevel::warning);
            return "Entitlements file configured for target '" + name + "' at '" + *path
                + "' but file does not exist. Use xcode_entitlements with action update to create it.";
        }
        // The text is returned as the file holds it and is not parsed, so a malformed property
        // list can still be shown.
        QFile file(absolute);
        if (!file.open(QIODevice::ReadOnly))
            throw XcodeProjectError::writeFailed("The file " + *path + " could not be read: " + file.errorString());
        const QString text = QString::fromUtf8(file.readAll());
        logEntitlements(QStringLiteral("read_entitlements_success"), fields, VidivLogLevel::info);
        return "Entitlements file for target '" + name + "' (" + *path + "):\n\n" + text;
    } catch (const XcodeProjectError& error) {
        // The log gets the short reason while the caller gets the original error with its full
        // message.
        fail(reasonOf(error));
        throw;
    }
}

// Merges the given keys into the target's file; keys not given stay as they are, and there is no
// way to remove one here. The order matters: check the input, open, choose the target, queue,
// write, and log success only once the write has returned.
QString updateEntitlements(const ProjectFolder& folder, const PropertyList::Dictionary& entitlements,
                           const std::optional<QString>& targetName)
{
    const QString givenName = targetName.value_or(QString());
    QStringList keys;
    // The start entry lists only the key names and leaves out their values; sorting them keeps the
    // entry independent of the order the dictionary has.
    for (const auto& [key, value] : entitlements)
        keys.append(key);
    std::sort(keys.begin(), keys.end());
    logEntitlements(QStringLiteral("update_entitlements_start"),
                    {{QStringLiteral("project_path"), folder.path}, {QStringLiteral("target_name"), givenName},
                     {QStringLiteral("keys"), keys.join(u',')}},
                    VidivLogLevel::info);
    const auto fail = [&](const QString& reason) {
        logEntitlements(QStringLiteral("update_entitlements_failure"),
                        {{QStringLiteral("project_path"), folder.path}, {QStringLiteral("target_name"), givenName},
                         {QStringLiteral("reason"), reason}},
                        VidivLogLevel::error);
    };
    // Outside the try block for the same reason as in readEntitlements: one failure, one log
    // entry.
    if (!locateXcodeProject(folder.path)) {
        fail(QStringLiteral("project_not_found"));
        throw XcodeProjectError::projectNotFound();
    }
    try {
        // Comes before open, so that bad input is refused without the project being read at all.
        refuseControlCharacters(entitlements);
        OpenedXcodeProject project = open(folder);
        const QString target = chooseTarget(project.file, targetName);
        const EntitlementsChange change = setEntitlementsWithProject(folder, project, target, entitlements);
        // The project file changes only when the target is newly configured.
        if (change.newlyConfigured)
            save(project);
        else
            writeFilesWithProject(folder, project);
        const QString changeType = change.newlyConfigured ? QStringLiteral("Created and configured")
                                                          : QStringLiteral("Updated");
        const QString name = vosk::XcodeProjectManager::targetName(project.file, target);
        // The groups before and after are logged side by side, so a change of App Groups can be
        // followed from the log. Either is empty when that state had no readable list.
        logEntitlements(QStringLiteral("update_entitlements_success"),
                        {{QStringLiteral("project_path"), folder.path}, {QStringLiteral("target_name"), name},
                         {QStringLiteral("entitlements_path"), change.path},
                         {QStringLiteral("old_app_groups"), joinedGroups(change.before)},
                         {QStringLiteral("new_app_groups"), joinedGroups(change.after)},
                         {QStringLiteral("change_type"), changeType.toLower()}},
                        VidivLogLevel::info);
        return changeType + " entitlements for target '" + name + "': " + change.path;
    } catch (const XcodeProjectError& error) {
        fail(reasonOf(error));
        throw;
    }
}

namespace {

// Queues, with the project's change, each existing entitlements file of the
// app and its extensions whose App Groups are not the managed one alone;
// true when one is. Throws XcodeProjectError when one cannot be read, with
// nothing queued.
bool queueManagedAppGroups(const ProjectFolder& folder, OpenedXcodeProject& project, const QString& managed)
{
    // The app comes first, then the extensions. A project without an application target still has
    // its extensions handled.
    QStringList targets;
    if (const std::optional<QString> app = appTarget(project.file))
        targets.append(*app);
    for (const QString& target : nativeTargets(project.file)) {
        if (isExtensionType(productType(project.file, target)))
            targets.append(target);
    }
    // Results gather here and move to the project only after the loop, which is how an error at
    // the third file leaves the project without the first two. The path as key also gives two
    // targets that share one file a single entry.
    std::map<QString, QByteArray> queued;
    for (const QString& target : targets) {
        const std::optional<QString> path = entitlementsPathOf(project.file, target);
        if (!path)
            continue;
        const QString absolute = resolvedProjectPath(folder, project.file, target, *path);
        // A configured file that is neither on disk nor queued is passed over: this step corrects
        // existing files and does not create any. The look into the queue matters for a file that
        // an earlier step of the same change has prepared but not yet written.
        if (!QFileInfo(absolute).isFile() && !project.filesWithProject.contains(absolute))
            continue;
        PropertyList::Dictionary current = dictionaryWithProject(project, absolute);
        const std::optional<QStringList> groups = groupsOf(current);
        // Only a list of exactly the managed group is left alone. With "group.x.shared" as the
        // managed one, ["group.x.shared", "group.old"] is rewritten, and so are an empty list and
        // a file without the key, whose nullopt equals no list.
        if (groups == QStringList{managed})
            continue;
        // Only the App Groups are replaced; the file's other keys go back out as they were read.
        current.insert_or_assign(appGroupsKey, PropertyList(PropertyList::Array{PropertyList(managed)}));
        queued.insert_or_assign(absolute, PropertyListFiles::bytesToWrite(absolute, PropertyList(current)));
        logEntitlements(QStringLiteral("app_group_sync_target_updated"),
                        {{QStringLiteral("project_path"), folder.path},
                         {QStringLiteral("target_name"), targetName(project.file, target)},
                         {QStringLiteral("old_groups"), groups.value_or(QStringList()).join(u',')},
                         {QStringLiteral("new_groups"), managed},
                         {QStringLiteral("decision"), QStringLiteral("force_sync_all_groups")}},
                        VidivLogLevel::info);
    }
    for (auto& [path, bytes] : queued)
        project.filesWithProject.insert_or_assign(path, std::move(bytes));
    // False means that no file needed a change, so the caller has nothing to write.
    return !queued.empty();
}

void logAppGroupSyncFailure(const ProjectFolder& folder, const QString& managed, const QString& reason)
{
    logEntitlements(QStringLiteral("app_group_sync_failure"),
                    {{QStringLiteral("project_path"), folder.path},
                     {QStringLiteral("managed_app_group"), managed}, {QStringLiteral("reason"), reason}},
                    VidivLogLevel::error);
}

// Both sync functions ask this before they derive the group, since a blank identifier would give
// "group..shared". Skipping is logged as a warning and not as a failure.
bool holdsNoIdentifier(const ProjectFolder& folder, const QString& bundleIdentifier)
{
    if (!bundleIdentifier.trimmed().isEmpty())
        return false;
    logEntitlements(QStringLiteral("app_group_sync_skipped"),
                    {{QStringLiteral("project_path"), folder.path},
                     {QStringLiteral("reason"), QStringLiteral("empty_bundle_identifier")}},
                    VidivLogLevel::warning);
    return true;
}

void logAppGroupSyncSuccess(const ProjectFolder& folder, const QString& managed)
{
    logEntitlements(QStringLiteral("app_group_sync_success"),
                    {{QStringLiteral("project_path"), folder.path}, {QStringLiteral("managed_app_group"), managed}},
                    VidivLogLevel::info);
}

} // namespace

// False covers three cases that only the log tells apart: no identifier, nothing to change, or an
// XcodeProjectError. On true the files are merely queued, so the success entry comes before the
// write and the caller must still save the project.
bool syncAppGroupsWithProject(const ProjectFolder& folder, OpenedXcodeProject& project, const QString& bundleIdentifier)
{
    if (holdsNoIdentifier(folder, bundleIdentifier))
        return false;
    const QString managed = managedAppGroupIdentifier(bundleIdentifier);
    try {
        if (!queueManagedAppGroups(folder, project, managed))
            return false;
    } catch (const XcodeProjectError& error) {
        logAppGroupSyncFailure(folder, managed, error.message());
        return false;
    }
    logAppGroupSyncSuccess(folder, managed);
    return true;
}

// Opens the project itself and so sees only what is on disk; a caller that holds an opened project
// with queued edits needs syncAppGroupsWithProject instead. The project file is not rewritten,
// because the targets handled here already have their setting.
bool syncAppGroups(const ProjectFolder& folder, const QString& bundleIdentifier)
{
    if (holdsNoIdentifier(folder, bundleIdentifier))
        return false;
    const QString managed = managedAppGroupIdentifier(bundleIdentifier);
    if (!locateXcodeProject(folder.path)) {
        logEntitlements(QStringLiteral("app_group_sync_failure"),
                        {{QStringLiteral("project_path"), folder.path},
                         {QStringLiteral("reason"), QStringLiteral("project_not_found")}},
                        VidivLogLevel::error);
        return false;
    }
    try {
        OpenedXcodeProject project = open(folder);
        if (!queueManagedAppGroups(folder, project, managed))
            return false;
        // Inside the try block, so that a failed write is logged and returned as false, and
        // success is logged only after the write.
        writeFilesWithProject(folder, project);
    } catch (const XcodeProjectError& error) {
        logAppGroupSyncFailure(folder, managed, error.message());
        return false;
    }
    logAppGroupSyncSuccess(folder, managed);
    return true;
}

} // namespace vosk::XcodeProjectManager
