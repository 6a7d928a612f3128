// Adding an app extension: its folder and scaffold files, its target with
// build settings, the app's dependency on it, its embed phase and App Group.
#include "Core/XcodeProjects/Extensions/ExtensionTargets.h"

#include "Core/XcodeProjects/BundleIdentity.h"
#include "Core/XcodeProjects/Entitlements.h"
#include "Core/XcodeProjects/Extensions/ExtensionScaffold.h"
#include "Core/XcodeProjects/PlatformJson.h"
#include "Core/XcodeProjects/XcodeProjectError.h"
#include "Foundation/Paths.h"

#include <QDir>
#include <QFileInfo>

namespace vosk::XcodeProjectManager {

namespace {

using duzudevi::VidivLogLevel;
using PbxFields::text;

using PbxFields::isaKey;
// Makes a path count from the enclosing group's folder, which is why files in the extension's
// group are referenced by bare file name.
const QString groupTree = QStringLiteral("<group>");

void logExtension(const QString& action, const duzudevi::LogFields& fields, VidivLogLevel level)
{
    log(extensionCategory, action, fields, level);
}

// A target name that names one ordinary folder directly inside the project folder.
void checkFolderName(const QString& name)
{
    // Control characters are refused because the name goes into paths, build settings and
    // messages.
    const bool hasControl = std::any_of(name.begin(), name.end(), [](QChar character) {
        return character.category() == QChar::Other_Control;
    });
    // The name is later joined to the project folder with "/". The rule on the leading dot also
    // refuses "..", and the one on the slash refuses nested names such as "A/B".
    if (name.startsWith(u'.') || name.contains(u'/') || hasControl)
        throw XcodeProjectError::writeFailed("The target name '" + name
                                             + "' cannot name the extension's folder inside the project folder: it may "
                                               "not start with \".\" or hold \"/\" or control characters.");
}

// The id must name an object of the project, as there is no check here. Callers pass ids they have
// just added or tested, or ids taken from the project's own lists.
const PbxProject::Object& objectOf(const PbxProject& project, const QString& id)
{
    return *project.object(id);
}

// Reuses a group whose path or name is the target's name, so that a folder already shown in the
// project does not appear twice. Otherwise a new group is added and hung into the main group;
// without a main group it throws before anything is added.
QString extensionGroup(PbxProject& project, const QString& targetName)
{
    for (const auto& [id, object] : project.objects()) {
        if (!isGroupKind(text(object, isaKey).value_or(QString())))
            continue;
        if (text(object, QStringLiteral("path")) == targetName || text(object, QStringLiteral("name")) == targetName)
            return id;
    }
    PbxProject::Object* root = project.rootObject();
    const std::optional<QString> mainGroup = root ? text(*root, QStringLiteral("mainGroup")) : std::nullopt;
    if (!mainGroup || !project.object(*mainGroup))
        throw XcodeProjectError::writeFailed(QStringLiteral("Main project group not found"));
    // The group's path is the folder that writeScaffold queues, so file references inside it need
    // only the file name.
    const QString group = project.add({{isaKey, QStringLiteral("PBXGroup")},
                                       {QStringLiteral("children"), PbxValue(PbxValue::Array())},
                                       {QStringLiteral("name"), targetName},
                                       {QStringLiteral("path"), targetName},
                                       {QStringLiteral("sourceTree"), groupTree}});
    PbxFields::append(*project.object(*mainGroup), QStringLiteral("children"), group);
    return group;
}

// Takes the group that the root object names as productRefGroup, provided the object exists, else
// makes a "Products" group under the main group. It has no path of its own, because products are
// located through BUILT_PRODUCTS_DIR.
QString productsGroup(PbxProject& project)
{
    PbxProject::Object* root = project.rootObject();
    if (root) {
        if (const std::optional<QString> products = text(*root, QStringLiteral("productRefGroup"));
            products && project.object(*products))
            return *products;
    }
    const std::optional<QString> mainGroup = root ? text(*root, QStringLiteral("mainGroup")) : std::nullopt;
    if (!mainGroup || !project.object(*mainGroup))
        throw XcodeProjectError::writeFailed(QStringLiteral("Main project group not found"));
    const QString group = project.add({{isaKey, QStringLiteral("PBXGroup")},
                                       {QStringLiteral("children"), PbxValue(PbxValue::Array())},
                                       {QStringLiteral("name"), QStringLiteral("Products")},
                                       {QStringLiteral("sourceTree"), groupTree}});
    PbxFields::append(*project.object(*mainGroup), QStringLiteral("children"), group);
    // Recording the new group on the root object makes the next call return it and not add a
    // second one.
    PbxFields::setText(*project.rootObject(), QStringLiteral("productRefGroup"), group);
    return group;
}

// The group's reference to the file name, made when it has none.
QString fileReference(PbxProject& project, const QString& group, const QString& fileName)
{
    // Looks only at the direct children of this group. Paths count from the group, so an
    // "Info.plist" of the app in another group is a different file and must not be taken for the
    // extension's.
    for (const QString& child : PbxFields::texts(objectOf(project, group), QStringLiteral("children"))) {
        if (project.isKind(child, QStringLiteral("PBXFileReference"))
            && text(objectOf(project, child), QStringLiteral("path")) == fileName)
            return child;
    }
    const QString reference = project.add({{isaKey, QStringLiteral("PBXFileReference")},
                                           {QStringLiteral("path"), fileName},
                                           {QStringLiteral("sourceTree"), groupTree}});
    PbxFields::append(*project.object(group), QStringLiteral("children"), reference);
    return reference;
}

// The new phase belongs to no target yet; the caller has to list the returned id in the target's
// buildPhases.
QString emptyPhase(PbxProject& project, const QString& isa)
{
    return project.add({{isaKey, isa},
                        {QStringLiteral("buildActionMask"), QStringLiteral("2147483647")},
                        {QStringLiteral("files"), PbxValue(PbxValue::Array())},
                        {QStringLiteral("runOnlyForDeploymentPostprocessing"), QStringLiteral("0")}});
}

// Paths relative to the project folder, such as "ShopWidget/Info.plist". The same strings serve as
// build settings, as the end of the absolute paths of the queued files, and in the answer.
struct ExtensionPaths {
    QString sourceFile;
    QString infoPlist;
    QString entitlements;
};

// Checks the finished configurations and not the input, so it also covers values taken over from
// the app. Each configuration must hold its buildSettings as a dictionary, which
// extensionBuildSettings sees to before it calls this.
void validateExtensionSettings(const PbxProject& project, const QStringList& configurations, const QString& targetName)
{
    static const QStringList required{
        QStringLiteral("MARKETING_VERSION"),         QStringLiteral("CURRENT_PROJECT_VERSION"),
        QStringLiteral("DEVELOPMENT_LANGUAGE"),      QStringLiteral("PRODUCT_MODULE_NAME"),
        QStringLiteral("SDKROOT"),                   QStringLiteral("TARGETED_DEVICE_FAMILY"),
        QStringLiteral("PRODUCT_BUNDLE_IDENTIFIER"), QStringLiteral("INFOPLIST_FILE")};
    for (const QString& configuration : configurations) {
        const PbxProject::Object& object = objectOf(project, configuration);
        const PbxValue::Dictionary* settings = object.at(QStringLiteral("buildSettings")).dictionary();
        const QString name = text(object, QStringLiteral("name")).value_or(QString());
        for (const QString& key : required) {
            const auto found = settings->find(key);
            // The value must be text with something other than blanks in it. The fallbacks in
            // extensionBuildSettings step in only for a missing value, so a blank one copied from
            // the app would be stopped here.
            if (found != settings->end() && found->second.text() && !found->second.text()->trimmed().isEmpty())
                continue;
            logExtension(QStringLiteral("placeholder_validation_failure"),
                         {{QStringLiteral("target_name"), targetName}, {QStringLiteral("build_configuration"), name},
                          {QStringLiteral("missing_key"), key}},
                         VidivLogLevel::error);
            // Stops at the first missing key. Nothing has been saved at this point, so the
            // half-built target exists in memory only.
            throw XcodeProjectError::writeFailed("Missing required build setting '" + key + "' for extension target '"
                                                 + targetName + "' (" + name + ").");
        }
    }
}

// Adds one configuration for each configuration name of the app, all with the same settings, and
// returns the id of the list that holds them. Matching names matter because a build picks a
// configuration by name: an app with "Debug", "Staging" and "Release" gives the extension those
// three as well.
QString extensionBuildSettings(PbxProject& project, const QString& targetName, const QString& appTarget,
                               const QString& bundleIdentifier, const ExtensionPaths& paths)
{
    QStringList names;
    for (const QString& configuration : configurations(project, appTarget))
        names.append(text(objectOf(project, configuration), QStringLiteral("name")).value_or(QString()));
    // An app target without configurations of its own gets the two usual names, so that the list
    // is never empty and names.front() below is valid.
    if (names.isEmpty())
        names = {QStringLiteral("Debug"), QStringLiteral("Release")};
    // The app's value if it has one, else the fallback. This keeps the versions and the device
    // family of the extension in line with the app it ships in.
    const auto appValue = [&](const char* key, const char* fallback) {
        return buildSettingValue(project, appTarget, QString::fromLatin1(key)).value_or(QString::fromLatin1(fallback));
    };
    // The Info.plist is queued by writeScaffold, hence no generated one. Naming the entitlements
    // file here means setEntitlementsWithProject later finds the target configured and only queues
    // the file. SKIP_INSTALL fits a product that ships inside the app, and
    // APPLICATION_EXTENSION_API_ONLY makes the build refuse calls that extensions may not use.
    // From App.app/PlugIns/Name.appex the search path "../../Frameworks" leads to
    // App.app/Frameworks, so the extension can load the frameworks of the app.
    PbxValue::Dictionary settings{
        {QStringLiteral("CODE_SIGN_STYLE"), "Automatic"},
        {QStringLiteral("PRODUCT_NAME"), "$(TARGET_NAME)"},
        {QStringLiteral("PRODUCT_BUNDLE_IDENTIFIER"), bundleIdentifier},
        {QStringLiteral("PRODUCT_MODULE_NAME"), codeIdentifier(targetName)},
        {QStringLiteral("PRODUCT_BUNDLE_PACKAGE_TYPE"), "XPC!"},
        {QStringLiteral("EXECUTABLE_NAME"), "$(PRODUCT_NAME)"},
        {QStringLiteral("INFOPLIST_FILE"), paths.infoPlist},
        {QStringLiteral("CODE_SIGN_ENTITLEMENTS"), paths.entitlements},
        {QStringLiteral("APPLICATION_EXTENSION_API_ONLY"), "YES"},
        {QStringLiteral("SKIP_INSTALL"), "YES"},
        {QStringLiteral("GENERATE_INFOPLIST_FILE"), "NO"},
        {QStringLiteral("SWIFT_VERSION"), "5.0"},
        {QStringLiteral("SWIFT_EMIT_LOC_STRINGS"), "YES"},
        {QStringLiteral("MARKETING_VERSION"), appValue("MARKETING_VERSION", "1.0")},
        {QStringLiteral("CURRENT_PROJECT_VERSION"), appValue("CURRENT_PROJECT_VERSION", "1")},
        {QStringLiteral("DEVELOPMENT_LANGUAGE"), appValue("DEVELOPMENT_LANGUAGE", "en")},
        {QStringLiteral("SDKROOT"), appValue("SDKROOT", "iphoneos")},
        {QStringLiteral("TARGETED_DEVICE_FAMILY"), appValue("TARGETED_DEVICE_FAMILY", "1,2")},
        {QStringLiteral("LD_RUNPATH_SEARCH_PATHS"),
         QStringList{QStringLiteral("$(inherited)"), QStringLiteral("@executable_path/Frameworks"),
                     QStringLiteral("@executable_path/../../Frameworks")}},
    };
    // These two have no sensible default. When the app target gives no value the setting is left
    // out.
    for (const char* key : {"IPHONEOS_DEPLOYMENT_TARGET", "DEVELOPMENT_TEAM"}) {
        if (const std::optional<QString> value = buildSettingValue(project, appTarget, QString::fromLatin1(key)))
            settings.insert_or_assign(QString::fromLatin1(key), *value);
    }
    QStringList configurationIDs;
    for (const QString& name : names)
        configurationIDs.append(project.add({{isaKey, QStringLiteral("XCBuildConfiguration")},
                                             {QStringLiteral("buildSettings"), settings},
                                             {QStringLiteral("name"), name}}));
    // Must follow the loop, since it reads the added configurations back from the project, and
    // must come before the list is added and returned.
    validateExtensionSettings(project, configurationIDs, targetName);
    // "Release" when the app has it, else the first name: "Debug" and "Staging" give "Debug".
    const QString defaultName = names.contains(QStringLiteral("Release")) ? QStringLiteral("Release") : names.front();
    return project.add({{isaKey, QStringLiteral("XCConfigurationList")},
                        {QStringLiteral("buildConfigurations"), configurationIDs},
                        {QStringLiteral("defaultConfigurationIsVisible"), QStringLiteral("0")},
                        {QStringLiteral("defaultConfigurationName"), defaultName}});
}

// Makes the build system finish the extension before the app that embeds it. The link takes two
// objects: a proxy that names the target by its id within this same project, and a dependency that
// holds both the target and the proxy. Only the dependency is listed on the app; the proxy is
// reached through it.
void addTargetDependency(PbxProject& project, const QString& appTarget, const QString& extensionTarget)
{
    const std::optional<QString> root = project.rootObjectID();
    // Checked before anything is added, as the root's id is dereferenced for the proxy below.
    if (!project.rootObject())
        throw XcodeProjectError::writeFailed(QStringLiteral("Root project missing while creating target dependency"));
    const QString name = targetName(project, extensionTarget);
    const QString proxy = project.add({{isaKey, QStringLiteral("PBXContainerItemProxy")},
                                       {QStringLiteral("containerPortal"), *root},
                                       {QStringLiteral("proxyType"), QStringLiteral("1")},
                                       {QStringLiteral("remoteGlobalIDString"), extensionTarget},
                                       {QStringLiteral("remoteInfo"), name}});
    const QString dependency = project.add({{isaKey, QStringLiteral("PBXTargetDependency")},
                                            {QStringLiteral("name"), name},
                                            {QStringLiteral("target"), extensionTarget},
                                            {QStringLiteral("targetProxy"), proxy}});
    PbxFields::append(*project.object(appTarget), QStringLiteral("dependencies"), dependency);
}

// Puts the product into the app's copy phase for extensions, reusing a fitting phase or adding
// one. The extension would still be built through the target dependency without this, but it would
// not end up inside the app.
void embedExtension(PbxProject& project, const QString& productReference, const QString& appTarget)
{
    std::optional<QString> phase;
    for (const QString& id : PbxFields::texts(objectOf(project, appTarget), QStringLiteral("buildPhases"))) {
        if (!project.isKind(id, QStringLiteral("PBXCopyFilesBuildPhase")))
            continue;
        const PbxProject::Object& object = objectOf(project, id);
        const std::optional<QString> name = text(object, QStringLiteral("name"));
        // A phase fits when it has the same destination as the one made below and either no name
        // or the usual one. A phase with another name is left alone, even if its destination is
        // the same. The first fit in the app's own order is used.
        if (text(object, QStringLiteral("dstSubfolderSpec")) == QStringLiteral("13")
            && (!name || *name == QStringLiteral("Embed App Extensions"))) {
            phase = id;
            break;
        }
    }
    if (!phase) {
        phase = project.add({{isaKey, QStringLiteral("PBXCopyFilesBuildPhase")},
                             {QStringLiteral("buildActionMask"), QStringLiteral("2147483647")},
                             {QStringLiteral("dstPath"), QString()},
                             {QStringLiteral("dstSubfolderSpec"), QStringLiteral("13")},
                             {QStringLiteral("files"), PbxValue(PbxValue::Array())},
                             {QStringLiteral("name"), QStringLiteral("Embed App Extensions")},
                             {QStringLiteral("runOnlyForDeploymentPostprocessing"), QStringLiteral("0")}});
        // The phase goes to the end of the app's list, after the phases already there.
        PbxFields::append(*project.object(appTarget), QStringLiteral("buildPhases"), *phase);
    }
    // A product that is already in the phase is not added again. The existence test comes first
    // because the list may hold an id without an object, and objectOf does not check.
    for (const QString& file : PbxFields::texts(objectOf(project, *phase), QStringLiteral("files"))) {
        if (project.object(file) && text(objectOf(project, file), QStringLiteral("fileRef")) == productReference)
            return;
    }
    // A phase lists build files and not file references, so the product needs this wrapper around
    // its reference.
    const QString buildFile = project.add(
        {{isaKey, QStringLiteral("PBXBuildFile")},
         {QStringLiteral("fileRef"), productReference},
         {QStringLiteral("settings"),
          PbxValue::Dictionary{{QStringLiteral("ATTRIBUTES"), QStringList{QStringLiteral("RemoveHeadersOnCopy")}}}}});
    PbxFields::append(*project.object(*phase), QStringLiteral("files"), buildFile);
}

// Decides whether the extension may take the folder. A symbolic link is refused even when it leads
// to an empty folder or to nothing: exists() follows links and is false for a dangling one, which
// is why isSymLink is asked separately.
bool isEmptyOrMissingFolder(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    // Hidden and system entries count as contents, so a folder with nothing but a ".gitkeep" is
    // not empty.
    return info.isDir() && !info.isSymLink()
        && QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty();
}

// The answer as JSON text. The paths in it are relative to the project folder, and
// extension_directory is simply the target name, because the folder carries the same name.
QString resultText(AppExtensionType type, const QString& targetName, const ExtensionPaths& paths,
                   const QString& bundleIdentifier, const QString& appGroup)
{
    const QString display = AppExtensionTypes::displayName(type);
    const QString message = "Added " + display + " extension target '" + targetName + "' with deterministic App Group '"
        + appGroup + "'.";
    const duzudevi::Json result{
        {"message", message.toStdString()},
        {"extension_type", AppExtensionTypes::rawValue(type).toStdString()},
        {"target_name", targetName.toStdString()},
        {"extension_directory", targetName.toStdString()},
        {"stub_swift_file_path", paths.sourceFile.toStdString()},
        {"info_plist_path", paths.infoPlist.toStdString()},
        {"entitlements_path", paths.entitlements.toStdString()},
        {"extension_bundle_identifier", bundleIdentifier.toStdString()},
        {"app_group", appGroup.toStdString()},
        {"next_step_hint", ("Edit the generated stub file to customize the " + display + " extension.").toStdString()},
    };
    return QString::fromUtf8(PlatformJson::pretty(result));
}

void checkExtensionIdentifier(const ProjectFolder& folder, const QString& raw, const QString& name,
                              const QString& appIdentifier, const QString& identifier)
{
    // The dot belongs to the test: "com.acme.shopping" starts with "com.acme.shop" but is not
    // below it, while "com.acme.shop.widget" is. An extension embedded in an app must have an
    // identifier below that of the app.
    if (!identifier.startsWith(appIdentifier + u'.')) {
        logExtension(QStringLiteral("extension_prefix_validation_failure"),
                     {{QStringLiteral("project_path"), folder.path}, {QStringLiteral("extension_type"), raw},
                      {QStringLiteral("main_bundle_id"), appIdentifier},
                      {QStringLiteral("extension_bundle_id"), identifier}, {QStringLiteral("target_name"), name}},
                     VidivLogLevel::error);
        throw XcodeProjectError::invalidBundleIdentifier("Extension bundle identifier '" + identifier
                                                         + "' must start with '" + appIdentifier + ".'");
    }
    // The whole identifier is tested, so this also catches letters that bundleIdentifierSuffix
    // lets through but the identifier rules do not.
    if (!isValidBundleIdentifier(identifier)) {
        logExtension(QStringLiteral("extension_bundle_validation_failure"),
                     {{QStringLiteral("project_path"), folder.path}, {QStringLiteral("extension_type"), raw},
                      {QStringLiteral("extension_bundle_id"), identifier}, {QStringLiteral("target_name"), name}},
                     VidivLogLevel::error);
        throw XcodeProjectError::invalidBundleIdentifier(identifier);
    }
}

// The extension's folder, its source and Info.plist to be made with the project file.
ExtensionPaths writeScaffold(const ProjectFolder& folder, OpenedXcodeProject& project, AppExtensionType type,
                             const QString& name, const QString& identifier)
{
    // Queues the files in memory, and nothing reaches the disk before save. An existing folder
    // with contents is refused, so that no file in it is replaced by a scaffold file of the same
    // name.
    const QString folderPath = folder.path + u'/' + name;
    if (!isEmptyOrMissingFolder(folderPath))
        throw XcodeProjectError::writeFailed("The folder '" + name
                                             + "' already exists and is not empty; pass another target_name.");
    // Made with the project file, so that a change undone takes it away again.
    project.foldersWithProject.append(folderPath);
    const ExtensionScaffold& scaffold = AppExtensionTypes::scaffold(type);
    const ExtensionPaths paths{name + u'/' + scaffold.sourceFileName(name), name + QStringLiteral("/Info.plist"),
                               name + u'/' + name + QStringLiteral(".entitlements")};
    const duzudevi::PropertyList::Dictionary infoPlist = scaffold.infoPlist(name);
    // Each kind of extension checks its own Info.plist, and this happens before the two files are
    // queued. A violation is logged with the extension point and the list of violations, then
    // thrown.
    const QStringList violations = scaffold.validateInfoPlist(infoPlist);
    if (!violations.isEmpty()) {
        logExtension(QStringLiteral("extension_plist_validation_failure"),
                     {{QStringLiteral("project_path"), folder.path},
                      {QStringLiteral("extension_type"), AppExtensionTypes::rawValue(type)},
                      {QStringLiteral("target_name"), name},
                      {QStringLiteral("extension_point_identifier"), scaffold.extensionPointIdentifier()},
                      {QStringLiteral("forbidden_keys_present"), violations.join(u',')}},
                     VidivLogLevel::error);
        throw XcodeProjectError::writeFailed("Invalid Info.plist contract for " + AppExtensionTypes::displayName(type)
                                             + " extension target '" + name + "'. Violations: " + violations.join(u','));
    }
    // Keyed by absolute path, as in the entitlements code. The entitlements file is named in the
    // paths but not queued here; setEntitlementsWithProject adds it once the target exists.
    std::map<QString, QByteArray>& files = project.filesWithProject;
    files.insert_or_assign(folder.path + u'/' + paths.sourceFile, scaffold.sourceText(name, identifier).toUtf8());
    files.insert_or_assign(folder.path + u'/' + paths.infoPlist, duzudevi::PropertyList(infoPlist).xml());
    return paths;
}

// The extension's group, file references, product, phases, configurations
// and target, the app's dependency on it and its embedding; the target.
QString addTarget(PbxProject& file, const QString& app, const QString& name, const QString& identifier,
               const ExtensionPaths& paths)
{
    // The steps depend on each other through ids: group before references, references before build
    // files, configurations before the target, target before the dependency. The project must have
    // a root object, which addExtension checks first.
    const QString group = extensionGroup(file, name);
    // Only the part after the last "/" is used, since the group already stands for the folder:
    // "ShopWidget/Main.swift" is referenced as "Main.swift".
    const QString sourceReference = fileReference(file, group, paths.sourceFile.section(u'/', -1));
    const QString plistReference = fileReference(file, group, QStringLiteral("Info.plist"));
    // The id is not needed because no phase or setting refers to it; the reference only makes the
    // file appear in the project. It is added here since setEntitlementsWithProject adds none for
    // a target that already has its setting.
    fileReference(file, group, name + QStringLiteral(".entitlements"));
    const QString products = productsGroup(file);
    // The built bundle, found in the build products folder and not among the sources. Both the
    // target's productReference and the app's embed phase point at this one object.
    const QString product = file.add({{isaKey, QStringLiteral("PBXFileReference")},
                                      {QStringLiteral("explicitFileType"), QStringLiteral("wrapper.app-extension")},
                                      {QStringLiteral("name"), name + QStringLiteral(".appex")},
                                      {QStringLiteral("path"), name + QStringLiteral(".appex")},
                                      {QStringLiteral("sourceTree"), QStringLiteral("BUILT_PRODUCTS_DIR")}});
    PbxFields::append(*file.object(products), QStringLiteral("children"), product);
    // Only the sources phase gets a file. The other two stay empty but are there for files added
    // to the target later. The Info.plist goes into no phase, because the INFOPLIST_FILE setting
    // names it.
    const QString sources = emptyPhase(file, QStringLiteral("PBXSourcesBuildPhase"));
    const QString frameworks = emptyPhase(file, QStringLiteral("PBXFrameworksBuildPhase"));
    const QString resources = emptyPhase(file, QStringLiteral("PBXResourcesBuildPhase"));
    const QString sourceBuildFile =
        file.add({{isaKey, QStringLiteral("PBXBuildFile")}, {QStringLiteral("fileRef"), sourceReference}});
    PbxFields::append(*file.object(sources), QStringLiteral("files"), sourceBuildFile);
    // Runs before the target is made, since the target needs the id of the list; a missing setting
    // therefore throws before any target is listed in the project.
    const QString list = extensionBuildSettings(file, name, app, identifier, paths);
    const QString target = file.add({{isaKey, QStringLiteral("PBXNativeTarget")},
                                     {QStringLiteral("buildConfigurationList"), list},
                                     {QStringLiteral("buildPhases"), QStringList{sources, frameworks, resources}},
                                     {QStringLiteral("buildRules"), PbxValue(PbxValue::Array())},
                                     {QStringLiteral("dependencies"), PbxValue(PbxValue::Array())},
                                     {QStringLiteral("name"), name},
                                     {QStringLiteral("productName"), name},
                                     {QStringLiteral("productReference"), product},
                                     {QStringLiteral("productType"), appExtensionType}});
    // Adding the object alone is not enough: the project knows only those targets that its root
    // object lists.
    PbxFields::append(*file.rootObject(), QStringLiteral("targets"), target);
    // Needs the finished target, because it looks up the target's name for the proxy and the
    // dependency.
    addTargetDependency(file, app, target);
    embedExtension(file, product, app);
    PbxFields::setText(*file.object(plistReference), QStringLiteral("lastKnownFileType"),
                       QStringLiteral("text.plist.xml"));
    return target;
}

} // namespace

// Turns a target name into the last part of a bundle identifier. "My Widget (Beta)" is lowered,
// loses its spaces and becomes "mywidget-beta-" with each other sign as "-"; trimming the end
// leaves "mywidget-beta". Letters outside ASCII are kept here and left to isValidBundleIdentifier.
QString bundleIdentifierSuffix(const QString& name, const QString& fallback)
{
    QString suffix;
    for (const char32_t scalar : name.toLower().remove(u' ').toUcs4()) {
        if (isUnicodeAlphanumeric(scalar) || scalar == U'.' || scalar == U'-')
            suffix += QString::fromUcs4(&scalar, 1);
        else
            suffix += u'-';
    }
    // Dots and hyphens at either end are cut off, since a leading dot would put two dots in a row
    // once the suffix is joined to the app's identifier. The bound start < end ends the scan for a
    // text made only of such signs.
    qsizetype start = 0;
    qsizetype end = suffix.size();
    while (start < end && (suffix[start] == u'.' || suffix[start] == u'-'))
        ++start;
    while (end > start && (suffix[end - 1] == u'.' || suffix[end - 1] == u'-'))
        --end;
    suffix = suffix.mid(start, end - start);
    // A name such as "!!!" has nothing left after trimming and takes the fallback.
    return suffix.isEmpty() ? fallback : suffix;
}

// Checks the project and the name first, then settles the identifiers, queues the files, builds
// the target in memory and saves once at the end. Each failure is logged before it is thrown, some
// under an action of their own and the rest as "add_extension_failure".
QString addExtension(const ProjectFolder& folder, AppExtensionType type, const std::optional<QString>& requestedName)
{
    const QString raw = AppExtensionTypes::rawValue(type);
    logExtension(QStringLiteral("add_extension_start"),
                 {{QStringLiteral("project_path"), folder.path}, {QStringLiteral("extension_type"), raw},
                  {QStringLiteral("requested_target_name"), requestedName.value_or(QString())}},
                 VidivLogLevel::info);
    // Logs only. It is called directly where the code throws by itself, and through the wrapper
    // below for errors that come out of other functions.
    const auto failWith = [&](const QString& reason) {
        logExtension(QStringLiteral("add_extension_failure"),
                     {{QStringLiteral("project_path"), folder.path}, {QStringLiteral("extension_type"), raw},
                      {QStringLiteral("reason"), reason}},
                     VidivLogLevel::error);
    };
    // A general failure: logged as "add_extension_failure", then passed on.
    const auto logged = [&](auto&& step) {
        try {
            // Passes the step's result through whatever its type, so the same wrapper serves steps
            // with a value and steps without one.
            return step();
        } catch (const XcodeProjectError& error) {
            failWith(error.message());
            throw;
        }
    };
    if (!locateXcodeProject(folder.path)) {
        failWith(QStringLiteral("project_not_found"));
        throw XcodeProjectError::projectNotFound();
    }
    OpenedXcodeProject project = logged([&] { return open(folder); });
    PbxProject& file = project.file;
    // Later steps dereference the root object without asking again, so a project without one must
    // stop here.
    if (!file.rootObject()) {
        failWith(QStringLiteral("missing_root_project"));
        throw XcodeProjectError::writeFailed(QStringLiteral("Unable to access root PBXProject object"));
    }
    const std::optional<QString> app = appTarget(file);
    if (!app) {
        failWith(QStringLiteral("main_target_not_found"));
        throw XcodeProjectError::noAppTargetsFound();
    }
    // A missing name and one of blanks only are treated alike. For a project "Shop" and the widget
    // kind the default is "Shop" + "WidgetExtension", giving "ShopWidgetExtension".
    const QString trimmed = requestedName.value_or(QString()).trimmed();
    const QString name =
        trimmed.isEmpty() ? (project.name + AppExtensionTypes::defaultTargetName(type)).trimmed() : trimmed;
    logged([&] { checkFolderName(name); });
    // The name is what must be unique, not the kind: a second widget can be added under another
    // name. The conflict has its own action at warning level and is not logged as a failure as
    // well.
    if (targetNamed(file, name)) {
        logExtension(QStringLiteral("add_extension_conflict"),
                     {{QStringLiteral("project_path"), folder.path}, {QStringLiteral("extension_type"), raw},
                      {QStringLiteral("target_name"), name},
                      {QStringLiteral("reason"), QStringLiteral("extension_already_exists")}},
                     VidivLogLevel::warning);
        throw XcodeProjectError::extensionAlreadyExists(name);
    }
    // Has to come before the next steps, since both the extension's identifier and the App Group
    // are built from the identifier it returns.
    const QString appIdentifier = logged(
        [&] { return repairBundleIdentity(folder, project, *app, std::nullopt, QStringLiteral("add_app_extension")); });
    // With "com.acme.shop" and the name "ShopWidget" this gives "com.acme.shop.shopwidget".
    const QString identifier =
        appIdentifier + u'.' + bundleIdentifierSuffix(name, AppExtensionTypes::defaultTargetName(type).toLower());
    // Not wrapped in logged, because it writes its own log entries and a second one would double
    // the failure.
    checkExtensionIdentifier(folder, raw, name, appIdentifier, identifier);
    const ExtensionPaths paths = logged([&] { return writeScaffold(folder, project, type, name, identifier); });
    // Built from the app's identifier and not the extension's, so that both targets get the same
    // group and can share data through it.
    const QString appGroup = managedAppGroupIdentifier(appIdentifier);
    // The extension's files, its target, and the App Group of both
    // entitlements are one change: a process killed midway leaves none of it.
    logged([&] {
        // Comes before the entitlements, as these are set by target id and take the file's path
        // from the build settings made here.
        const QString target = addTarget(file, *app, name, identifier, paths);
        const duzudevi::PropertyList::Dictionary groups{
            {appGroupsKey, duzudevi::PropertyList::Array{duzudevi::PropertyList(appGroup)}}};
        // Replaces the app's list of groups with the managed one and leaves its other entitlements
        // in place. An app without an entitlements file gets one, along with the build setting and
        // a file reference.
        setEntitlementsWithProject(folder, project, *app, groups);
        setEntitlementsWithProject(folder, project, target, groups);
        // One save writes the project file and the queued files and folders. If an earlier step of
        // this block throws, the changes it made to the local project are dropped with it.
        save(project);
    });
    logExtension(QStringLiteral("add_extension_success"),
                 {{QStringLiteral("project_path"), folder.path}, {QStringLiteral("extension_type"), raw},
                  {QStringLiteral("target_name"), name}, {QStringLiteral("main_bundle_id"), appIdentifier},
                  {QStringLiteral("extension_bundle_id"), identifier}, {QStringLiteral("managed_app_group"), appGroup}},
                 VidivLogLevel::info);
    return resultText(type, name, paths, identifier, appGroup);
}

QString addWidgetExtension(const ProjectFolder& folder, const std::optional<QString>& requestedName)
{
    return addExtension(folder, AppExtensionType::widget, requestedName);
}

} // namespace vosk::XcodeProjectManager
