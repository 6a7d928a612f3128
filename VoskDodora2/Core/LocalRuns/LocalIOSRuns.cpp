#include "Core/LocalRuns/LocalIOSRuns.h"

#include "Core/Analytics/ChatAnalytics.h"
#include "Core/LocalRuns/IOSBuildFolders.h"
#include "Core/LocalRuns/LocalRuns.h"
#include "Core/LocalSimulators/LocalSimulators.h"
#include "Core/RunConfiguration/AssetNamespace.h"
#include "Core/Simulators/LocalSimulatorSessions.h"
#include "Core/Xcode/XcodeStatus.h"

#include <QDir>

namespace vosk::LocalIOSRuns {

namespace {

// The bar reads "<name> didn't start" over the plain sentence, and offers
// no "Ask Agent to Fix": no change to the app brings Xcode here.
RunFailure unavailableFailure(const ScopedRepository& repository)
{
    RunFailure failure;
    failure.repositoryName = repository.displayName();
    failure.what = QStringLiteral("Xcode");
    failure.reason = QStringLiteral("is not available on this computer");
    failure.customFixPrompt = QString();
    return failure;
}

// The steps after the Xcode check (build plan, build, simulator, install
// and launch) are not built yet, so a ready Xcode ends the start here.
RunFailure notBuiltHereFailure(const ScopedRepository& repository)
{
    RunFailure failure;
    failure.repositoryName = repository.displayName();
    failure.what = QStringLiteral("Xcode");
    failure.reason = QStringLiteral("builds are not available in this version of the app");
    failure.customFixPrompt = QString();
    return failure;
}

void captureNeedsXcode(const QString& chatID, bool fromAgent)
{
    const QVariantMap properties{{QStringLiteral("source"), QStringLiteral("xcode")},
                                 {QStringLiteral("trigger"), fromAgent ? QStringLiteral("agent") : QStringLiteral("run_button")},
                                 {QStringLiteral("reason"), QStringLiteral("needs_xcode")}};
    ChatAnalytics::captureLater(AnalyticsEvent::localRunFailed, properties, chatID);
}

// The person's bar for a computer that lacks something: the landed
// failure when it cannot run Xcode at all, else the setup phase with what
// is missing (unless the bar shows it already).
void showSetupBar(const XcodeProblem& problem, const ScopedRepository& repository, const QString& chatID)
{
    LocalRuns& runs = LocalRuns::shared();
    const QString key = LocalRuns::runKey(repository);
    if (problem.kind == XcodeProblem::Kind::unavailableHere) {
        runs.showFailure(unavailableFailure(repository), key, chatID);
        return;
    }
    if (const std::optional<RunBar> shown = runs.bar(chatID); shown && shown->key == key) {
        if (const auto* setup = std::get_if<RunBar::Setup>(&shown->phase); setup && setup->problem == problem)
            return;
    }
    runs.setBar(chatID, RunBar{QUuid::createUuid(), key, repository.displayName(), RunBar::Setup{problem}});
}

} // namespace

QCoro::Task<Outcome> start(ScopedRepository repository, QString chatID, bool fromAgent, bool)
{
    const QString key = LocalRuns::runKey(repository);
    if (!fromAgent)
        LocalRuns::shared().setBar(chatID, std::nullopt);
    const XcodeStatus::Status status = co_await XcodeStatus::current();
    if (const XcodeProblem* problem = std::get_if<XcodeProblem>(&status)) {
        captureNeedsXcode(chatID, fromAgent);
        if (!fromAgent)
            showSetupBar(*problem, repository, chatID);
        co_return Outcome{Outcome::NeedsXcode{*problem}};
    }
    const RunFailure failure = notBuiltHereFailure(repository);
    if (!fromAgent)
        LocalRuns::shared().showFailure(failure, key, chatID);
    else
        LocalRuns::shared().clearBar(key, chatID);
    co_return Outcome{Outcome::Failed{failure}};
}

QCoro::Task<BuildResult> build(ScopedRepository repository, XcodeBuildArguments, QString)
{
    const XcodeStatus::Status status = co_await XcodeStatus::current();
    if (const XcodeProblem* problem = std::get_if<XcodeProblem>(&status))
        co_return BuildResult{false, agentSetupMessage(*problem)};
    co_return BuildResult{false, notBuiltHereFailure(repository).fixPrompt()};
}

void forgetChat(const QString& threadID)
{
    LocalSimulatorSessions::shared().forgetChat(threadID);
}

void terminateDownload() { }

void stopRunsInside(const QString&, const QStringList& assetNamespaces)
{
    for (const QString& stored : assetNamespaces) {
        // Checked again here: a key that is no single folder name never reaches a path.
        const std::optional<QString> key = AssetNamespace::pathComponent(stored);
        if (!key)
            continue;
        LocalSimulators::shared().removeRepository(*key);
        QDir(derivedDataFolder(*key)).removeRecursively();
    }
}

} // namespace vosk::LocalIOSRuns
