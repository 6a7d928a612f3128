#include "Core/Shell/ShellSessions.h"

#include "Core/AccessRequests/CommandSummary.h"
#include "Core/ToolCalls/ToolCallThreads.h"
#include "Core/Shell/BackgroundCommands.h"
#include "Core/Shell/ForegroundCommand.h"
#include "Core/Shell/ShellArguments.h"
#include "Core/Shell/ShellToolArguments.h"
#include "Core/Shell/ShellPermissions.h"
#include "Core/Shell/ShellSessionRegistry.h"


#include <QDir>

namespace vosk::ShellSessions {

namespace {

const QString bashName = QStringLiteral("bash");
const QString backgroundProcessName = QStringLiteral("background_process");

PackToolOutcome refusedPermission(const QString& text, const char* kind)
{
    PackToolOutcome outcome = PackToolOutcome::failure(text);
    outcome.analytics = {{kind, true}, {"allowed", false}};
    return outcome;
}

QString quotedCommand(const duzudevi::Json& parameters)
{
    const duzudevi::Json* command = argument(parameters, "command");
    const QString text = command && command->is_string() ? QString::fromStdString(command->get<std::string>()).trimmed() : QString();
    return '`' + text + '`';
}

} // namespace

const QSet<QString>& shellToolNames()
{
    static const QSet<QString> names{bashName, backgroundProcessName};
    return names;
}

QCoro::Task<PackToolOutcome> runShellTool(duzudevi::AgentTool call, duzudevi::AgentScope scope,
                                          duzudevi::CancellationToken cancellation)
{
    const std::optional<ToolCallContext> context = ToolCallThreads::context(call.invocationID);
    if (!context)
        co_return PackToolOutcome::failure(QStringLiteral("The chat that made this call could not be found, so nothing was run."));
    co_return co_await execute(std::move(call), context->chatThreadID, std::move(scope), std::move(cancellation));
}

QCoro::Task<PackToolOutcome> execute(duzudevi::AgentTool call, QString chatID, duzudevi::AgentScope scope,
                                     duzudevi::CancellationToken cancellation)
{
    const duzudevi::Json& parameters = call.parameters;
    if (call.name == backgroundProcessName)
        co_return co_await backgroundProcess(parameters, chatID, cancellation);
    const std::optional<QString> command = trimmedStringArgument(parameters, "command");
    if (!command)
        co_return PackToolOutcome::failure(QStringLiteral("command is required."));
    const bool unconfined = boolArgument(argument(parameters, "unconfined"));
    const std::optional<int> timeout = timeoutArgument(argument(parameters, "timeout"));
    if (!timeout)
        co_return PackToolOutcome::failure(timeoutFailure);
    const std::optional<QString> folder = scope.root() ? scope.root() : scope.scratchpad();
    if (!folder)
        co_return PackToolOutcome::failure(QStringLiteral("This chat has no folder to run commands in."));
    if (scope.scratchpad())
        QDir().mkpath(*scope.scratchpad());

    const std::optional<QString> reason = trimmedStringArgument(parameters, "reason");
    Confinement confinement = Confinement::confined;
    if (unconfined) {
        if (!reason) {
            co_return PackToolOutcome::failure(QStringLiteral(
                "reason is required with unconfined: why the command must write outside this chat's folders, for the "
                "user to read before they allow it."));
        }
        const std::optional<QString> refusal = co_await askUnconfined(*command, *reason, chatID, cancellation);
        if (refusal)
            co_return refusedPermission(*refusal, "unconfined");
        confinement = Confinement::unconfined;
    } else {
        const bool chatHasNetworkAlready = co_await chatHasNetwork(chatID);
        if (chatHasNetworkAlready) {
            confinement = Confinement::network;
        } else if (boolArgument(argument(parameters, "network"))) {
            const std::optional<QString> refusal = co_await askNetwork(reason.value_or(QString()), chatID, cancellation);
            if (refusal)
                co_return refusedPermission(*refusal, "network");
            confinement = Confinement::network;
        }
    }

    if (boolArgument(argument(parameters, "run_in_background"))) {
        const QString callID = call.toolUseId.value_or(call.invocationID);
        co_return co_await startInBackground(*command, *folder, scope, confinement, chatID, callID, cancellation);
    }
    co_return co_await runForeground(*command, *folder, scope, *timeout, confinement, cancellation);
}

std::optional<QString> statusLine(const duzudevi::AgentTool& call, bool finished)
{
    const duzudevi::Json& parameters = call.parameters;
    if (call.name == bashName) {
        const QString command = quotedCommand(parameters);
        if (boolArgument(argument(parameters, "run_in_background"))) {
            return finished ? QStringLiteral("Started ") + command + QStringLiteral(" in the background")
                            : QStringLiteral("Starting ") + command + QStringLiteral(" in the background...");
        }
        return finished ? QStringLiteral("Ran ") + command : QStringLiteral("Running ") + command + QStringLiteral("...");
    }
    if (call.name == backgroundProcessName) {
        const std::optional<qint64> id = intArgument(argument(parameters, "id"));
        const QString target = id ? QStringLiteral("process ") + QString::number(*id) : QStringLiteral("a process");
        const duzudevi::Json* action = argument(parameters, "action");
        if (action && action->is_string() && action->get<std::string>() == "stop")
            return finished ? QStringLiteral("Stopped ") + target : QStringLiteral("Stopping ") + target + QStringLiteral("...");
        return finished ? QStringLiteral("Checked ") + target : QStringLiteral("Checking ") + target + QStringLiteral("...");
    }
    return std::nullopt;
}

void endChatProcesses(const QString& threadID)
{
    Registry::shared().endChatProcesses(threadID);
}

} // namespace vosk::ShellSessions
