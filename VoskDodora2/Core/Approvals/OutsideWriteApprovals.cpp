/*
 * Answers with nothing when the folder may be changed, and with a sentence for the agent when it
 * may not. A request passes the app's own state folders, the lookup of its chat, the grants
 * already held and last the person, and the first of these to settle it ends the run. Checking,
 * asking and recording each hop to the main thread, where MacApprovals has to be used.
 */
#include "Core/Approvals/OutsideWriteApprovals.h"

#include "Core/Approvals/AbbreviatingHome.h"
#include "Core/Approvals/MacApprovals.h"
#include "Core/Backend/OnMainThread.h"
#include "Core/ToolCalls/ToolCallThreads.h"
#include "Foundation/Paths.h"
#include "Core/Approvals/IntegrationApprovals.h"
#include "ToolEngine/VidivToolManager.h"


namespace vosk {

namespace {

// Asks on the main thread, where questions live, and resumes the caller on
// its own thread.
QCoro::Task<FolderWriteAnswer> askOnMainThread(std::shared_ptr<FolderWriteAsker> asker,
                                               FolderWriteQuestion question)
{
    // The callable runs on another thread, so it holds its own copies of the asker and the
    // question.
    std::function<QCoro::Task<FolderWriteAnswer>()> ask = [asker, question] { return asker->ask(question); };
    co_return co_await onMainThreadAwaiting(std::move(ask), QStringLiteral("ask_folder_write"));
}

} // namespace

OutsideWriteApprovals::OutsideWriteApprovals(std::shared_ptr<FolderWriteAsker> asker)
    : m_asker(std::move(asker))
{
}

QCoro::Task<std::optional<QString>> OutsideWriteApprovals::approve(QString folder, duzudevi::AgentTool tool,
                                                                   duzudevi::AgentScope scope)
{
    // No answer may let the agent write its own approvals or the app's settings.
    if (std::optional<QString> refusal = duzudevi::VidivToolManager::appStateFolderRefusal(folder, scope))
        co_return refusal;
    const std::optional<ToolCallContext> context = ToolCallThreads::context(tool.invocationID);
    if (!context)
        co_return unknownChatRefusal;

    const QString chatID = context->chatThreadID;
    // Grants are equal by text, so the canonical path makes a folder and a link to it one grant.
    // The person is shown the folder as it was asked for, only standardized and with the home
    // folder abbreviated.
    const QString path = MacApprovals::canonicalPath(folder);
    const QString displayPath = abbreviatingHome(duzudevi::Paths::standardized(folder));
    const MacApprovals::Grant grant = MacApprovals::Grant::folder(path);

    std::function<bool()> checkAllowed = [grant, chatID] { return MacApprovals::isAllowed(grant, chatID); };
    const bool allowed = co_await onMainThread(std::move(checkAllowed));
    if (allowed)
        co_return std::nullopt;

    FolderWriteQuestion question{chatID, path, displayPath, QStringLiteral("changing files in ") + displayPath};
    const FolderWriteAnswer answer = co_await askOnMainThread(m_asker, std::move(question));
    std::function<bool()> record;
    switch (answer.kind) {
    case FolderWriteAnswer::Kind::allowedAlways:
        record = [grant, chatID] {
            MacApprovals::allowAlways(grant, chatID);
            return true;
        };
        break;
    // Kept among the chat's own approvals: after Allow for "/a/Code", a later change in
    // "/a/Code/src" by the same chat passes the check above without a question.
    case FolderWriteAnswer::Kind::allowed:
        record = [grant, chatID] {
            IntegrationApprovals::shared().allow(grant.approval(), chatID);
            return true;
        };
        break;
    case FolderWriteAnswer::Kind::refused:
        co_return answer.sentenceForAgent;
    }
    // Awaited before the engine gets its answer, so the grant is in place when the next call
    // checks. A refusal has returned by now, so record is set; its result is not used.
    co_await onMainThread(std::move(record));
    co_return std::nullopt;
}

} // namespace vosk
