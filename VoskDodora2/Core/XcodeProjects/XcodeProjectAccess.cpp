/*
 * Finds an Xcode project bundle in a folder, parses its project file into an OpenedXcodeProject,
 * answers questions about its targets and build settings, and writes it back. open runs
 * locateXcodeProject and then readBundle; save hands the project file and the files that go with
 * it to one write. In between, edits such as setBuildSetting change only the parsed project in
 * memory. Targets and configurations are passed around as object ids and looked up again in each
 * call, so an id that leads to no object gives an empty result rather than an error.
 */
#include "Core/XcodeProjects/XcodeProjectAccess.h"

#include "Configuration/Vidiv.h"
#include "Core/XcodeProjects/XcodeProjectFileChange.h"
#include "Core/XcodeProjects/XcodeProjectError.h"
#include "Foundation/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>

namespace vosk::XcodeProjectManager {

namespace {

using duzudevi::Paths::standardized;

const QString projectFileName = QStringLiteral("project.pbxproj");

QString fileOf(const QString& bundle)
{
    return bundle + u'/' + projectFileName;
}

// The project's own variables that name folders and targets; others stay.
QString expandVariables(const QString& path, const QString& projectFolder, const QString& targetName,
                        const QString& productName)
{
    // Both spellings of a variable are replaced, and the closing bracket is part of the match, so
    // a form with a modifier inside the brackets stays as it is. With the folder /r/App and the
    // target Demo, "$(SRCROOT)/${TARGET_NAME}/Info.plist" becomes "/r/App/Demo/Info.plist".
    QString expanded = path;
    for (const QString& folderVariable : {QStringLiteral("SRCROOT"), QStringLiteral("PROJECT_DIR")}) {
        expanded.replace("$(" + folderVariable + ")", projectFolder);
        expanded.replace("${" + folderVariable + "}", projectFolder);
    }
    expanded.replace(QStringLiteral("$(TARGET_NAME)"), targetName);
    expanded.replace(QStringLiteral("${TARGET_NAME}"), targetName);
    expanded.replace(QStringLiteral("$(PRODUCT_NAME)"), productName);
    expanded.replace(QStringLiteral("${PRODUCT_NAME}"), productName);
    return expanded;
}

// A linked bundle or project file leads to another project's file, which no tool reads or rewrites.
void refuseLinks(const QString& bundle)
{
    // The last component of each path is tested; a link in a folder above the bundle is not
    // noticed here.
    for (const QString& path : {bundle, fileOf(bundle)}) {
        if (QFileInfo(path).isSymLink())
            throw XcodeProjectError::writeFailed(path + " is a symbolic link, which the project tools do not follow");
    }
}

// The folder a save is made beneath. Only its own links are resolved, so
// it must hold the bundle: a folder inside it, resolved the same way, could
// be a link swapped in by then.
QString savedRoot(const OpenedXcodeProject& project)
{
    // An empty root counts as holding nothing, and a root that is the bundle itself gives an empty
    // relative path; both are refused below.
    const std::optional<QString> inside = project.root.isEmpty()
        ? std::nullopt
        : duzudevi::Paths::relativeInside(standardized(project.root), standardized(project.bundle));
    if (!inside || inside->isEmpty())
        throw XcodeProjectError::writeFailed(project.bundle + " lies outside " + project.root);
    return project.root;
}

} // namespace

std::optional<QString> locateXcodeProject(const QString& directory)
{
    // readdir keeps the file system's own order, which is what "first" means here.
    DIR* listing = opendir(QFile::encodeName(directory).constData());
    if (!listing) {
        // A folder that cannot be listed gives none, just as one without a project does, so open
        // reports projectNotFound for both and the log alone tells them apart.
        log(QStringLiteral("project_discovery"), QStringLiteral("list_directory_failed"),
            {{QStringLiteral("path"), directory}}, duzudevi::VidivLogLevel::warning);
        return std::nullopt;
    }
    std::optional<QString> found;
    while (dirent* entry = readdir(listing)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name == QStringLiteral(".") || name == QStringLiteral(".."))
            continue;
        // The extension is compared with its case, and the kind of the entry is not looked at. The
        // loop is left by break rather than return so that the listing is closed.
        if (duzudevi::Paths::extension(name) == QStringLiteral("xcodeproj")) {
            found = standardized(directory + u'/' + name);
            break;
        }
    }
    closedir(listing);
    return found;
}

// Refuses links before it opens the file. A failed read is thrown as writeFailed too, while an
// error from the parser passes through as it is and is converted in open.
OpenedXcodeProject readBundle(const QString& bundle, const QString& root)
{
    refuseLinks(bundle);
    QFile file(fileOf(bundle));
    if (!file.open(QIODevice::ReadOnly))
        throw XcodeProjectError::writeFailed("The project file " + fileOf(bundle) + " could not be read: "
                                             + file.errorString());
    OpenedXcodeProject opened;
    opened.bundle = bundle;
    opened.root = root;
    const QString bundleName = duzudevi::Paths::lastComponent(bundle);
    // Takes off ten characters without looking at them, so the bundle's name must end in
    // ".xcodeproj": "Demo.xcodeproj" gives "Demo".
    opened.name = bundleName.chopped(QStringLiteral(".xcodeproj").size());
    opened.file = PbxProject::parse(file.readAll());
    return opened;
}

OpenedXcodeProject open(const ProjectFolder& folder)
{
    const std::optional<QString> bundle = locateXcodeProject(folder.path);
    if (!bundle)
        throw XcodeProjectError::projectNotFound();
    try {
        return readBundle(*bundle, folder.root);
    } catch (const XcodeProjectError&) {
        // Kept as it is, so that a refused link or an unreadable file keeps its own error; other
        // user-facing errors become writeFailed with the same message.
        throw;
    } catch (const duzudevi::UserFacingError& error) {
        throw XcodeProjectError::writeFailed(error.message());
    }
}

void save(const OpenedXcodeProject& project, const QStringList& removals)
{
    std::vector<XcodeProjectFileChange::File> files;
    for (const auto& [path, bytes] : project.filesWithProject)
        files.push_back({path, bytes});
    // The project file comes after the files that go with it, and all are passed to a single
    // write, so they are not saved one by one. If savedRoot throws, that write is never started.
    files.push_back({fileOf(project.bundle), project.file.write(project.name)});
    XcodeProjectFileChange::write(files, savedRoot(project), project.foldersWithProject, removals);
}

QStringList nativeTargets(const PbxProject& project)
{
    // The order of the project's own target list is kept, since targetNamed and appTarget take the
    // first match. Repeated ids and targets of other kinds are dropped: A, B, A with B not native
    // gives just A. The search by kind is used when there is no root object, not when its list is
    // empty.
    const QString native = QStringLiteral("PBXNativeTarget");
    if (const PbxProject::Object* root = project.rootObject()) {
        QStringList targets;
        for (const QString& id : PbxFields::texts(*root, QStringLiteral("targets"))) {
            if (project.isKind(id, native) && !targets.contains(id))
                targets.append(id);
        }
        return targets;
    }
    return project.idsOfKind(native);
}

QString targetName(const PbxProject& project, const QString& target)
{
    // Empty for an unknown id as well as for a target without a name.
    const PbxProject::Object* object = project.object(target);
    return object ? PbxFields::text(*object, QStringLiteral("name")).value_or(QString()) : QString();
}

QString productType(const PbxProject& project, const QString& target)
{
    const PbxProject::Object* object = project.object(target);
    return object ? PbxFields::text(*object, QStringLiteral("productType")).value_or(QString()) : QString();
}

std::optional<QString> targetNamed(const PbxProject& project, const QString& name)
{
    for (const QString& target : nativeTargets(project)) {
        if (targetName(project, target) == name)
            return target;
    }
    return std::nullopt;
}

std::optional<QString> appTarget(const PbxProject& project)
{
    for (const QString& target : nativeTargets(project)) {
        if (productType(project, target) == applicationType)
            return target;
    }
    return std::nullopt;
}

bool isExtensionType(const QString& type)
{
    return type == appExtensionType || type == extensionKitType;
}

QStringList configurations(const PbxProject& project, const QString& target)
{
    const PbxProject::Object* object = project.object(target);
    if (!object)
        return {};
    const PbxProject::Object* list =
        project.object(PbxFields::text(*object, QStringLiteral("buildConfigurationList")).value_or(QString()));
    if (!list)
        return {};
    QStringList found;
    for (const QString& id : PbxFields::texts(*list, QStringLiteral("buildConfigurations"))) {
        // Ids without an object are dropped here, which lets buildSettingValue and setBuildSetting
        // dereference each configuration without a null check.
        if (project.object(id))
            found.append(id);
    }
    return found;
}

std::optional<QString> buildSettingValue(const PbxProject& project, const QString& target, const QString& key)
{
    // The first configuration with a non-empty text value wins, so an empty value in Debug gives
    // way to one in Release. A value that is a list is passed over, and settings outside the
    // target's own configurations are not consulted.
    for (const QString& configuration : configurations(project, target)) {
        const auto settings = project.object(configuration)->find(QStringLiteral("buildSettings"));
        if (settings == project.object(configuration)->end() || !settings->second.dictionary())
            continue;
        const auto value = settings->second.dictionary()->find(key);
        if (value != settings->second.dictionary()->end() && value->second.text() && !value->second.text()->isEmpty())
            return *value->second.text();
    }
    return std::nullopt;
}

void setBuildSetting(PbxProject& project, const QString& target, const QString& key, const PbxValue& value)
{
    // Each configuration of the target gets the same value; a target without configurations is
    // left unchanged, with no error.
    for (const QString& configuration : configurations(project, target)) {
        PbxValue& settings = (*project.object(configuration))[QStringLiteral("buildSettings")];
        // Settings that are absent or not a dictionary are replaced by an empty one, since the
        // insertion below needs a dictionary.
        if (!settings.dictionary())
            settings = PbxValue(PbxValue::Dictionary());
        settings.dictionary()->insert_or_assign(key, value);
    }
}

QString resolvedProjectPath(const ProjectFolder& folder, const PbxProject& project, const QString& target,
                            const QString& path)
{
    const QString name = targetName(project, target);
    const PbxProject::Object* object = project.object(target);
    // The product name comes from the target's productName field, not from its build settings, and
    // falls back to the target's name.
    const QString product =
        object ? PbxFields::text(*object, QStringLiteral("productName")).value_or(name) : name;
    const QString expanded = expandVariables(path, folder.path, name, product);
    // The slash is looked for after expansion, so "$(SRCROOT)/Info.plist" is already absolute and
    // does not get the folder a second time.
    const QString absolute = standardized(expanded.startsWith(u'/') ? expanded : folder.path + u'/' + expanded);
    const std::optional<QString> real = duzudevi::Paths::canonical(absolute);
    const std::optional<QString> boundary = duzudevi::Paths::canonical(standardized(folder.boundary));
    // The comparison uses paths with links resolved, so a link inside the folder cannot lead out
    // of the boundary. The boundary may be wider than the project folder: with /r/App inside /r,
    // "../Shared/Info.plist" comes to /r/Shared/Info.plist and passes.
    if (!real || !boundary || !duzudevi::Paths::contains(*boundary, *real))
        throw XcodeProjectError::writeFailed(path + " lies outside the project folder");
    // The path as written is returned, not the resolved one used for the check, so links in it are
    // still there for the caller.
    return absolute;
}

void log(const QString& category, const QString& action, duzudevi::LogFields fields, duzudevi::VidivLogLevel level)
{
    // Category and action go into the fields as well as the message, which reads like
    // "[project_discovery] list_directory_failed".
    fields.insert(QStringLiteral("category"), category);
    fields.insert(QStringLiteral("action"), action);
    duzudevi::Vidiv::logger()->log(level, "[" + category + "] " + action, fields);
}

} // namespace vosk::XcodeProjectManager
