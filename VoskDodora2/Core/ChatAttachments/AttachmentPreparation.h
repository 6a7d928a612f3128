#pragma once

#include "Conversation/MessageAttachment.h"
#include "Core/ChatAttachments/ChatAttachment.h"

#include <QStringList>

#include <vector>

namespace duzudevi {
class ChatModel;
} // namespace duzudevi

// A prompt's attachments saved into the chat's attachments folder before the
// prompt is sent, so the transcript shows them and a paused request resumes
// with them; the agent gets the bytes as saved. Main thread, like the chat.
namespace vosk::AttachmentPreparation {

struct Prepared {
    // The names of the attachments that were saved, in order: for the
    // request and the prompt's history entry.
    QStringList fileNames;
    // What the agent receives: the saved attachments whose bytes read back, in order.
    std::vector<duzudevi::MessageAttachment> messageAttachments;
};

// Saves each attachment; one that fails is logged and left out, the rest go on.
Prepared prepareAttachments(duzudevi::ChatModel& chat, const std::vector<ChatAttachment>& attachments);
// What the agent receives for the saved names of a resumed request, typed as
// the first send typed them: bytes that are a JPEG, PNG, GIF or WebP picture
// go as an image, any other file as a document of attachmentMIMEType; a
// name whose file cannot be read is skipped.
std::vector<duzudevi::MessageAttachment> savedAttachments(const duzudevi::ChatModel& chat, const QStringList& fileNames);
// The type a document attachment is sent as: "application/pdf" for a "pdf"
// extension in any case, else "text/plain" (the document picker offers PDF
// and text files).
QString attachmentMIMEType(const QString& fileName);

} // namespace vosk::AttachmentPreparation
