// One call of a batch: the engine's own refusals, the outside-write question,
// the claims of the call's file access, and the tool that owns the call.
#include "ToolEngine/VidivToolManager.h"

#include "ToolEngine/WebTools.h"

#include <QDir>

namespace duzudevi {

namespace {

const QString compactionNotice = QStringLiteral(
    "The conversation will be compacted before your next round: everything so far is replaced by a summary of it. "
    "Finish this round's work; the summary carries the state across.");
const QString noApprovalRefusal = QStringLiteral("Changing files outside this chat's folders needs the user's Allow, "
                                                 "which this app cannot ask for, so nothing was changed.");

// Such a call may go ahead without a project, and dispatch makes the scratchpad folder for it
// first. Both a scratchpad and one of these file tools are needed.
bool usesScratchpad(ToolType type, const AgentScope& scope)
{
    static const std::set<ToolType> fileTools{ToolType::readFile,    ToolType::modifyFile, ToolType::createFile,
                                              ToolType::deleteFile,  ToolType::moveFile,   ToolType::searchFiles,
                                              ToolType::listFiles,   ToolType::downloadFile};
    return scope.scratchpad().has_value() && fileTools.contains(type);
}

bool isGitTool(ToolType type)
{
    // Relies on the order of the enum: the git tools must stay together from gitInit to gitPush.
    // Any value placed between them is sent to runGitTool.
    return type >= ToolType::gitInit && type <= ToolType::gitPush;
}

// Every tool but these works in the chat's folders.
bool worksInChatFolders(ToolType type)
{
    return type != ToolType::webFetch && type != ToolType::askUser && type != ToolType::compactContext;
}

} // namespace

// Answers in the name of the call without running a tool, and carries its toolUseId so the answer
// can be matched to the call.
ToolExecutionResult VidivToolManager::engineAnswer(const AgentTool& call, bool success, QString message)
{
    ToolExecutionResult result = ToolExecutionResult::text(call.name, success, std::move(message));
    result.toolUseId = call.toolUseId;
    return result;
}

// Takes the call and scope by value, because a coroutine can outlast its caller's variables once
// it is suspended. Checks run from the cheapest to the one that asks the user, and the first
// refusal ends the call before its tool starts.
QCoro::Task<ToolExecutionResult> VidivToolManager::dispatch(AgentTool call, AgentScope scope)
{
    const std::optional<ToolType> type = call.toolType();
    if (!type)
        co_return engineAnswer(call, false, QStringLiteral("Unknown tool: ") + call.name);
    const bool scratchpad = usesScratchpad(*type, scope);
    // A scratchpad stands in for a project only for the file tools; the others still need a root
    // if toolNeedsProject says so.
    if (!scope.root() && !scratchpad && toolNeedsProject(*type, call.parameters))
        co_return engineAnswer(call, false, AgentScope::projectRequiredMessage);
    // Checked at every call: another chat's command can swap a folder for a link at any time.
    if (worksInChatFolders(*type)) {
        if (const std::optional<QString> refusal = scope.movedFolderRefusal())
            co_return engineAnswer(call, false, *refusal);
    }
    if (scratchpad) {
        // A folder that cannot be made shows in what the tool then meets.
        QDir().mkpath(*scope.scratchpad());
    }
    // These calls leave here, before the write checks and the claims. writtenKeys lists no path
    // for any of them, so those checks would have nothing to judge.
    if (cancellableTools().contains(*type))
        co_return co_await runInOwnTask(call, *type, scope);

    if (const std::optional<QString> refusal = appStateRefusal(*type, call.parameters, scope))
        co_return engineAnswer(call, false, *refusal);
    if (const std::optional<QString> refusal = protectedNameRefusal(*type, call.parameters, scope))
        co_return engineAnswer(call, false, *refusal);
    // Stays empty unless the scope reaches everywhere, and the tool then gets no folder beyond the
    // chat's own.
    QStringList allowedFolders;
    if (scope.reachesEverywhere()) {
        allowedFolders = outsideWriteFolders(*type, call.parameters, scope);
        // The user is asked before any claim is taken, so a slow answer does not keep other calls
        // waiting for these files.
        const std::optional<QString> refusal = co_await checkOutsideWrites(call, allowedFolders, scope);
        if (refusal)
            co_return engineAnswer(call, false, *refusal);
    }
    const std::optional<FileAccess> access = fileAccess(*type, call.parameters, scope);
    // The token is a fresh one that is registered nowhere, so cancel cannot stop this call.
    if (!access)
        co_return co_await runTool(call, *type, scope, CancellationToken(), allowedFolders);

    // The tool judges what it writes again when it writes, against the folders allowed here.
    std::function<QCoro::Task<ToolExecutionResult>()> underClaims = [this, call, type, scope, allowedFolders]() {
        // runTool takes its arguments by value, so the task it returns holds its own copies and
        // does not depend on this lambda staying alive.
        return runTool(call, *type, scope, CancellationToken(), allowedFolders);
    };
    co_return co_await ProjectFileCoordinator::shared().withClaims(*access, scope.searchRoots(),
                                                                   std::move(underClaims));
}

// Picks the tool and does no checking of its own beyond the choice; dispatch has to come first.
// Tools that change files are given the allowed folders, the git and GitHub tools the cancellation
// token.
QCoro::Task<ToolExecutionResult> VidivToolManager::runTool(AgentTool call, ToolType type, AgentScope scope,
                                                           CancellationToken cancellation, QStringList allowedFolders)
{
    // Refers into this coroutine's own copy of the call, so it stays valid across the awaits
    // below.
    const Json& parameters = call.parameters;
    switch (type) {
    case ToolType::readFile:
        co_return readFile(parameters, scope);
    case ToolType::modifyFile:
        co_return modifyFile(parameters, scope, allowedFolders);
    case ToolType::createFile:
        co_return createFile(parameters, scope, allowedFolders);
    case ToolType::deleteFile:
        co_return deleteFile(parameters, scope, allowedFolders);
    case ToolType::moveFile:
        co_return moveFile(parameters, scope, allowedFolders);
    case ToolType::searchFiles:
        co_return searchFiles(parameters, scope);
    case ToolType::listFiles:
        co_return listFiles(parameters, scope);
    case ToolType::webFetch:
        co_return co_await m_webTools->webFetch(parameters);
    case ToolType::downloadFile:
        co_return co_await m_webTools->downloadFile(parameters, scope, allowedFolders);
    case ToolType::askUser:
        co_return askUser(parameters);
    case ToolType::compactContext:
        co_return engineAnswer(call, true, compactionNotice);
    default:
        break;
    }
    // Whatever has no case above and is no git tool goes to runGitHubTool, so a new tool of
    // another kind needs its own case.
    if (isGitTool(type))
        co_return co_await runGitTool(type, parameters, scope, cancellation);
    co_return co_await runGitHubTool(type, parameters, scope, cancellation);
}

// Runs a call that the user can stop, under a token that cancel finds by the call's invocationID.
QCoro::Task<ToolExecutionResult> VidivToolManager::runInOwnTask(AgentTool call, ToolType type, AgentScope scope)
{
    CancellationToken cancellation;
    {
        std::lock_guard lock(m_cancellableCallsMutex);
        // Testing for an early stop and registering the token happen under one lock. A cancel
        // therefore either leaves its mark before this test or finds the token afterwards, and
        // cannot slip between the two. erase gives 1 if a mark was there, and takes it away.
        if (m_cancelledBeforeStart.erase(call.invocationID) > 0)
            co_return engineAnswer(call, false, QStringLiteral("Stopped."));
        m_runningCancellableCalls.insert_or_assign(call.invocationID, cancellation);
    }
    // The lock is released before this await; holding it would block cancel for as long as the
    // tool runs.
    ToolExecutionResult result = co_await runTool(call, type, scope, cancellation, QStringList());
    {
        std::lock_guard lock(m_cancellableCallsMutex);
        m_runningCancellableCalls.erase(call.invocationID);
    }
    co_return result;
}

// No value means the call may go ahead. Folders are asked about one at a time, and the first
// refusal ends it, so later folders are not asked about.
QCoro::Task<std::optional<QString>> VidivToolManager::checkOutsideWrites(AgentTool call, QStringList folders,
                                                                         AgentScope scope)
{
    if (folders.isEmpty())
        co_return std::nullopt;
    // With nobody to ask, outside writes are refused rather than let through.
    if (!m_outsideWriteApproval)
        co_return noApprovalRefusal;
    for (const QString& folder : folders) {
        std::optional<QString> refusal = co_await m_outsideWriteApproval->approve(folder, call, scope);
        if (refusal)
            co_return refusal;
    }
    co_return std::nullopt;
}

} // namespace duzudevi
