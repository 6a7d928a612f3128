#include "Core/LocalRuns/LocalIOSRuns.h"

#include "Core/LocalRuns/LocalRuns.h"
#include "Core/Simulators/LocalSimulatorSessions.h"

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

} // namespace

QCoro::Task<Outcome> start(ScopedRepository repository, QString chatID, bool fromAgent, bool)
{
    if (!fromAgent)
        LocalRuns::shared().showFailure(unavailableFailure(repository), LocalRuns::runKey(repository), chatID);
    co_return Outcome{Outcome::NeedsXcode{unavailableText}};
}

QCoro::Task<BuildResult> build(ScopedRepository, XcodeBuildArguments, QString)
{
    co_return BuildResult{false, unavailableText};
}

void forgetChat(const QString& threadID)
{
    LocalSimulatorSessions::shared().forgetChat(threadID);
}

void terminateDownload() { }

void stopRunsInside(const QString&, const QStringList&) { }

} // namespace vosk::LocalIOSRuns
