#pragma once

#include <QString>

#include <functional>

namespace vosk {

class ChatViewModel;
class ComposerDraft;

// How a bar or a sheet of the workspace hands the agent a text it wrote:
// sent as the person's prompt, without attachments, from "ask_agent_to_fix".
namespace WorkspaceAskAgent {

// Hears whether the prompt was sent, with its text.
using AfterSend = std::function<void(bool sent, const QString& text)>;

void send(ChatViewModel& chat, const QString& text, AfterSend afterSend);
// A prompt that was not sent goes back into the draft by the insertion rule.
void putBackUnsent(ComposerDraft& draft, bool sent, const QString& text);

} // namespace WorkspaceAskAgent

} // namespace vosk
