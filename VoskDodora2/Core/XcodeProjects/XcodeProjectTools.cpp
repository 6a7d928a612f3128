/*
 * Runs one call of an Xcode project tool from its name and parameters to a success flag and a
 * message. execute checks the tool and action against the table, locates the repository's project,
 * takes that project's lock and only then hands over to the action. Refusals along the way come
 * back as plain text for the model, and exceptions thrown by the action become failed results. The
 * locks are shared by the whole process, so they order calls from different threads but not from
 * other processes.
 */
#include "Core/XcodeProjects/XcodeProjectTools.h"

#include "Configuration/Vidiv.h"
#include "Core/Probes/ProjectProbe.h"
#include "Core/Repositories/ScopedRepository.h"
#include "Core/Shell/ShellToolArguments.h"
#include "Core/ToolResults/ToolFailure.h"
#include "Core/XcodeProjects/AppIcon.h"
#include "Core/XcodeProjects/Tools/XcodeToolActions.h"
#include "Foundation/Paths.h"
#include "Storage/AgentScope.h"

#include <QFileInfo>

#include <memory>
#include <mutex>

namespace vosk::XcodeProjectTools {

namespace {

// Each project's calls run one after another: every action reads, changes
// and writes whole files.
std::shared_ptr<std::mutex> lockOf(const QString& xcodeProject)
{
    // Guards only the map. It is held for the lookup and not while an action runs, so a long
    // action on one project does not hold up another project's.
    static std::mutex registryLock;
    static std::map<QString, std::shared_ptr<std::mutex>> locks;
    // Two spellings of one path, or a path through a link, must yield the same key, or two calls
    // could change one project at once. A path that cannot be resolved is its own key.
    const QString key = duzudevi::Paths::canonical(duzudevi::Paths::standardized(xcodeProject)).value_or(xcodeProject);
    const std::scoped_lock guard(registryLock);
    // Indexing adds an empty pointer for a project seen for the first time, which is filled below.
    // Entries stay for the life of the process, so later calls find the same mutex.
    std::shared_ptr<std::mutex>& lock = locks[key];
    if (!lock)
        lock = std::make_shared<std::mutex>();
    return lock;
}

Result run(const QString& tool, const QString& action, const duzudevi::AgentTool& call, const Project& project,
           const duzudevi::AgentScope& scope)
{
    if (tool == QStringLiteral("xcode_project")) {
        if (action == QStringLiteral("targets"))
            return listTargets(project);
        if (action == QStringLiteral("info"))
            return projectInfo(call.parameters, project);
        // Whatever is neither "targets" nor "info" lands here. That holds because execute lets
        // through only actions from the table, so a new action there needs its own branch above.
        return listAssets(project);
    }
    if (tool == QStringLiteral("xcode_swift_packages"))
        return packageAction(action, call.parameters, project, scope);
    if (tool == QStringLiteral("xcode_entitlements"))
        return entitlementsAction(action, call.parameters, project);
    return extensionAction(action, call.parameters, project);
}

QStringList components(const QString& path)
{
    // Links are resolved before splitting, and empty parts are dropped, so a leading or doubled
    // slash adds no component.
    return duzudevi::Paths::resolved(duzudevi::Paths::standardized(path)).split(u'/', Qt::SkipEmptyParts);
}

// The bundle itself, no link, and with every link on its way resolved still inside the repository.
bool isInsideRepository(const QString& bundle, const QString& repository)
{
    const std::optional<QString> real = duzudevi::Paths::canonical(duzudevi::Paths::standardized(bundle));
    const std::optional<QString> root = duzudevi::Paths::canonical(duzudevi::Paths::standardized(repository));
    // The link test is needed beside the containment test: a bundle that links to another folder
    // in the same repository would resolve to a place inside it and pass. A path that cannot be
    // resolved counts as outside.
    return !QFileInfo(bundle).isSymLink() && real && root && duzudevi::Paths::contains(*root, *real);
}

} // namespace

QString Project::folder() const
{
    return duzudevi::Paths::parent(xcodeProject);
}

const QSet<QString>& toolNames()
{
    // These names must match the keys of actions(), which is what execute looks a call up in.
    static const QSet<QString> names{QStringLiteral("xcode_project"), QStringLiteral("xcode_swift_packages"),
                                     QStringLiteral("xcode_entitlements"), QStringLiteral("xcode_app_extensions")};
    return names;
}

const std::map<QString, QStringList>& actions()
{
    static const std::map<QString, QStringList> table{
        {QStringLiteral("xcode_project"), {QStringLiteral("targets"), QStringLiteral("info"), QStringLiteral("assets")}},
        {QStringLiteral("xcode_swift_packages"),
         {QStringLiteral("list"), QStringLiteral("add"), QStringLiteral("remove")}},
        {QStringLiteral("xcode_entitlements"), {QStringLiteral("read"), QStringLiteral("update")}},
        {QStringLiteral("xcode_app_extensions"),
         {QStringLiteral("list"), QStringLiteral("add"), QStringLiteral("remove")}},
    };
    return table;
}

Result execute(const duzudevi::AgentTool& call, const duzudevi::AgentScope& scope)
{
    const auto tool = actions().find(call.name);
    if (tool == actions().end())
        return {false, "Unknown tool " + call.name + "."};
    const std::optional<QString> action = ShellSessions::trimmedStringArgument(call.parameters, "action");
    // The joined list gives the model the valid choices, for xcode_entitlements "read, update".
    if (!action || !tool->second.contains(*action))
        return {false, "action must be one of: " + tool->second.join(QStringLiteral(", ")) + "."};
    // Locating comes before locking because the lock is chosen by the project's path. The variant
    // must outlive the reference taken from it below.
    std::variant<Project, QString> located = locateProject(call.parameters, scope);
    if (const QString* refusal = std::get_if<QString>(&located))
        return {false, *refusal};
    const Project& project = std::get<Project>(located);
    // Declared before the guard, so the mutex is unlocked before this pointer to it is released.
    const std::shared_ptr<std::mutex> lock = lockOf(project.xcodeProject);
    const std::scoped_lock guard(*lock);
    try {
        return run(call.name, *action, call, project, scope);
    } catch (const XcodeProjectError& error) {
        // The narrower type is caught first so that its kind and payload are still at hand for
        // failureText.
        return {false, failureText(error)};
    } catch (const std::exception& error) {
        return {false, duzudevi::UserFacingError::descriptionOf(error)};
    }
}

std::variant<Project, QString> locateProject(const duzudevi::Json& parameters, const duzudevi::AgentScope& scope)
{
    ScopedRepository repository;
    try {
        repository = ScopedRepository::resolve(parameters, scope, QStringLiteral("an app"));
    } catch (const ToolFailure& refusal) {
        return refusal.message();
    }
    const QString name = duzudevi::Paths::lastComponent(repository.url);
    const ProjectProbe probe = ProjectProbe::make(scope);
    // The scope is probed afresh on each call, and the resolved repository is matched by key, not
    // by its displayed name.
    const auto found = std::find_if(probe.repositories.begin(), probe.repositories.end(),
                                    [&](const RepositoryProbe& candidate) { return candidate.key == repository.key; });
    if (found == probe.repositories.end() || found->type != RepoType::iOSApp)
        return name + " is not tagged as an iOS app.";
    if (!found->xcodeProject)
        return name + " has no single .xcodeproj at its top level or one folder down, so the project tools cannot work "
                      "on it. Edit what you need with the file tools, carefully.";
    // Checked before any action sees the path, since the actions work on the bundle they are
    // given.
    if (!isInsideRepository(*found->xcodeProject, found->url))
        return name + " has its .xcodeproj through a symbolic link, so the project tools do not work on it: they read "
                      "and write only the repository's own project file.";
    // Copies the probe entry, because the probe it was found in ends with this function.
    return Project{*found, *found->xcodeProject};
}

QString failureText(const XcodeProjectError& error)
{
    if (error.kind() != XcodeProjectError::Kind::invalidBundleIdentifier)
        return error.message();
    return error.message() + " The bundle identifier " + error.payload()
        + " is invalid or does not fit the extension's naming: extension bundle identifiers start with the app's and use "
          "only letters, digits, dots and dashes.";
}

void logProjectFileError(bool writing, const QString& description)
{
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning,
                                   writing ? QStringLiteral("The Xcode project file could not be written")
                                           : QStringLiteral("The Xcode project file could not be read"),
                                   {{QStringLiteral("action"), QStringLiteral("xcode_project_file")},
                                    {QStringLiteral("error"), description}});
}

ProjectFolder folderOf(const Project& project)
{
    // All three arguments are strings, so a swapped order would still compile: the bundle's
    // folder, the boundary for paths the project names, then the root that saves are made beneath.
    return ProjectFolder(project.folder(), project.probe.url, project.probe.owner);
}

std::optional<QString> appIconImage(const QString& projectFolder, const QString& projectName)
{
    return XcodeProjectManager::appIconFile(projectFolder, projectName);
}

QString relativePath(const QString& base, const QString& target)
{
    const QStringList from = components(base);
    const QStringList to = components(target);
    // Whole components are compared, not characters, so "/p/App" and "/p/AppKit" share only "p"
    // and give "../AppKit".
    qsizetype common = 0;
    while (common < from.size() && common < to.size() && from[common] == to[common])
        ++common;
    QStringList parts;
    // One step up for each base component past the shared ones. From "/p/App" to "/p/Shared/Lib",
    // with no links, common is 1, so one ".." is followed by "Shared" and "Lib": "../Shared/Lib".
    for (qsizetype index = common; index < from.size(); ++index)
        parts.append(QStringLiteral(".."));
    parts.append(to.mid(common));
    return parts.isEmpty() ? QStringLiteral(".") : parts.join(u'/');
}

} // namespace vosk::XcodeProjectTools
