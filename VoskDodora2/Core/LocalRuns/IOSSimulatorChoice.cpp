/*
 * Chooses the simulator for a repository from two sources: a pick stored as JSON in the user
 * defaults and a catalog kept in memory. setPick() writes what pick() reads. refreshCatalog() must
 * have run before choosePick() has a catalog to compare a stored pick with.
 */
#include "Core/LocalRuns/IOSSimulatorChoice.h"

#include "Core/LocalRuns/IOSBuildFolders.h"
#include "Core/Xcode/XcodeCommand.h"
#include "Foundation/MainThread.h"
#include "Json/JsonDecodeError.h"
#include "Json/JsonReader.h"
#include "Json/JsonText.h"
#include "Settings/UserDefaults.h"

namespace vosk::LocalIOSRuns {

namespace {

// The one catalog that catalog() exposes and refreshCatalog() replaces. The object itself stays,
// so a reference kept from catalog() shows the new contents after a refresh.
SimulatorCatalog& publishedCatalog()
{
    Q_ASSERT(duzudevi::isOnMainThread());
    static SimulatorCatalog shown;
    return shown;
}

} // namespace

QString pickKey(const ScopedRepository& repository)
{
    return QStringLiteral("localSimulator.pick.") + repositoryKey(repository);
}

std::optional<SimulatorPick> pick(const ScopedRepository& repository)
{
    const std::optional<QString> stored = duzudevi::UserDefaults::shared()->string(pickKey(repository));
    if (!stored)
        return std::nullopt;
    const std::optional<duzudevi::Json> object = duzudevi::JsonText::parseObject(stored->toUtf8());
    // Text that isn't a JSON object, or an object that doesn't decode as a pick, counts as nothing
    // stored; choosePick() then takes the default.
    if (!object)
        return std::nullopt;
    try {
        return SimulatorPick::fromJson(duzudevi::JsonValueReader(*object).asObject());
    } catch (const duzudevi::JsonDecodeError&) {
        return std::nullopt;
    }
}

void setPick(const SimulatorPick& pick, const ScopedRepository& repository)
{
    duzudevi::UserDefaults::shared()->setValue(pickKey(repository), QString::fromUtf8(duzudevi::JsonText::compact(pick.toJson())));
}

const SimulatorCatalog& catalog()
{
    return publishedCatalog();
}

QCoro::Task<bool> refreshCatalog(QString developerDirectory)
{
    // Runtimes belong to the computer, not to the app's device set.
    const QStringList arguments{QStringLiteral("simctl"), QStringLiteral("list"), QStringLiteral("runtimes"), QStringLiteral("-j")};
    const XcodeCommand::Result listed = co_await XcodeCommand::run(arguments, developerDirectory, true, catalogLimit);
    SimulatorCatalog read = SimulatorCatalog::parse(listed.output.toUtf8());
    // Compared after the wait, so it is measured against the catalog of this moment. An equal one
    // is left in place, and callers learn that nothing needs redrawing.
    if (read == publishedCatalog())
        co_return false;
    publishedCatalog() = std::move(read);
    co_return true;
}

std::optional<SimulatorPick> choosePick(const ScopedRepository& repository, const std::optional<QString>& deploymentTarget)
{
    // A stored pick that isn't offered is passed over but not erased, so it applies again if a
    // later catalog offers it.
    if (const std::optional<SimulatorPick> stored = pick(repository); stored && catalog().offers(*stored, deploymentTarget))
        return stored;
    return catalog().defaultPick(deploymentTarget);
}

} // namespace vosk::LocalIOSRuns
