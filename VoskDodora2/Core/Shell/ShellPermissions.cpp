/*
 * Checks and obtains permission for a chat's commands to use the network or run outside the
 * sandbox. A request goes through askThePerson() and its answer through settle(), which records a
 * grant or returns a text that explains the refusal. Approvals and the request store are reached
 * only through closures sent to the main thread, and these hold their own copies of what they
 * need.
 */
#include "Core/Shell/ShellPermissions.h"

#include "Core/AccessRequests/AccessRequestStore.h"
#include "Core/AccessRequests/CommandSummary.h"
#include "Core/Approvals/MacApprovals.h"
#include "Core/Backend/OnMainThread.h"
#include "Core/Approvals/IntegrationApprovals.h"

namespace vosk::ShellSessions {

namespace {

using Grant = MacApprovals::Grant;

QCoro::Task<bool> isGranted(Grant grant, QString chatID)
{
    std::function<bool()> check = [grant, chatID] { return MacApprovals::isAllowed(grant, chatID); };
    co_return co_await onMainThread(std::move(check));
}

QCoro::Task<AccessRequestAnswer> askThePerson(QString chatID, AccessRequestTarget target,
                                              duzudevi::CancellationToken cancellation)
{
    std::function<QCoro::Task<AccessRequestAnswer>()> ask = [chatID, target, cancellation] {
        // The token travels with the request, so cancelling it reaches the question after this
        // coroutine has suspended.
        return AccessRequestStore::shared().ask(chatID, target, false, cancellation);
    };
    co_return co_await onMainThreadAwaiting(std::move(ask), QStringLiteral("ask_shell_permission"));
}

// Keeps what the person allowed: Allow for the chat alone, Always Allow for
// its project; any other answer becomes the model's text about the subject.
QCoro::Task<std::optional<QString>> settle(AccessRequestAnswer answer, Grant grant, QString chatID, QString subject)
{
    // Both allowing answers fill in this closure, so one hop below serves them. Its result only
    // fits the bool signature and is ignored.
    std::function<bool()> record;
    switch (answer) {
    case AccessRequestAnswer::allowed:
        record = [grant, chatID] {
            IntegrationApprovals::shared().allow(grant.approval(), chatID);
            return true;
        };
        break;
    case AccessRequestAnswer::allowedAlways:
        record = [grant, chatID] {
            MacApprovals::allowAlways(grant, chatID);
            return true;
        };
        break;
    default:
        co_return textForAgent(answer, subject);
    }
    // Awaited before returning, so the grant is recorded by the time the caller goes ahead.
    co_await onMainThread(std::move(record));
    co_return std::nullopt;
}

} // namespace

QCoro::Task<bool> chatHasNetwork(QString chatID)
{
    co_return co_await isGranted(Grant::network(), std::move(chatID));
}

QCoro::Task<std::optional<QString>> askUnconfined(QString command, QString reason, QString chatID,
                                                  duzudevi::CancellationToken cancellation)
{
    // The same trimmed text keys the grant and is shown in the question, so spaces around a
    // command do not cause a second question.
    const QString trimmed = command.trimmed();
    const Grant grant = Grant::command(trimmed);
    const bool granted = co_await isGranted(grant, chatID);
    if (granted)
        co_return std::nullopt;
    const AccessRequestTarget target{AccessRequestTarget::Command{trimmed, std::move(reason)}};
    // chatID is copied here because settle() still needs it; only the last use moves it.
    const AccessRequestAnswer answer = co_await askThePerson(chatID, target, std::move(cancellation));
    const QString subject = QStringLiteral("running `") + CommandSummary::of(trimmed) + QStringLiteral("` outside the sandbox");
    co_return co_await settle(answer, grant, std::move(chatID), subject);
}

QCoro::Task<std::optional<QString>> askNetwork(QString reason, QString chatID, duzudevi::CancellationToken cancellation)
{
    // Asks without looking for an existing grant, unlike askUnconfined().
    const AccessRequestTarget target{AccessRequestTarget::Network{std::move(reason)}};
    const AccessRequestAnswer answer = co_await askThePerson(chatID, target, std::move(cancellation));
    co_return co_await settle(answer, Grant::network(), std::move(chatID),
                              QStringLiteral("letting this chat's commands use the network"));
}

} // namespace vosk::ShellSessions
