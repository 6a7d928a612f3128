/*
 * Works out what running a target takes: build arguments, a snapshot of the files and a
 * fingerprint over both. Callers await make, which hands makeHere to a serial queue; a missing
 * layout, namespace or set of arguments ends it with nullopt. The fingerprint and namespace later
 * form the asset name.
 */
#include "Core/Simulators/SimulatorRunPlan.h"

#include "Core/Build/XcodeContainer.h"
#include "Core/BuildMachines/RemoteInstances.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Foundation/SerialQueue.h"

namespace vosk {

namespace {

// One queue for the whole process, created on first use, so plans are made one after another.
duzudevi::SerialQueue& planQueue()
{
    static duzudevi::SerialQueue queue(QStringLiteral("simulator-run-plan"));
    return queue;
}

std::optional<XcodeBuildArguments> planArguments(const ScopedRepository& repository)
{
    const std::optional<RepositoryRunConfiguration> configuration =
        RunConfigurationStore::configuration(repository.ownerKey, repository.owner);
    // Arguments of the last build win; the container is searched for only when none are recorded.
    if (configuration && configuration->lastBuild)
        return configuration->lastBuild;
    const std::optional<XcodeContainer> container = XcodeContainer::find(repository.ownerKey, repository.owner);
    if (!container)
        return std::nullopt;
    XcodeBuildArguments arguments;
    arguments.workspace = container->workspace;
    arguments.project = container->project;
    return arguments;
}

} // namespace

QCoro::Task<std::optional<SimulatorRunPlan>> SimulatorRunPlan::make(SimulatorSessionStore::SimulatorRunTarget target)
{
    std::function<std::optional<SimulatorRunPlan>()> work = [target] { return makeHere(target); };
    co_return co_await planQueue().run(std::move(work));
}

std::optional<SimulatorRunPlan> SimulatorRunPlan::makeHere(const SimulatorSessionStore::SimulatorRunTarget& target)
{
    const std::optional<BuildLayout> layout = BuildLayout::make(target.scope);
    if (!layout)
        return std::nullopt;
    const ScopedRepository& repository = target.repository;
    const std::optional<QString> assetNamespace = RemoteInstances::ensureAssetNamespace(repository.ownerKey, repository.owner);
    if (!assetNamespace)
        return std::nullopt;
    const std::optional<XcodeBuildArguments> arguments = planArguments(repository);
    if (!arguments)
        return std::nullopt;
    SimulatorRunPlan plan;
    plan.arguments = layout->rebasedArguments(*arguments, repository.owner);
    plan.snapshot = ProjectSnapshot::make(*layout);
    // Needs the rebased arguments set above, since they count towards the fingerprint along with
    // the files.
    plan.fingerprint = plan.snapshot.fingerprint(plan.arguments);
    plan.layout = *layout;
    plan.assetNamespace = *assetNamespace;
    return plan;
}

QString SimulatorRunPlan::assetName(const QString& assetNamespace, const QString& fingerprint)
{
    const QString prefix = fingerprint.left(fingerprintPrefixLength);
    // The namespace gives way, not the fingerprint: with a limit of 20 and a prefix of 8, it keeps
    // 20 - 8 - 1 = 11 characters, the 1 being the hyphen.
    const qsizetype namespaceLimit = assetNameLimit - prefix.size() - 1;
    return assetNamespace.left(namespaceLimit) + u'-' + prefix;
}

std::optional<QString> SimulatorRunPlan::expectedAssetName() const
{
    // A namespace of spaces alone counts as empty and gives no name.
    const QString trimmed = assetNamespace.trimmed();
    if (trimmed.isEmpty() || fingerprint.isEmpty())
        return std::nullopt;
    return assetName(trimmed, fingerprint);
}

} // namespace vosk
