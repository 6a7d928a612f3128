/*
 * Sends a written text as a prompt and, through a callback with the outcome, lets an unsent one
 * return to the draft.
 */
#include "Core/Workspace/WorkspaceAskAgent.h"

#include "Core/ChatSession/ChatViewModel.h"
#include "Core/ChatSession/PromptOrigin.h"
#include "Core/Workspace/ComposerInsertion.h"

namespace vosk::WorkspaceAskAgent {

void send(ChatViewModel& chat, const QString& text, AfterSend afterSend)
{
    // The text is captured by copy, because the answer may come after the caller's string is gone.
    // An empty afterSend is allowed and skipped.
    chat.sendPrompt(text, {}, PromptOrigin::askAgentToFix, [afterSend = std::move(afterSend), text](bool sent) {
        if (afterSend)
            afterSend(sent, text);
    });
}

void putBackUnsent(ComposerDraft& draft, bool sent, const QString& text)
{
    if (!sent)
        ComposerInsertion::insert(draft, text);
}

} // namespace vosk::WorkspaceAskAgent
