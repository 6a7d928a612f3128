/*
 * Assembles the messages that open a fresh request. buildMessages first replays the history, then
 * appends one user message holding the attachment blocks and, last, the framed request text. The
 * replay prefers a stored provider transcript over the plain text of an answer, and then has to
 * leave out the prompt that the transcript already contains. Content that cannot be sent as it is,
 * such as an unreadable image, becomes a text note or another encoding, so it still leaves a block
 * in the message.
 */
#include "AgentLoop/TurnUserMessage.h"

#include "AgentLoop/ContextCompaction.h"
#include "AgentLoop/ProviderConversationTranscript.h"
#include "Logging/ConsoleLine.h"
#include "ModelImages/ModelImage.h"
#include "WireFormats/LoopMessages.h"

#include <QStringDecoder>
#include <map>

namespace duzudevi::TurnUserMessage {

std::vector<Json> buildMessages(const TurnInputs& inputs)
{
    std::vector<Json> messages = messagesFromHistory(inputs.history, inputs.contextScope);
    if (!inputs.history.empty()) {
        writeConsoleLine(
            QStringLiteral("Added %1 conversation history entries to API request").arg(inputs.history.size()));
    }
    // Decided once from provider and model, so all attachments of the message are treated alike.
    const bool acceptsImages = LoopMessages::modelAcceptsImages(inputs.provider, inputs.model);
    Json blocks = attachmentBlocks(inputs.attachments, acceptsImages);
    Json text = LoopMessages::textBlock(requestText(inputs.prompt, inputs.projectContext));
    // The mark sits on the last block because a prompt cache covers everything up to the marked
    // block, here the history and attachments as well.
    text["cache_control"] = LoopMessages::ephemeralCacheControl();
    blocks.push_back(std::move(text));
    messages.push_back(LoopMessages::message(QStringLiteral("user"), std::move(blocks)));
    return messages;
}

// An absent prompt and an empty one differ: only the absent one gives the continuing text, while
// an empty prompt is still framed as the current request.
QString requestText(const std::optional<QString>& prompt, const QString& projectContext)
{
    if (!prompt)
        return QStringLiteral("Continue based on the user's responses above.\n\nProject Context:\n") + projectContext;
    return QStringLiteral("===== CURRENT REQUEST (THIS IS WHAT YOU NEED TO DO NOW) =====\n") + *prompt
           + QStringLiteral("\n===== END OF CURRENT REQUEST =====\n\nDiscovery guidance:\n- If information is "
                            "missing, call the minimum required read/list tools immediately. Do not spend a full "
                            "round planning the implementation before obtaining missing information.\n\nProject "
                            "Context:\n")
           + projectContext;
}

namespace {

Json sourceBlock(const char* type, const QString& sourceType, const QString& mediaType, const QString& data)
{
    return Json{{"type", type}, {"source", Json{{"type", sourceType}, {"media_type", mediaType}, {"data", data}}}};
}

// Gives none for bytes that are not valid UTF-8, so damaged text is not sent with replacement
// characters.
std::optional<QString> strictUtf8(const QByteArray& bytes)
{
    // Stateless makes a sequence cut off at the end of the bytes an error; otherwise the decoder
    // would keep it and wait for more input.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The explicit QString matters: decode returns a lazy object, and the conversion does the
    // decoding. With auto, hasError would be asked before anything was decoded.
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// A "text/markdown" file with valid UTF-8 goes out as readable text labelled "text/plain", the
// media type a text source takes. If decoding fails, the same file is sent as base64 under its own
// type, like a PDF.
Json documentBlock(const MessageAttachment::Document& document)
{
    const QString& mediaType = document.mediaType;
    if (mediaType.startsWith(QStringLiteral("text/"))) {
        if (const auto text = strictUtf8(document.data))
            return sourceBlock("document", QStringLiteral("text"), QStringLiteral("text/plain"), *text);
    }
    return sourceBlock("document", QStringLiteral("base64"), mediaType, QString::fromLatin1(document.data.toBase64()));
}

Json imageBlock(const MessageAttachment::Image& image, bool acceptsImages)
{
    // Checked before preparing, so no image work is done for a model that would not get the
    // picture.
    if (!acceptsImages)
        return LoopMessages::textBlock(LoopMessages::imageNotShownNote);
    const auto prepared = ModelImage::prepare(image.data);
    if (!prepared)
        return LoopMessages::textBlock(QStringLiteral("(An image could not be read, so it is not shown.)"));
    return sourceBlock("image", QStringLiteral("base64"), prepared->mediaType,
                       QString::fromLatin1(prepared->data.toBase64()));
}

} // namespace

Json attachmentBlocks(const std::vector<MessageAttachment>& attachments, bool acceptsImages)
{
    Json blocks = Json::array();
    // Counts from 1 and serves the log lines alone; it does not reach the request.
    int number = 0;
    for (const MessageAttachment& attachment : attachments) {
        ++number;
        if (const auto* image = std::get_if<MessageAttachment::Image>(&attachment.value)) {
            writeConsoleLine(QStringLiteral("Added image attachment %1 to API request (%2 bytes)")
                                 .arg(number)
                                 .arg(image->data.size()));
            blocks.push_back(imageBlock(*image, acceptsImages));
        } else if (const auto* document = std::get_if<MessageAttachment::Document>(&attachment.value)) {
            writeConsoleLine(QStringLiteral("Added document attachment %1 to API request (%2 bytes, %3)")
                                 .arg(number)
                                 .arg(document->data.size())
                                 .arg(document->mediaType));
            blocks.push_back(documentBlock(*document));
        }
    }
    return blocks;
}

namespace {

struct StoredTranscript {
    std::vector<Json> messages;
    // The transcript begins with the prompt of its turn.
    bool holdsItsPrompt = false;
};

// Keyed by position in the full history, so a lookup at position + 1 finds the answer right after
// an entry. Answers from another provider, or whose transcript cannot be restored, have no key and
// are later sent as plain text.
std::map<size_t, StoredTranscript> storedTranscripts(const std::vector<ConversationEntry>& history,
                                                     const QString& providerID)
{
    std::map<size_t, StoredTranscript> transcripts;
    for (size_t position = 0; position < history.size(); ++position) {
        const auto* response = history[position].as<ConversationEntry::AgentResponse>();
        if (!response || !response->providerContext || response->providerContext->providerID != providerID)
            continue;
        if (auto messages = ProviderConversationTranscript::restoredTranscript(*response->providerContext))
            transcripts[position] = {std::move(*messages), response->providerContext->version >= 2};
    }
    return transcripts;
}

// Returns 0 both for a compaction at the start and for none at all; either way the replay begins
// at the first entry. With compactions at 1 and 4 it returns 4.
size_t lastCompaction(const std::vector<ConversationEntry>& history)
{
    // The decrement inside the test lets the unsigned index reach 0 without wrapping: size 3
    // visits 2, 1, 0.
    for (size_t position = history.size(); position-- > 0;) {
        if (history[position].isCompaction())
            return position;
    }
    return 0;
}

Json userText(const QString& text)
{
    return LoopMessages::message(QStringLiteral("user"), Json::array({LoopMessages::textBlock(text)}));
}

} // namespace

std::vector<Json> messagesFromHistory(const std::vector<ConversationEntry>& history, const QString& providerID)
{
    const auto transcripts = storedTranscripts(history, providerID);
    // Looks only at the very next entry. For a prompt at 0 and an answer at 1, a version 2
    // transcript makes the prompt at 0 be skipped, since it would otherwise appear twice; with
    // version 1 the prompt is sent on its own.
    const auto nextHoldsThisPrompt = [&](size_t position) {
        const auto next = transcripts.find(position + 1);
        return next != transcripts.end() && next->second.holdsItsPrompt;
    };

    std::vector<Json> messages;
    for (size_t position = lastCompaction(history); position < history.size(); ++position) {
        const ConversationEntry& entry = history[position];
        if (const auto* prompt = entry.as<ConversationEntry::UserPrompt>()) {
            if (!nextHoldsThisPrompt(position) && !prompt->content.isEmpty())
                messages.push_back(userText(prompt->content));
        } else if (const auto* response = entry.as<ConversationEntry::AgentResponse>()) {
            // A transcript is replayed even when the answer's visible content is empty, as it may
            // hold messages that the content does not show.
            if (const auto transcript = transcripts.find(position); transcript != transcripts.end()) {
                messages.insert(messages.end(), transcript->second.messages.begin(), transcript->second.messages.end());
            } else if (!response->content.isEmpty()) {
                messages.push_back(LoopMessages::message(QStringLiteral("assistant"),
                                                         Json::array({LoopMessages::textBlock(response->content)})));
            }
        } else if (const auto* card = entry.as<ConversationEntry::FormCard>()) {
            // Cards without an answer are left out. A card titled Color answered with Red becomes
            // "Answer to 'Color': Red".
            if (card->isCompleted && card->response) {
                messages.push_back(userText(QStringLiteral("Answer to '") + card->card.title + QStringLiteral("': ")
                                            + *card->response));
            }
        } else if (const auto* compaction = entry.as<ConversationEntry::Compaction>()) {
            // The summary stands in for the entries before it, which the loop does not visit. It
            // is skipped when the next transcript already begins with its turn's prompt.
            if (!nextHoldsThisPrompt(position))
                messages.push_back(userText(ContextCompaction::summaryFraming(compaction->summary)));
        }
    }
    return messages;
}

} // namespace duzudevi::TurnUserMessage
