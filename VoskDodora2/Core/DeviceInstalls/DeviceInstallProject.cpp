/*
 * Turns the tool's arguments into a checked description of what to build: repository, project,
 * application target, extensions, configuration and scheme. Each helper either returns a usable
 * value or throws a ToolFailure whose text tells the model what to pass instead. The order
 * matters: the repository bounds where the project may lie, the project file supplies the targets,
 * and the chosen target supplies the extensions and the default scheme.
 */
#include "Core/DeviceInstalls/DeviceInstallProject.h"

#include "Core/Build/BuildLayout.h"
#include "Core/Build/ProjectSnapshot.h"
#include "Core/DeviceInstalls/EmbeddedExtensions.h"
#include "Core/Probes/ProjectProbe.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Core/Shell/ShellToolArguments.h"
#include "Core/ToolResults/ToolFailure.h"
#include "Core/XcodeProjects/XcodeProjectAccess.h"
#include "Core/XcodeProjects/XcodeProjectTools.h"
#include "Foundation/Paths.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace vosk {

namespace {

constexpr qsizetype signingServiceNameLimit = 255;
constexpr qsizetype signingServiceExtensionLimit = 32;

const QString namedProjectRefusal = QStringLiteral(
    "project must name an existing .xcodeproj inside the selected iOS repository, relative to the chat's project root.");

std::optional<QString> canonicalPathOf(const QString& path)
{
    return duzudevi::AgentScope::canonicalPath(QDir::cleanPath(path));
}

// Inside the repository folder by resolved links, not the folder itself.
bool liesInRepository(const QString& folder, const ScopedRepository& repository)
{
    // Both sides are resolved first, so a link inside the repository that points elsewhere is
    // refused. The added slash keeps /work/App from matching /work/App2/X.xcodeproj, and also
    // rules out the repository folder itself. A path that cannot be resolved counts as outside.
    const std::optional<QString> resolved = canonicalPathOf(folder);
    const std::optional<QString> repositoryFolder = canonicalPathOf(repository.url);
    return resolved && repositoryFolder && resolved->startsWith(*repositoryFolder + u'/');
}

bool isAcceptableProjectFolder(const QString& folder, const ScopedRepository& repository,
                               const duzudevi::AgentScope& scope)
{
    return scope.isInProjectFolder(folder) && liesInRepository(folder, repository);
}

void requireIOSApp(const ScopedRepository& repository)
{
    // A repository without a stored configuration is refused in the same way as one tagged with
    // another type.
    const std::optional<RepositoryRunConfiguration> configuration =
        RunConfigurationStore::configuration(repository.ownerKey, repository.owner);
    if (!configuration || configuration->type != RepoType::iOSApp)
        throw ToolFailure(repository.displayPath() + QStringLiteral(" is not tagged as an iOS app."));
}

// Every way of naming a wrong folder ends in the same refusal: unresolvable, outside the project
// or repository, wrong suffix, or no project.pbxproj file within.
QString namedProjectFolder(const QString& argument, const ScopedRepository& repository,
                           const duzudevi::AgentScope& scope)
{
    const std::optional<QString> folder = scope.resolve(argument);
    if (!folder || !scope.isInProjectFolder(*folder) || QFileInfo(*folder).suffix() != u"xcodeproj"
        || !liesInRepository(*folder, repository) || !QFileInfo(*folder + QStringLiteral("/project.pbxproj")).isFile())
        throw ToolFailure(namedProjectRefusal);
    return *folder;
}

QString probedProjectFolder(const ScopedRepository& repository, const duzudevi::AgentScope& scope)
{
    // The probe covers the whole scope, so the entry for the chosen repository is picked out by
    // key. An entry without a project is refused like a missing one.
    const ProjectProbe probe = ProjectProbe::make(scope);
    const auto found = std::find_if(probe.repositories.begin(), probe.repositories.end(),
                                    [&](const RepositoryProbe& candidate) { return candidate.key == repository.key; });
    if (found == probe.repositories.end() || !found->xcodeProject)
        throw ToolFailure(QStringLiteral("No single .xcodeproj was found. Pass project and scheme explicitly. The signing "
                                         "service currently does not accept .xcworkspace builds."));
    return *found->xcodeProject;
}

// A requested name has to match an application target exactly. Without a request there must be
// exactly one: {Shop} gives Shop, while {Shop, Admin} or no application at all throws and lists
// what was found.
QString chosenApplicationTarget(const PbxProject& file, const std::optional<QString>& requested)
{
    QStringList applications;
    for (const QString& target : XcodeProjectManager::nativeTargets(file)) {
        if (XcodeProjectManager::productType(file, target) == XcodeProjectManager::applicationType)
            applications.append(XcodeProjectManager::targetName(file, target));
    }
    if (requested) {
        if (!applications.contains(*requested))
            throw ToolFailure(QStringLiteral("target must be an application target: ") + applications.join(QStringLiteral(", "))
                              + u'.');
        return *requested;
    }
    if (applications.size() != 1)
        throw ToolFailure(QStringLiteral("Pass target and scheme to select one application: ")
                          + applications.join(QStringLiteral(", ")) + u'.');
    return applications.front();
}

QString chosenConfiguration(const duzudevi::Json& arguments)
{
    const QString configuration =
        ShellSessions::trimmedStringArgument(arguments, "configuration").value_or(QStringLiteral("Debug"));
    // The comparison is case-sensitive, so "release" is refused, while a missing argument has
    // already become Debug.
    if (configuration != u"Debug" && configuration != u"Release")
        throw ToolFailure(QStringLiteral("configuration must be Debug or Release."));
    return configuration;
}

QString machineProjectPath(const QString& projectFolder, const duzudevi::AgentScope& scope)
{
    const std::optional<BuildLayout> layout = BuildLayout::make(scope);
    if (!layout)
        throw ToolFailure(duzudevi::AgentScope::projectRequiredMessage);
    return BuildLayout::normalizePath(BuildLayout::relativePath(layout->root, layout->library) + u'/'
                                      + scope.displayPath(projectFolder));
}

} // namespace

DeviceInstallProject DeviceInstallProject::make(const duzudevi::Json& arguments, const duzudevi::AgentScope& scope)
{
    DeviceInstallProject project;
    project.repository = ScopedRepository::resolve(arguments, scope, QStringLiteral("tagged"));
    requireIOSApp(project.repository);
    // A workspace argument is refused even when a project is passed with it, instead of being
    // silently ignored.
    if (arguments.is_object() && arguments.contains("workspace"))
        throw ToolFailure(
            QStringLiteral("The signing service currently accepts .xcodeproj builds, not .xcworkspace builds."));

    const std::optional<QString> named = ShellSessions::trimmedStringArgument(arguments, "project");
    project.xcodeProject = named ? namedProjectFolder(*named, project.repository, scope)
                                 : probedProjectFolder(project.repository, scope);
    // A named project has already passed these tests, but a probed one has not, so both go through
    // them here.
    if (!isAcceptableProjectFolder(project.xcodeProject, project.repository, scope))
        throw ToolFailure(QStringLiteral("The Xcode project is outside the selected repository."));

    // The hash is taken before the file is parsed. If the file is edited in between, the stored
    // hash belongs to the older content, so a later comparison can notice the change.
    const std::optional<QString> hash = ProjectSnapshot::fileSHA256(project.xcodeProject + QStringLiteral("/project.pbxproj"));
    if (!hash)
        throw ToolFailure(QStringLiteral("The Xcode project file could not be read."));
    project.projectFileHash = *hash;

    const OpenedXcodeProject opened = XcodeProjectManager::readBundle(project.xcodeProject, project.repository.owner);
    project.target = chosenApplicationTarget(opened.file, ShellSessions::trimmedStringArgument(arguments, "target"));
    project.extensions = EmbeddedExtensions::of(opened.file, project.target);
    if (project.extensions.size() > signingServiceExtensionLimit)
        throw ToolFailure(QStringLiteral("The signing service accepts at most 32 extensions."));
    // Gives the list an order that does not depend on the project file. The separate settings jobs
    // for extensions follow it.
    std::sort(project.extensions.begin(), project.extensions.end());

    project.configuration = chosenConfiguration(arguments);
    project.machineProject = machineProjectPath(project.xcodeProject, scope);
    // The scheme falls back to the target's name: target Shop without a scheme argument builds
    // scheme Shop.
    project.scheme = ShellSessions::trimmedStringArgument(arguments, "scheme").value_or(project.target);
    // Sizes are counted in UTF-16 units: 255 passes and 256 is refused. The path measured is the
    // one used on the machine, not the local one.
    if (project.machineProject.size() > signingServiceNameLimit || project.scheme.isEmpty()
        || project.scheme.size() > signingServiceNameLimit)
        throw ToolFailure(
            QStringLiteral("The signing service accepts project paths and scheme names of at most 255 characters."));
    project.xcodeVersion = ShellSessions::trimmedStringArgument(arguments, "xcode_version");
    return project;
}

// Joins the project's path within the repository and the target, for example Shop.xcodeproj/Shop.
// Scheme and configuration are not part of it, so Debug and Release builds of one app share an
// identity.
QString DeviceInstallProject::identity() const
{
    return XcodeProjectTools::relativePath(repository.url, xcodeProject) + u'/' + target;
}

} // namespace vosk
