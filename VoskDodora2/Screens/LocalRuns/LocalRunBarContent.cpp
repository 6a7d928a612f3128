#include "Screens/LocalRuns/LocalRunBarContent.h"

namespace vosk {

LocalRunBarContent LocalRunBarContent::of(const RunBar& bar)
{
    if (const auto* starting = std::get_if<RunBar::Starting>(&bar.phase))
        return {QStringLiteral("Starting ") + bar.repositoryName + QStringLiteral("…"), starting->what, true, QString()};
    const auto* failed = std::get_if<RunBar::Failed>(&bar.phase);
    // The setup and download phases get their own drawing with the local
    // simulator screens; until then the bar names the run that waits.
    if (!failed)
        return {bar.repositoryName + QStringLiteral(" didn't start"), QString(), false, QString()};
    const RunFailure& failure = failed->failure;
    return {failure.title(), failure.what + u' ' + failure.reason + u'.', false, failure.askAgentMessage()};
}

} // namespace vosk
