/*
 * Writes a prompt's attachments into the chat and builds from the saved files what the agent
 * receives. The first send goes through prepareAttachments(), which saves each attachment and
 * reads it back; a resumed request has only file names, so savedAttachments() works out picture or
 * document from the bytes. Both end in MessageAttachment values, and neither stops at an
 * attachment that fails.
 */
#include "Core/ChatAttachments/AttachmentPreparation.h"

#include "Configuration/Vidiv.h"
#include "Storage/ChatModel.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QTextStream>

namespace vosk::AttachmentPreparation {

namespace {

using duzudevi::MessageAttachment;

// Takes the part after the last dot: "report.final.PDF" gives "pdf", and a name without a dot
// gives an empty string.
QString lowerCaseExtension(const QString& fileName)
{
    return QFileInfo(fileName).suffix().toLower();
}

// By the bytes, not the name: the first send saved its pictures as JPEG and
// its documents under their own names.
bool isPicture(const QByteArray& bytes)
{
    static const QStringList pictureTypes{QStringLiteral("image/jpeg"), QStringLiteral("image/png"),
                                          QStringLiteral("image/gif"), QStringLiteral("image/webp")};
    const QMimeDatabase database;
    // The exact type name has to be listed, so other image formats, and empty bytes, count as
    // documents.
    return pictureTypes.contains(database.mimeTypeForData(bytes).name());
}

// The outcome of saving one attachment, with both kinds brought into one shape so that
// prepareAttachments() needs no branch of its own.
struct Saved {
    // None when the chat could not save it.
    std::optional<QString> fileName;
    // How the saved bytes reach the agent.
    std::function<MessageAttachment(QByteArray)> messageAttachment;
    QString kind;
};

Saved save(duzudevi::ChatModel& chat, const ChatAttachment& attachment)
{
    if (const auto* image = std::get_if<ChatAttachment::Image>(&attachment.value))
        return {chat.saveImage(image->image), &MessageAttachment::image, QStringLiteral("image")};
    const auto& document = std::get<ChatAttachment::Document>(attachment.value);
    // Carries the MIME type the attachment already has, whereas a resumed request derives it from
    // the saved name.
    return {chat.saveDocumentAttachment(document.path),
            [mimeType = document.mimeType](QByteArray bytes) { return MessageAttachment::document(std::move(bytes), mimeType); },
            QStringLiteral("document")};
}

} // namespace

Prepared prepareAttachments(duzudevi::ChatModel& chat, const std::vector<ChatAttachment>& attachments)
{
    Prepared prepared;
    for (size_t index = 0; index < attachments.size(); ++index) {
        // Counts from 1 over the attachments given, including failed ones: if the second of three
        // fails, the third is still reported as 3.
        const qsizetype position = qsizetype(index) + 1;
        const Saved saved = save(chat, attachments[index]);
        if (!saved.fileName) {
            duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning,
                                           QStringLiteral("Failed to save %1 attachment").arg(saved.kind),
                                           {{QStringLiteral("action"), QStringLiteral("prepareAttachments")},
                                            {QStringLiteral("attachmentIndex"), position}});
            continue;
        }
        prepared.fileNames.append(*saved.fileName);
        // The name is already in the list at this point, so an unreadable file leaves
        // messageAttachments shorter than fileNames; the two must not be matched by index.
        if (std::optional<QByteArray> bytes = chat.attachmentData(*saved.fileName))
            prepared.messageAttachments.push_back(saved.messageAttachment(std::move(*bytes)));
        QTextStream(stdout) << "Saved " << saved.kind << " attachment " << position << ": " << *saved.fileName << '\n';
    }
    return prepared;
}

std::vector<MessageAttachment> savedAttachments(const duzudevi::ChatModel& chat, const QStringList& fileNames)
{
    std::vector<MessageAttachment> attachments;
    for (const QString& fileName : fileNames) {
        std::optional<QByteArray> bytes = chat.attachmentData(fileName);
        if (!bytes)
            continue;
        // Looked at before the bytes are moved into the attachment, which leaves them unusable
        // here.
        if (isPicture(*bytes))
            attachments.push_back(MessageAttachment::image(std::move(*bytes)));
        else
            attachments.push_back(MessageAttachment::document(std::move(*bytes), attachmentMIMEType(fileName)));
    }
    return attachments;
}

QString attachmentMIMEType(const QString& fileName)
{
    if (lowerCaseExtension(fileName) == QStringLiteral("pdf"))
        return QStringLiteral("application/pdf");
    return QStringLiteral("text/plain");
}

} // namespace vosk::AttachmentPreparation
