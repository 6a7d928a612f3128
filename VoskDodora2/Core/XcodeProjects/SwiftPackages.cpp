/*
 * Lists, adds and removes the Swift packages of an Xcode project by editing the object graph of
 * its project file. Each public operation on a folder opens the project afresh, changes the
 * objects in memory and, if it is an edit, saves once at the end, so an exception on the way
 * leaves the file on disk as it was. Objects refer to one another by id: the root object lists
 * package references, targets list product dependencies, and build files in the build phases point
 * at those dependencies. A dependency with a "package" field is treated as remote and one without
 * it as local, and the listing and removal code relies on that difference. Removal has to clear
 * the lists that name an id as well as the object itself.
 */
#include "Core/XcodeProjects/SwiftPackages.h"

#include "Core/XcodeProjects/Entitlements.h"
#include "Core/XcodeProjects/XcodeProjectError.h"
#include "Foundation/Paths.h"

#include <QFileInfo>
#include <QHash>
#include <QUrl>

#include <algorithm>

namespace vosk::XcodeProjectManager {

namespace {

using duzudevi::VidivLogLevel;
using PbxFields::text;

using PbxFields::isaKey;
const QString category = QStringLiteral("swift_packages");
const QString remoteKind = QStringLiteral("XCRemoteSwiftPackageReference");
const QString dependencyKind = QStringLiteral("XCSwiftPackageProductDependency");
// The target field that holds the ids of its product dependencies; adding, listing and removing
// all go through it.
const QString dependenciesKey = QStringLiteral("packageProductDependencies");

// Opens the project; a reader failure is logged under the action, with the fields.
OpenedXcodeProject openLogged(const ProjectFolder& folder, const QString& action, duzudevi::LogFields fields)
{
    // The bundle is located before opening so that a failure can be logged with its path. When
    // there is no bundle, projectNotFound is thrown without a log entry.
    const std::optional<QString> bundle = locateXcodeProject(folder.path);
    if (!bundle)
        throw XcodeProjectError::projectNotFound();
    try {
        return open(folder);
    } catch (const XcodeProjectError& error) {
        // The fields were passed by value, so these additions stay out of the caller's set, which
        // it may use again for saveLogged.
        fields.insert(QStringLiteral("path"), *bundle);
        fields.insert(QStringLiteral("error"), error.payload());
        log(category, action, fields, VidivLogLevel::error);
        throw;
    }
}

// Saves the project, logging a failure under the caller's action before passing the same exception
// on. The caller must not report success until this returns.
void saveLogged(const OpenedXcodeProject& project, const QString& action, duzudevi::LogFields fields)
{
    try {
        save(project);
    } catch (const XcodeProjectError& error) {
        fields.insert(QStringLiteral("path"), project.bundle);
        fields.insert(QStringLiteral("error"), error.payload());
        log(category, action, fields, VidivLogLevel::error);
        throw;
    }
}

// Turns a remote package reference into the form shown to callers. The version and rule stay
// "unknown" when the requirement is missing, is not a dictionary or has an unlisted kind; a known
// kind that lacks its version field gives an empty version instead.
SwiftPackageInfo infoOf(const PbxProject::Object& reference)
{
    SwiftPackageInfo info;
    info.repositoryURL = text(reference, QStringLiteral("repositoryURL")).value_or(QString());
    info.productName = packageProductName(info.repositoryURL);
    info.version = QStringLiteral("unknown");
    info.versionRule = QStringLiteral("unknown");
    const auto requirement = reference.find(QStringLiteral("requirement"));
    if (requirement == reference.end() || !requirement->second.dictionary())
        return info;
    const PbxValue::Dictionary& fields = *requirement->second.dictionary();
    const QString kind = text(fields, QStringLiteral("kind")).value_or(QString());
    const auto field = [&](const char* key) { return text(fields, QString::fromLatin1(key)).value_or(QString()); };
    if (kind == QStringLiteral("upToNextMajorVersion")) {
        info.version = field("minimumVersion");
        info.versionRule = QStringLiteral("upToNextMajor");
    } else if (kind == QStringLiteral("upToNextMinorVersion")) {
        info.version = field("minimumVersion");
        info.versionRule = QStringLiteral("upToNextMinor");
    } else if (kind == QStringLiteral("versionRange")) {
        // A range is folded into one text: minimum 1.2.0 and maximum 2.0.0 become "1.2.0..<2.0.0".
        info.version = field("minimumVersion") + QStringLiteral("..<") + field("maximumVersion");
        info.versionRule = QStringLiteral("range");
    } else if (kind == QStringLiteral("exactVersion")) {
        info.version = field("version");
        info.versionRule = QStringLiteral("exact");
    } else if (kind == QStringLiteral("branch")) {
        info.version = field("branch");
        info.versionRule = QStringLiteral("branch");
    } else if (kind == QStringLiteral("revision")) {
        info.version = field("revision");
        info.versionRule = QStringLiteral("revision");
    }
    return info;
}

// The reverse of infoOf for the rules that can be added. The version text goes under the key that
// belongs to the rule, so for "branch" it is a branch name and for "revision" a commit. Rule names
// are matched exactly, and any other text ends in the up-to-next-major form at the bottom.
PbxValue::Dictionary requirementFor(const QString& rule, const QString& version)
{
    if (rule == QStringLiteral("upToNextMinor"))
        return {{QStringLiteral("kind"), "upToNextMinorVersion"}, {QStringLiteral("minimumVersion"), version}};
    if (rule == QStringLiteral("exact"))
        return {{QStringLiteral("kind"), "exactVersion"}, {QStringLiteral("version"), version}};
    if (rule == QStringLiteral("branch"))
        return {{QStringLiteral("kind"), "branch"}, {QStringLiteral("branch"), version}};
    if (rule == QStringLiteral("revision"))
        return {{QStringLiteral("kind"), "revision"}, {QStringLiteral("revision"), version}};
    return {{QStringLiteral("kind"), "upToNextMajorVersion"}, {QStringLiteral("minimumVersion"), version}};
}

// The targets that receive a newly added package: applications and extensions. Other native
// targets, such as test bundles, are passed over here, although removal looks through all native
// targets.
QStringList packageTargets(const PbxProject& project)
{
    QStringList targets;
    for (const QString& target : nativeTargets(project)) {
        const QString type = productType(project, target);
        if (type == applicationType || isExtensionType(type))
            targets.append(target);
    }
    return targets;
}

QStringList targetNames(const PbxProject& project, const QStringList& targets)
{
    QStringList names;
    for (const QString& target : targets)
        names.append(targetName(project, target));
    return names;
}

// A reference without a lastKnownFileType is not a folder, because an empty optional never equals
// a text.
bool isFolderReference(const PbxProject::Object& object)
{
    const std::optional<QString> type = text(object, QStringLiteral("lastKnownFileType"));
    return type == QStringLiteral("folder") || type == QStringLiteral("wrapper");
}

// Every build phase's build files that use one of the products, and the products themselves.
void deleteProducts(PbxProject& project, const QStringList& products)
{
    // The phase ids are gathered first because the loop below removes objects, which must not
    // happen while the object table is being walked. Matching the end of the isa covers
    // frameworks, resources, sources and other phases alike.
    QStringList phases;
    for (const auto& [id, object] : project.objects()) {
        if (text(object, isaKey).value_or(QString()).endsWith(QStringLiteral("BuildPhase")))
            phases.append(id);
    }
    for (const QString& phase : phases) {
        QStringList kept;
        for (const QString& buildFile : PbxFields::texts(*project.object(phase), QStringLiteral("files"))) {
            // A build file goes only if its productRef is one of the products. Ids that lead to no
            // object are kept, so unrelated entries in the phase stay as they were.
            const PbxProject::Object* found = project.object(buildFile);
            if (found && products.contains(text(*found, QStringLiteral("productRef")).value_or(QString())))
                project.remove(buildFile);
            else
                kept.append(buildFile);
        }
        PbxFields::setTexts(*project.object(phase), QStringLiteral("files"), kept);
    }
    // The products go last, once the build files pointing at them are gone. Removing them from the
    // targets' dependency lists is left to the caller.
    for (const QString& product : products)
        project.remove(product);
}

// The folder a file reference stands for, as Xcode resolves it; none for
// build-product and SDK locations.
class ReferenceLocations {
public:
    // Builds a child-to-group index once, since objects record their children but not their
    // parent. If two groups list the same child, the one visited last wins. The project is held by
    // reference and must outlive this object.
    ReferenceLocations(const PbxProject& project, const QString& projectFolder)
        : m_project(project)
        , m_folder(projectFolder)
    {
        for (const auto& [id, object] : project.objects()) {
            for (const QString& child : PbxFields::texts(object, QStringLiteral("children")))
                m_parents.insert(child, id);
        }
    }

    // Climbs from the reference through its groups and joins their paths on the way back. With the
    // project in /p, a reference "Kit" inside a group "Packages" under a main group without a path
    // resolves to /p, then /p/Packages, then /p/Packages/Kit. A missing sourceTree counts as
    // "<group>".
    std::optional<QString> of(const QString& id, int depth = 0) const
    {
        const PbxProject::Object* object = m_project.object(id);
        // The depth limit ends the climb when groups contain one another in a circle; the missing
        // result is then passed down through every level.
        if (!object || depth > 64)
            return std::nullopt;
        const QString path = text(*object, QStringLiteral("path")).value_or(QString());
        const QString tree = text(*object, QStringLiteral("sourceTree")).value_or(QStringLiteral("<group>"));
        if (tree == QStringLiteral("<absolute>"))
            return duzudevi::Paths::standardized(path);
        if (tree == QStringLiteral("SOURCE_ROOT"))
            return duzudevi::Paths::standardized(m_folder + u'/' + path);
        if (tree != QStringLiteral("<group>"))
            return std::nullopt;
        const auto parent = m_parents.constFind(id);
        // An object that no group lists, such as the main group, starts from the project folder.
        const std::optional<QString> base = parent == m_parents.constEnd() ? std::optional(m_folder)
                                                                           : of(*parent, depth + 1);
        if (!base)
            return std::nullopt;
        // Groups may have no path of their own and exist only to arrange files; they add nothing
        // to the location.
        return duzudevi::Paths::standardized(path.isEmpty() ? *base : *base + u'/' + path);
    }

private:
    const PbxProject& m_project;
    const QString m_folder;
    QHash<QString, QString> m_parents;
};

QStringList sortedUnique(QStringList texts)
{
    texts.sort();
    texts.removeDuplicates();
    return texts;
}

} // namespace

QString packageProductName(const QString& url)
{
    QString stripped = url;
    stripped.remove(QStringLiteral(".git"));
    const QUrl parsed(stripped, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.scheme().isEmpty())
        return url;
    return parsed.path().section(u'/', -1, -1, QString::SectionSkipEmpty);
}

std::vector<SwiftPackageInfo> listPackages(const ProjectFolder& folder)
{
    const OpenedXcodeProject project = openLogged(folder, QStringLiteral("list_packages_failed"), {});
    std::vector<SwiftPackageInfo> packages;
    const PbxProject::Object* root = project.file.rootObject();
    if (!root)
        return packages;
    for (const QString& id : PbxFields::texts(*root, QStringLiteral("packageReferences"))) {
        const PbxProject::Object* reference = project.file.object(id);
        // Local package references share this list, so the kind is checked. Entries without a
        // repositoryURL are skipped because the product name is derived from it.
        if (!reference || !project.file.isKind(id, remoteKind) || !text(*reference, QStringLiteral("repositoryURL")))
            continue;
        packages.push_back(infoOf(*reference));
    }
    return packages;
}

QString addPackage(const ProjectFolder& folder, const QString& url, const QString& version, const QString& product,
                   const QString& rule)
{
    // Looks for a remote package with the same derived name or the same URL, ignoring case. Other
    // errors from the listing are dropped on purpose: the project is opened again below, and a
    // failure there is logged under the add action and thrown.
    try {
        for (const SwiftPackageInfo& package : listPackages(folder)) {
            if (package.productName.toLower() == product.toLower() || package.repositoryURL.toLower() == url.toLower())
                throw XcodeProjectError::packageAlreadyExists(product);
        }
    } catch (const XcodeProjectError& error) {
        if (error.kind() == XcodeProjectError::Kind::packageAlreadyExists)
            throw;
    }
    const duzudevi::LogFields fields{{QStringLiteral("product_name"), product}, {QStringLiteral("package_url"), url}};
    OpenedXcodeProject project = openLogged(folder, QStringLiteral("add_package_failed"), fields);
    PbxProject& file = project.file;
    const QString reference = file.add({{isaKey, remoteKind},
                                        {QStringLiteral("repositoryURL"), url},
                                        {QStringLiteral("requirement"), requirementFor(rule, version)}});
    if (PbxProject::Object* root = file.rootObject())
        PbxFields::append(*root, QStringLiteral("packageReferences"), reference);
    const QStringList targets = packageTargets(file);
    if (targets.isEmpty())
        throw XcodeProjectError::noAppTargetsFound();
    // Each target gets a dependency object of its own, and they all point to the one package
    // reference.
    for (const QString& target : targets) {
        const QString dependency = file.add(
            {{isaKey, dependencyKind}, {QStringLiteral("package"), reference}, {QStringLiteral("productName"), product}});
        PbxFields::append(*file.object(target), dependenciesKey, dependency);
    }
    // The first write to disk. Leaving earlier, for instance because there are no application
    // targets, discards the reference already added in memory.
    saveLogged(project, QStringLiteral("add_package_failed"), fields);
    return "Added " + product + " to targets: " + targetNames(file, targets).join(QStringLiteral(", "));
}

// Tries remote packages first and turns to local ones only when no remote reference matches. The
// remote match compares the name derived from the URL, ignoring case, and stops at the first hit.
QString removePackage(const ProjectFolder& folder, const QString& product)
{
    const duzudevi::LogFields fields{{QStringLiteral("product_name"), product}};
    OpenedXcodeProject project = openLogged(folder, QStringLiteral("remove_package_failed"), fields);
    PbxProject& file = project.file;
    const QString wanted = product.toLower();
    std::optional<QString> found;
    if (const PbxProject::Object* root = file.rootObject()) {
        for (const QString& id : PbxFields::texts(*root, QStringLiteral("packageReferences"))) {
            const PbxProject::Object* reference = file.object(id);
            if (reference && file.isKind(id, remoteKind)
                && packageProductName(text(*reference, QStringLiteral("repositoryURL")).value_or(QString())).toLower()
                    == wanted) {
                found = id;
                break;
            }
        }
    }
    if (found) {
        // The detached product dependencies go too, with the build files that link them.
        QStringList detached;
        for (const QString& target : nativeTargets(file)) {
            QStringList kept;
            for (const QString& dependency : PbxFields::texts(*file.object(target), dependenciesKey)) {
                const PbxProject::Object* object = file.object(dependency);
                // Matching on the package id as well as the name catches products called something
                // other than the repository. If a package "Kit" also supplies "KitExtras",
                // removing "Kit" detaches both.
                const bool matches = object
                    && (text(*object, QStringLiteral("productName")).value_or(QString()).toLower() == wanted
                        || text(*object, QStringLiteral("package")) == *found);
                (matches ? detached : kept).append(dependency);
            }
            PbxFields::setTexts(*file.object(target), dependenciesKey, kept);
        }
        // Picks up dependencies on this package that no native target lists, so that none is left
        // pointing at the removed reference.
        for (const auto& [id, object] : file.objects()) {
            if (text(object, isaKey) == dependencyKind && text(object, QStringLiteral("package")) == *found
                && !detached.contains(id))
                detached.append(id);
        }
        // The root object exists here because the id in found was read from its list. That entry
        // is cleared along with the object, and deleteProducts then removes the detached
        // dependencies and their build files.
        PbxFields::removeAll(*file.rootObject(), QStringLiteral("packageReferences"), *found);
        file.remove(*found);
        deleteProducts(file, detached);
        saveLogged(project, QStringLiteral("remove_package_failed"), fields);
        return "Removed " + product + " from project";
    }
    // False means that nothing was changed, so the product is reported as not found and no save
    // takes place.
    if (!removeLocalPackage(file, wanted))
        throw XcodeProjectError::packageNotFound(product);
    saveLogged(project, QStringLiteral("remove_package_failed"), fields);
    return "Removed the local package's " + product + " from the project";
}

// Works in memory only; the caller saves. The name must already be in lower case, since only the
// project's side is lowered before comparing.
bool removeLocalPackage(PbxProject& project, const QString& lowercasedProduct)
{
    QStringList collected;
    for (const QString& target : nativeTargets(project)) {
        for (const QString& dependency : PbxFields::texts(*project.object(target), dependenciesKey)) {
            const PbxProject::Object* object = project.object(dependency);
            // Having no package field marks the dependency as local. The contains check keeps an
            // id listed by several targets from being collected twice.
            if (object && !text(*object, QStringLiteral("package"))
                && text(*object, QStringLiteral("productName")).value_or(QString()).toLower() == lowercasedProduct
                && !collected.contains(dependency))
                collected.append(dependency);
        }
    }
    if (collected.isEmpty())
        return false;
    for (const QString& target : nativeTargets(project)) {
        PbxProject::Object& object = *project.object(target);
        // Targets without a dependency list are left untouched.
        if (!object.contains(dependenciesKey))
            continue;
        QStringList kept = PbxFields::texts(object, dependenciesKey);
        kept.removeIf([&](const QString& id) { return collected.contains(id); });
        PbxFields::setTexts(object, dependenciesKey, kept);
    }
    deleteProducts(project, collected);
    QStringList folders;
    for (const auto& [id, object] : project.objects()) {
        // The folder is recognised by its name field, which addLocalPackage sets to the product
        // name; the path is not considered, so a folder reference without a name is not matched.
        if (text(object, isaKey) == QStringLiteral("PBXFileReference") && isFolderReference(object)
            && text(object, QStringLiteral("name")).value_or(QString()).toLower() == lowercasedProduct)
            folders.append(id);
    }
    QStringList groups;
    for (const auto& [id, object] : project.objects()) {
        if (isGroupKind(text(object, isaKey).value_or(QString())))
            groups.append(id);
    }
    // Each reference is taken out of the children of every group before it is deleted, so no group
    // keeps the id of an object that is gone.
    for (const QString& reference : folders) {
        for (const QString& group : groups)
            PbxFields::removeAll(*project.object(group), QStringLiteral("children"), reference);
        project.remove(reference);
    }
    return true;
}

// Collects local packages from two forms: plain folder references and XCLocalSwiftPackageReference
// objects. The paths are returned as written in the project, not resolved, and the product names
// come from the targets and are not paired with the paths.
LocalSwiftPackages listLocalPackages(const ProjectFolder& folder)
{
    const OpenedXcodeProject project = openLogged(folder, QStringLiteral("list_local_packages_failed"), {});
    const PbxProject& file = project.file;
    const ReferenceLocations locations(file, folder.path);
    LocalSwiftPackages packages;
    for (const auto& [id, object] : file.objects()) {
        if (text(object, isaKey) != QStringLiteral("PBXFileReference") || !isFolderReference(object))
            continue;
        const std::optional<QString> path = text(object, QStringLiteral("path"));
        const std::optional<QString> location = path ? locations.of(id) : std::nullopt;
        // An ordinary folder looks just like a package in the project file, so the disk decides:
        // only a folder holding a Package.swift counts. The resolved location serves for this test
        // alone.
        if (location && QFileInfo(*location + QStringLiteral("/Package.swift")).isFile())
            packages.paths.append(*path);
    }
    if (const PbxProject::Object* root = file.rootObject()) {
        for (const QString& id : PbxFields::texts(*root, QStringLiteral("packageReferences"))) {
            if (file.isKind(id, QStringLiteral("XCLocalSwiftPackageReference")))
                if (const std::optional<QString> path = text(*file.object(id), QStringLiteral("relativePath")))
                    packages.paths.append(*path);
        }
    }
    for (const QString& target : nativeTargets(file)) {
        for (const QString& dependency : PbxFields::texts(*file.object(target), dependenciesKey)) {
            const PbxProject::Object* object = file.object(dependency);
            if (object && !text(*object, QStringLiteral("package")))
                if (const std::optional<QString> name = text(*object, QStringLiteral("productName")))
                    packages.productNames.append(*name);
        }
    }
    // The same package may be found in both forms and the same product in several targets, so
    // repeats are dropped. Sorting also makes the result independent of object order.
    packages.paths = sortedUnique(packages.paths);
    packages.productNames = sortedUnique(packages.productNames);
    return packages;
}

// Links a local package into the application and extension targets and adds its folder to the main
// group. As in addPackage, listing errors other than a duplicate are left for the second opening
// to report.
QString addLocalPackage(const ProjectFolder& folder, const QString& path, const QString& product)
{
    try {
        for (const SwiftPackageInfo& package : listPackages(folder)) {
            if (package.productName.toLower() == product.toLower())
                throw XcodeProjectError::packageAlreadyExists(product);
        }
    } catch (const XcodeProjectError& error) {
        if (error.kind() == XcodeProjectError::Kind::packageAlreadyExists)
            throw;
    }
    const duzudevi::LogFields fields{{QStringLiteral("product_name"), product}, {QStringLiteral("package_path"), path}};
    OpenedXcodeProject project = openLogged(folder, QStringLiteral("add_local_package_failed"), fields);
    PbxProject& file = project.file;
    if (!file.rootObject())
        throw XcodeProjectError::projectNotFound();
    // The check above sees only names derived from remote URLs. This one reads the dependencies
    // themselves, so it also finds local products and remote products named differently from their
    // repository.
    for (const QString& target : nativeTargets(file)) {
        for (const QString& dependency : PbxFields::texts(*file.object(target), dependenciesKey)) {
            const PbxProject::Object* object = file.object(dependency);
            if (object && text(*object, QStringLiteral("productName")).value_or(QString()).toLower() == product.toLower())
                throw XcodeProjectError::packageAlreadyExists(product);
        }
    }
    const QStringList targets = packageTargets(file);
    if (targets.isEmpty())
        throw XcodeProjectError::noAppTargetsFound();
    // Logs the failure and hands back the exception for the caller to throw, so the log entry and
    // the error carry the same description.
    const auto failAdding = [&](const QString& description) {
        duzudevi::LogFields failure = fields;
        failure.insert(QStringLiteral("path"), project.bundle);
        failure.insert(QStringLiteral("error"), description);
        log(category, QStringLiteral("add_local_package_failed"), failure, VidivLogLevel::error);
        return XcodeProjectError::writeFailed(description);
    };
    // The folder reference created below is relative to its group, so an absolute path could not
    // be resolved correctly from it.
    if (path.startsWith(u'/'))
        throw failAdding("The local package's path " + path + " is absolute; it must be relative to the project.");
    const QString mainGroup = text(*file.rootObject(), QStringLiteral("mainGroup")).value_or(QString());
    if (!file.object(mainGroup))
        throw failAdding(QStringLiteral("Main project group not found"));
    for (const QString& target : targets) {
        const auto phases = PbxFields::texts(*file.object(target), QStringLiteral("buildPhases"));
        const auto frameworks = std::find_if(phases.begin(), phases.end(), [&](const QString& phase) {
            return file.isKind(phase, QStringLiteral("PBXFrameworksBuildPhase"));
        });
        // A missing phase may come to light after earlier targets have been changed. That is
        // harmless to the file, because the save comes only after the whole loop.
        if (frameworks == phases.end())
            throw failAdding("The target " + targetName(file, target) + " has no frameworks build phase.");
        // No package field is set, which is how the listing and removal code later knows this
        // product as local.
        const QString dependency =
            file.add({{isaKey, dependencyKind}, {QStringLiteral("productName"), product}});
        PbxFields::append(*file.object(target), dependenciesKey, dependency);
        // The dependency alone only names the product; this build file, placed in the frameworks
        // phase, is what links it into the target.
        const QString buildFile =
            file.add({{isaKey, QStringLiteral("PBXBuildFile")}, {QStringLiteral("productRef"), dependency}});
        PbxFields::append(*file.object(*frameworks), QStringLiteral("files"), buildFile);
    }
    // The name is the product and the path is the folder, and the two may differ. Removal depends
    // on this name and listing on the "folder" type, so changing either here means changing those
    // functions too.
    const QString reference = file.add({{isaKey, QStringLiteral("PBXFileReference")},
                                        {QStringLiteral("lastKnownFileType"), QStringLiteral("folder")},
                                        {QStringLiteral("name"), product},
                                        {QStringLiteral("path"), path},
                                        {QStringLiteral("sourceTree"), QStringLiteral("<group>")}});
    PbxFields::append(*file.object(mainGroup), QStringLiteral("children"), reference);
    saveLogged(project, QStringLiteral("add_local_package_failed"), fields);
    return "Added the local package at " + path + " (" + product
        + ") to targets: " + targetNames(file, targets).join(QStringLiteral(", "));
}

} // namespace vosk::XcodeProjectManager
