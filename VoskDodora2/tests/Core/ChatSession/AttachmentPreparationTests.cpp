/*
 * Checks how a chat's attachments are saved when a message is sent and read back when a request
 * resumes. prepareAttachments() writes each attachment into the chat's folder and returns the
 * saved names next to the attachments for the model, two lists that must stay in step.
 * savedAttachments() rebuilds such attachments from names alone, so there the file extension
 * decides the type. A file that cannot be read is skipped in both directions.
 */
#include "Core/ChatSession/AttachmentPreparation.h"

#include "Conversation/ChatModel.h"
#include "Storage/ChatStateStore.h"

#include "CapturingLogger.h"
#include "TemporaryFolder.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using duzudevi::MessageAttachment;
namespace Preparation = AttachmentPreparation;

class AttachmentPreparationTests : public ::testing::Test {
protected:
    AttachmentPreparationTests()
    {
        duzudevi::ChatThread thread;
        // The ID names the chat's folder, so the helpers below look in chats/chat-1/attachments.
        thread.id = QStringLiteral("chat-1");
        thread.title = QStringLiteral("Chat");
        chat = std::make_unique<duzudevi::ChatModel>(thread, store, nullptr);
    }

    static QImage picture()
    {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        return image;
    }
    QString attachmentsFolder() const { return folder.filePath("chats/chat-1/attachments"); }
    QByteArray savedBytes(const QString& name) const { return folder.readFile("chats/chat-1/attachments/" + name); }

    testsupport::ScopedCapturingLogger logger;
    testsupport::TemporaryFolder folder;
    // Uses folder in its initializer, so it has to stay declared below it.
    std::shared_ptr<duzudevi::ChatStateStore> store = std::make_shared<duzudevi::ChatStateStore>(folder.filePath("chats"));
    std::unique_ptr<duzudevi::ChatModel> chat;
};

TEST_F(AttachmentPreparationTests, AnAttachmentThatFailsToSaveIsLeftOutAndTheOthersKeepTheirOrder)
{
    // The space and the capital extension test the cleaning of names: My Notes.PDF has to be saved
    // with the ending My_Notes.pdf.
    const QString notes = folder.writeFile("outside/My Notes.PDF", "%PDF-1.4 notes");
    // Nothing ever writes gone.txt, so the middle attachment fails. The picture before it and the
    // PDF after it show that the rest is still handled, in order.
    const Preparation::Prepared prepared = Preparation::prepareAttachments(
        *chat, {ChatAttachment::image(picture()),
                ChatAttachment::document(folder.filePath("outside/gone.txt"), "gone.txt", "text/plain"),
                ChatAttachment::document(notes, "My Notes.PDF", "application/pdf")});

    ASSERT_EQ(prepared.fileNames.size(), 2);
    EXPECT_TRUE(QRegularExpression("^image_[0-9A-F-]{36}\\.jpg$").match(prepared.fileNames[0]).hasMatch())
        << prepared.fileNames[0].toStdString();
    EXPECT_TRUE(QRegularExpression("^doc_[0-9A-Fa-f-]{36}_My_Notes\\.pdf$").match(prepared.fileNames[1]).hasMatch())
        << prepared.fileNames[1].toStdString();
    // The picture is encoded when it is saved, so its expected bytes are read back from the file.
    // The document has to arrive byte for byte.
    EXPECT_EQ(prepared.messageAttachments,
              (std::vector<MessageAttachment>{MessageAttachment::image(savedBytes(prepared.fileNames[0])),
                                              MessageAttachment::document("%PDF-1.4 notes", "application/pdf")}));

    const auto logged = logger->eventsWithAction(QStringLiteral("prepareAttachments"));
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged[0].message, QStringLiteral("Failed to save document attachment"));
    // The logged index counts from one: the missing file is the second of three.
    EXPECT_EQ(logged[0].fields.value(QStringLiteral("attachmentIndex")).toInt(), 2);
}

TEST_F(AttachmentPreparationTests, NoAttachmentsWriteNothing)
{
    const Preparation::Prepared prepared = Preparation::prepareAttachments(*chat, {});
    EXPECT_TRUE(prepared.fileNames.isEmpty());
    EXPECT_TRUE(prepared.messageAttachments.empty());
    EXPECT_FALSE(QDir(attachmentsFolder()).exists());
}

TEST_F(AttachmentPreparationTests, AResumedRequestGetsDocumentsForPdfAndTextAndImagesForEverythingElse)
{
    // The file missing.pdf is asked for below but not written here.
    for (const char* name : {"doc_1_notes.pdf", "doc_2_log.TXT", "image_3.jpg", "doc_4_data.csv", "doc_5_plain"})
        folder.writeFile(QStringLiteral("chats/chat-1/attachments/") + name, QByteArray("bytes of ") + name);

    // The extension alone decides, in any case: .pdf and .TXT give documents, while .csv and a
    // name without extension give images in spite of their doc_ prefix. Six names give five
    // attachments, in the order asked.
    EXPECT_EQ(Preparation::savedAttachments(
                  *chat, {"doc_1_notes.pdf", "doc_2_log.TXT", "missing.pdf", "image_3.jpg", "doc_4_data.csv", "doc_5_plain"}),
              (std::vector<MessageAttachment>{MessageAttachment::document("bytes of doc_1_notes.pdf", "application/pdf"),
                                              MessageAttachment::document("bytes of doc_2_log.TXT", "text/plain"),
                                              MessageAttachment::image("bytes of image_3.jpg"),
                                              MessageAttachment::image("bytes of doc_4_data.csv"),
                                              MessageAttachment::image("bytes of doc_5_plain")}));
    EXPECT_TRUE(logger->events().isEmpty()) << "a missing file is skipped silently";
}

TEST_F(AttachmentPreparationTests, TheMIMETypeFollowsTheExtensionInAnyCase)
{
    EXPECT_EQ(Preparation::attachmentMIMEType("a.PDF"), QStringLiteral("application/pdf"));
    EXPECT_EQ(Preparation::attachmentMIMEType("a.txt"), QStringLiteral("text/plain"));
    EXPECT_EQ(Preparation::attachmentMIMEType("a.md"), QStringLiteral("application/octet-stream"));
    // A bare "pdf" has no dot and so no extension, and gets the fallback type.
    EXPECT_EQ(Preparation::attachmentMIMEType("pdf"), QStringLiteral("application/octet-stream"));
}

} // namespace
} // namespace vosk::testing
