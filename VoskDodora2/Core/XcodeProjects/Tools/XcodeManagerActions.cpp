// The package, entitlements and extension actions: their parameter checks,
// then the project manager.
#include "Core/XcodeProjects/Tools/XcodeToolActions.h"

#include "Core/Shell/ShellToolArguments.h"
#include "Core/XcodeProjects/Entitlements.h"
#include "Core/XcodeProjects/Extensions/ExtensionTargets.h"
#include "Core/XcodeProjects/SwiftPackages.h"
#include "Foundation/Paths.h"

#include <QFileInfo>

namespace vosk::XcodeProjectTools {

namespace {

using duzudevi::Json;
using duzudevi::PropertyList;

// Converts JSON to a property list by its type, recursing into arrays and objects. Numbers keep
// their kind: 3 stays an integer and 3.5 becomes a real.
PropertyList propertyListOf(const Json& value)
{
    if (value.is_string())
        return PropertyList(QString::fromStdString(value.get<std::string>()));
    if (value.is_boolean())
        return PropertyList(value.get<bool>());
    // Must come before is_number, which also holds for integers and would turn 3 into a real.
    if (value.is_number_integer())
        return PropertyList(static_cast<qint64>(value.get<std::int64_t>()));
    if (value.is_number())
        return PropertyList(value.get<double>());
    if (value.is_array()) {
        PropertyList::Array items;
        for (const Json& item : value)
            items.push_back(propertyListOf(item));
        return PropertyList(std::move(items));
    }
    // Objects and whatever no branch above took end here. A JSON null therefore becomes an empty
    // dictionary.
    PropertyList::Dictionary members;
    if (value.is_object()) {
        for (auto member = value.begin(); member != value.end(); ++member)
            members.insert_or_assign(QString::fromStdString(member.key()), propertyListOf(member.value()));
    }
    return PropertyList(std::move(members));
}

// Joins up to three sentences: remote packages, local package folders and products from local
// packages. An empty project is a successful answer, not a failure.
Result listPackagesAnswer(const Project& project)
{
    const std::vector<SwiftPackageInfo> remote = XcodeProjectManager::listPackages(folderOf(project));
    const LocalSwiftPackages local = XcodeProjectManager::listLocalPackages(folderOf(project));
    // Folders and product names of local packages are tested apart, because each has its own
    // sentence below and either list may be filled alone.
    if (remote.empty() && local.paths.isEmpty() && local.productNames.isEmpty())
        return {true, QStringLiteral("No Swift packages are in the project.")};
    QStringList sentences;
    if (!remote.empty()) {
        QStringList entries;
        for (const SwiftPackageInfo& package : remote)
            entries.append(package.productName + " (" + package.repositoryURL + ", " + package.version + ", "
                           + package.versionRule + ")");
        sentences.append("Swift packages: " + entries.join(QStringLiteral("; ")) + ".");
    }
    if (!local.paths.isEmpty())
        sentences.append("Local packages, by their folder from the .xcodeproj's folder: "
                         + local.paths.join(QStringLiteral(", ")) + ".");
    if (!local.productNames.isEmpty())
        sentences.append("Products from local packages: " + local.productNames.join(QStringLiteral(", ")) + ".");
    return {true, sentences.join(u' ')};
}

// Settles every parameter before the manager is called, so a refusal leaves the project untouched.
// A path selects a local package; otherwise both package_url and version are needed.
Result addPackageAnswer(const Json& parameters, const Project& project, const duzudevi::AgentScope& scope)
{
    const std::optional<QString> product = ShellSessions::trimmedStringArgument(parameters, "product_name");
    if (!product)
        return {false, QStringLiteral("product_name is required.")};
    const std::optional<QString> path = ShellSessions::trimmedStringArgument(parameters, "path");
    const std::optional<QString> url = ShellSessions::trimmedStringArgument(parameters, "package_url");
    QString added;
    if (path) {
        if (url)
            return {false, QStringLiteral("Give package_url or path, not both.")};
        // Holds either the folder to write into the project or the refusal, which goes back to the
        // model unchanged.
        std::variant<QString, Result> relative = localPackagePath(*path, project, scope);
        if (Result* refusal = std::get_if<Result>(&relative))
            return *refusal;
        added = XcodeProjectManager::addLocalPackage(folderOf(project), std::get<QString>(relative), *product);
    } else {
        // Read only for a remote package, so a version sent along with path is ignored.
        const std::optional<QString> version = ShellSessions::trimmedStringArgument(parameters, "version");
        if (!url || !version)
            return {false, QStringLiteral("package_url and version are required, or path for a local package.")};
        // The default applies before the check below, so an omitted rule passes it. The match is
        // exact: "UpToNextMajor" is refused.
        const QString rule = ShellSessions::trimmedStringArgument(parameters, "version_rule").value_or(QStringLiteral("upToNextMajor"));
        static const QStringList rules{QStringLiteral("upToNextMajor"), QStringLiteral("upToNextMinor"),
                                       QStringLiteral("exact"), QStringLiteral("branch"), QStringLiteral("revision")};
        if (!rules.contains(rule))
            return {false, QStringLiteral("version_rule must be upToNextMajor, upToNextMinor, exact, branch or revision.")};
        added = XcodeProjectManager::addPackage(folderOf(project), *url, *version, *product, rule);
    }
    // The manager's own sentence leads the answer. Nothing is caught here, so an exception it
    // throws goes on to the caller.
    return {true, added + " It is resolved at the next build; import " + *product + " in code."};
}

} // namespace

// Checks from the outside in: the chat's reach, then a folder, then a Package.swift. The path
// comes in relative to the project root and goes out relative to the project's folder, so with the
// project in App, "Networking" becomes "../Networking".
std::variant<QString, Result> localPackagePath(const QString& path, const Project& project,
                                               const duzudevi::AgentScope& scope)
{
    const Result outside{false, path + " is outside what this chat can reach. Paths are relative to the project root."};
    const std::optional<QString> resolved = scope.resolve(path);
    // A path that does not resolve and one that resolves outside the project folder get the same
    // refusal. The file checks below thus only touch paths within reach.
    if (!resolved || !scope.isInProjectFolder(*resolved))
        return outside;
    if (!QFileInfo(*resolved).isDir())
        return Result{false, path + " is not a folder. path is a local package's folder, by its path from the project root."};
    if (!QFileInfo(*resolved + QStringLiteral("/Package.swift")).isFile())
        return Result{false, path + " has no Package.swift, so it is not a Swift package."};
    return relativePath(project.folder(), *resolved);
}

// Any action other than list and add falls through to the removal, so the caller must let only
// list, add and remove in.
Result packageAction(const QString& action, const Json& parameters, const Project& project,
                     const duzudevi::AgentScope& scope)
{
    if (action == QStringLiteral("list"))
        return listPackagesAnswer(project);
    if (action == QStringLiteral("add"))
        return addPackageAnswer(parameters, project, scope);
    // Only the removal gets this far; add reads its own product_name.
    const std::optional<QString> product = ShellSessions::trimmedStringArgument(parameters, "product_name");
    if (!product)
        return {false, QStringLiteral("product_name is required.")};
    return {true, XcodeProjectManager::removePackage(folderOf(project), *product)};
}

// Every action but update reads, so the caller must have checked the action. The entitlements
// parameter matters for update alone.
Result entitlementsAction(const QString& action, const Json& parameters, const Project& project)
{
    const bool updating = action == QStringLiteral("update");
    // The key is tested before indexing, because indexing a const JSON object needs the key to
    // exist. The pointer refers into parameters and stays good as long as they do.
    const Json* entitlements = parameters.is_object() && parameters.contains("entitlements") ? &parameters["entitlements"]
                                                                                            : nullptr;
    // Comes before chooseTarget so that a malformed update is refused without opening the project
    // file. An empty object is refused too, as it would set nothing.
    if (updating && (!entitlements || !entitlements->is_object() || entitlements->empty()))
        return {false, QStringLiteral("entitlements is required: an object of entitlement keys and values.")};
    // Gives the named target, or the only application target when none is named.
    std::variant<QString, Result> target = chooseTarget(parameters, project);
    if (Result* refusal = std::get_if<Result>(&target))
        return *refusal;
    const QString name = std::get<QString>(target);
    if (!updating)
        return {true, XcodeProjectManager::readEntitlements(folderOf(project), name)};
    // Dereferencing dictionary() relies on the is_object test above: an object always converts to
    // a dictionary. The temporary property list lives until the call returns.
    return {true, XcodeProjectManager::updateEntitlements(folderOf(project), *propertyListOf(*entitlements).dictionary(),
                                                          name)};
}

// Handles list and add by name and treats any other action as remove, so the caller has to rule
// out unknown ones first.
Result extensionAction(const QString& action, const Json& parameters, const Project& project)
{
    if (action == QStringLiteral("list")) {
        const std::vector<AppExtensionInfo> extensions = XcodeProjectManager::listExtensions(folderOf(project));
        if (extensions.empty())
            return {true, QStringLiteral("The project has no app extension targets.")};
        QStringList lines;
        // Writes one line for each extension target. A missing bundle identifier shows as "unset"
        // and a missing entitlements file as "none", so the line keeps its shape.
        for (const AppExtensionInfo& extension : extensions)
            lines.append(extension.targetName + ": " + extension.productType + ", bundle identifier "
                         + extension.bundleIdentifier.value_or(QStringLiteral("unset")) + ", entitlements "
                         + extension.entitlementsPath.value_or(QStringLiteral("none")));
        return {true, lines.join(u'\n')};
    }
    if (action == QStringLiteral("add")) {
        // A missing extension_type is looked up as empty text, so missing and unknown kinds go
        // through the same test below.
        const std::optional<AppExtensionType> type =
            AppExtensionTypes::fromRawValue(ShellSessions::trimmedStringArgument(parameters, "extension_type").value_or(QString()));
        if (!type)
            return {false, QStringLiteral("extension_type must be one of: widget, keyboard, imessage, share, "
                                          "notification_service, broadcast_upload.")};
        // target_name is optional here and passed on as it is, while remove insists on it. The
        // kind, by contrast, must be known by now.
        return {true, XcodeProjectManager::addExtension(folderOf(project), *type,
                                                        ShellSessions::trimmedStringArgument(parameters, "target_name"))};
    }
    // Removal needs the name spelled out; no default target is chosen for something that deletes.
    const std::optional<QString> name = ShellSessions::trimmedStringArgument(parameters, "target_name");
    if (!name)
        return {false, QStringLiteral("target_name is required.")};
    return {true, XcodeProjectManager::removeExtension(folderOf(project), *name)};
}

} // namespace vosk::XcodeProjectTools
