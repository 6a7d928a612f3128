/*
 * Works out what xcodebuild should build for a repository and turns that into command lines.
 * Making a plan picks the arguments, fills in a missing container, makes its path absolute and
 * finds a scheme if none is named. The plan then feeds the full argument list, the shorter text
 * for approval and the record of the build. That record is stored in the run configuration, where
 * the next plan without given arguments finds it.
 */
#include "Core/LocalRuns/IOSBuildPlan.h"

#include "Core/Build/XcodeContainer.h"
#include "Core/LocalRuns/IOSBuildFolders.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Core/Xcode/XcodeCommand.h"
#include "Json/JsonText.h"

#include <QDir>
#include <QFileInfo>

namespace vosk::LocalIOSRuns {

namespace {

// The text from the first `open` through the last `close`, or nothing.
QByteArray enclosedText(const QString& output, QChar open, QChar close)
{
    // The JSON may have other output around it: from "note {"a":1} done" only {"a":1} is kept.
    const qsizetype first = output.indexOf(open);
    const qsizetype last = output.lastIndexOf(close);
    // Covers a missing bracket, which gives -1, and a closing one that stands before the opening
    // one.
    if (first < 0 || last <= first)
        return {};
    return output.mid(first, last - first + 1).toUtf8();
}

std::optional<XcodeBuildArguments> chosenArguments(const ScopedRepository& repository,
                                                   const std::optional<XcodeBuildArguments>& given)
{
    // The first source that has arguments is used whole and nothing is merged: given ones that
    // name only a scheme do not take the last build's container.
    if (given)
        return given;
    const std::optional<RepositoryRunConfiguration> configuration =
        RunConfigurationStore::configuration(repository.ownerKey, repository.owner);
    if (configuration && configuration->lastBuild)
        return configuration->lastBuild;
    const std::optional<XcodeContainer> found = XcodeContainer::find(repository.ownerKey, repository.owner);
    if (!found)
        return std::nullopt;
    // Only the container is set here, so the scheme is left for discovery.
    XcodeBuildArguments arguments;
    arguments.workspace = found->workspace;
    arguments.project = found->project;
    return arguments;
}

// Arguments that name no container take the one found in the repository.
void fillContainer(XcodeBuildArguments& arguments, const ScopedRepository& repository)
{
    // One named container is enough; adding a found workspace beside a given project would change
    // what is built, as the plan prefers the workspace.
    if (arguments.workspace || arguments.project)
        return;
    if (const std::optional<XcodeContainer> found = XcodeContainer::find(repository.ownerKey, repository.owner)) {
        arguments.workspace = found->workspace;
        arguments.project = found->project;
    }
}

QString absoluteContainer(const QString& container, const ScopedRepository& repository)
{
    if (container.startsWith(u'/'))
        return container;
    // For a repository at "/src/app/", "ios/App.xcodeproj" becomes "/src/app/ios/App.xcodeproj".
    return QDir::cleanPath(repository.owner) + u'/' + container;
}

bool isTestOrPodsScheme(const QString& scheme)
{
    // Matches "AppTests", "AppUITests" and "Pods-App"; the case of the letters counts.
    return scheme.endsWith(QStringLiteral("Tests")) || scheme.startsWith(QStringLiteral("Pods-"));
}

std::optional<QString> insideFolder(const std::optional<QString>& path, const QString& prefix)
{
    // The prefix ends in a slash, so with "/src/app/" the path "/src/app/App.xcodeproj" becomes
    // "App.xcodeproj", while "/src/app2/App.xcodeproj" stays as it is.
    if (path && path->startsWith(prefix))
        return path->mid(prefix.size());
    return path;
}

} // namespace

// Output of an unexpected shape gives an empty list, which the caller cannot tell from a container
// without schemes.
QStringList listedSchemes(const QString& output)
{
    const QByteArray text = enclosedText(output, u'{', u'}');
    const std::optional<duzudevi::Json> document = duzudevi::JsonText::parseObject(text);
    if (!document)
        return {};
    // The schemes lie under "project" or "workspace", depending on which kind of container was
    // listed.
    auto listing = document->find("project");
    if (listing == document->end())
        listing = document->find("workspace");
    if (listing == document->end() || !listing->is_object())
        return {};
    const auto schemes = listing->find("schemes");
    if (schemes == listing->end() || !schemes->is_array())
        return {};
    QStringList names;
    for (const duzudevi::Json& scheme : *schemes) {
        // One entry that is no string voids the whole list, so a partly read list is never used to
        // choose from.
        if (!scheme.is_string())
            return {};
        names.append(QString::fromStdString(scheme.get<std::string>()));
    }
    return names;
}

// The scheme named like the container wins; failing that, a scheme is chosen only when exactly one
// is left after the test and Pods ones are set aside. For App.xcodeproj, "Core" and "AppTests"
// give "Core", while "Core" and "Demo" give none, since either could be meant.
QCoro::Task<std::optional<QString>> discoverScheme(QString container, bool isWorkspace, QString developerDirectory)
{
    const QStringList arguments{QStringLiteral("xcodebuild"), QStringLiteral("-list"), QStringLiteral("-json"),
                                isWorkspace ? QStringLiteral("-workspace") : QStringLiteral("-project"), container};
    const XcodeCommand::Result listed = co_await XcodeCommand::run(arguments, developerDirectory, true, schemeListLimit);
    if (listed.status != 0)
        co_return std::nullopt;
    const QStringList schemes = listedSchemes(listed.output);
    // Only the last extension is cut, so "My.App.xcodeproj" looks for the scheme "My.App".
    const QString ownName = QFileInfo(container).completeBaseName();
    if (schemes.contains(ownName))
        co_return ownName;
    QStringList apps;
    for (const QString& scheme : schemes) {
        if (!isTestOrPodsScheme(scheme))
            apps.append(scheme);
    }
    if (apps.size() == 1)
        co_return apps.front();
    co_return std::nullopt;
}

QCoro::Task<std::optional<BuildPlan>> makeBuildPlan(ScopedRepository repository, XcodeInstall install,
                                                    std::optional<XcodeBuildArguments> given)
{
    std::optional<XcodeBuildArguments> arguments = chosenArguments(repository, given);
    if (!arguments)
        co_return std::nullopt;
    // This has to come before the check below, which gives up only when the search found no
    // container either.
    fillContainer(*arguments, repository);
    if (!arguments->workspace && !arguments->project)
        co_return std::nullopt;
    BuildPlan plan;
    // With both a workspace and a project named, the workspace is built.
    plan.isWorkspace = arguments->workspace.has_value();
    plan.container = absoluteContainer(plan.isWorkspace ? *arguments->workspace : *arguments->project, repository);
    // A named scheme is used without checking that it exists, which saves running xcodebuild just
    // to list the schemes.
    if (arguments->scheme) {
        plan.scheme = *arguments->scheme;
    } else {
        const std::optional<QString> scheme = co_await discoverScheme(plan.container, plan.isWorkspace, install.developerDirectory);
        if (!scheme)
            co_return std::nullopt;
        plan.scheme = *scheme;
    }
    // The folder depends on the repository alone, so its schemes and configurations share one.
    plan.derivedData = derivedDataFolder(repositoryKey(repository));
    // Moved last, because the container and the scheme are read from these arguments above. A
    // discovered scheme is only in the plan's own field, not in these arguments.
    plan.arguments = std::move(*arguments);
    co_return plan;
}

// These arguments hold no action; the build adds its own settings and the action after them.
QStringList buildArguments(const BuildPlan& plan)
{
    QStringList arguments{QStringLiteral("xcodebuild"),
                          plan.isWorkspace ? QStringLiteral("-workspace") : QStringLiteral("-project"),
                          plan.container,
                          QStringLiteral("-scheme"),
                          plan.scheme,
                          QStringLiteral("-configuration"),
                          plan.arguments.configuration.value_or(QStringLiteral("Debug")),
                          QStringLiteral("-sdk"),
                          QStringLiteral("iphonesimulator"),
                          QStringLiteral("-arch"),
                          QStringLiteral("arm64"),
                          QStringLiteral("-derivedDataPath"),
                          plan.derivedData,
                          QStringLiteral("ONLY_ACTIVE_ARCH=YES")};
    // A std::map keeps the settings in ascending name order already.
    if (plan.arguments.buildSettings) {
        // Each setting becomes one argument, such as "SWIFT_VERSION=5", so a value with spaces
        // needs no quoting.
        for (const auto& [name, value] : *plan.arguments.buildSettings)
            arguments.append(name + u'=' + value);
    }
    return arguments;
}

void rememberBuild(const BuildPlan& plan, const ScopedRepository& repository)
{
    XcodeBuildArguments recorded = plan.arguments;
    // Storing the plan's scheme spares the next build the discovery when the scheme was found
    // rather than given.
    recorded.scheme = plan.scheme;
    const QString prefix = QDir::cleanPath(repository.owner) + u'/';
    // Containers inside the repository are stored relative to it, and planning makes them absolute
    // again; those elsewhere keep their full path.
    recorded.workspace = insideFolder(recorded.workspace, prefix);
    recorded.project = insideFolder(recorded.project, prefix);
    RunConfigurationStore::updateRepository(repository.ownerKey, recorded, repository.owner);
}

// A short form for people to read, with the container's file name in place of its path. It is also
// the text the grant is made from, so changing its wording would leave grants already given
// unmatched.
QString approvalCommand(const BuildPlan& plan)
{
    const QString kind = plan.isWorkspace ? QStringLiteral("-workspace") : QStringLiteral("-project");
    return (QStringLiteral("xcodebuild ") + kind + u' ' + QFileInfo(plan.container).fileName() + QStringLiteral(" -scheme ")
            + plan.scheme)
        .trimmed();
}

// Gives, for example, "App.xcworkspace, with Xcode".
QString approvalSource(const BuildPlan& plan)
{
    return QFileInfo(plan.container).fileName() + QStringLiteral(", with Xcode");
}

} // namespace vosk::LocalIOSRuns
