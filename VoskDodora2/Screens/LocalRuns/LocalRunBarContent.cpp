#include "Screens/LocalRuns/LocalRunBarContent.h"

namespace vosk {

LocalRunBarContent LocalRunBarContent::of(const RunBar& bar)
{
    if (const auto* starting = std::get_if<RunBar::Starting>(&bar.phase))
        return {QStringLiteral("Starting ") + bar.repositoryName + QStringLiteral("…"), starting->what, true, QString()};
    const RunFailure& failure = std::get<RunBar::Failed>(bar.phase).failure;
    return {failure.title(), failure.what + u' ' + failure.reason + u'.', false, failure.askAgentMessage()};
}

} // namespace vosk
