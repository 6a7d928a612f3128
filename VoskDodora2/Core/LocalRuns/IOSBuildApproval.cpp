/*
 * Gets permission for a plan's build command, asking only when no grant covers it yet. The grant
 * is made from the same command text the question shows, looked up before asking and stored after
 * a yes. An empty result means go ahead; any text means the build was not allowed.
 */
#include "Core/LocalRuns/IOSBuildApproval.h"

#include "Core/AccessRequests/AccessRequestStore.h"
#include "Core/AccessRequests/CommandSummary.h"
#include "Core/Approvals/MacApprovals.h"

namespace vosk::LocalIOSRuns {

QCoro::Task<std::optional<QString>> approveBuild(BuildPlan plan, QString chatID, bool outsideTurn)
{
    // The text names the container's file and the scheme, so another scheme makes a different
    // grant.
    const QString command = approvalCommand(plan);
    // A run's grant, as web runs keep theirs: allowing the build never lets
    // bash run the same text.
    const MacApprovals::Grant grant = MacApprovals::Grant::runCommand(command);
    if (MacApprovals::isAllowed(grant, chatID))
        co_return std::nullopt;
    const AccessRequestTarget target{AccessRequestTarget::RunCommand{command, approvalSource(plan), QString()}};
    // Nothing cancels this token, so the question cannot be withdrawn through it.
    const duzudevi::CancellationToken uncancelled;
    const AccessRequestAnswer answer = co_await AccessRequestStore::shared().ask(chatID, target, outsideTurn, uncancelled);
    // Every answer but the two that allow ends here, and nothing is remembered.
    if (answer != AccessRequestAnswer::allowed && answer != AccessRequestAnswer::allowedAlways)
        co_return textForAgent(answer, QStringLiteral("running `") + CommandSummary::of(command) + u'`');
    // Allowing once is stored just like allowing always.
    MacApprovals::allowAlways(grant, chatID);
    co_return std::nullopt;
}

} // namespace vosk::LocalIOSRuns
