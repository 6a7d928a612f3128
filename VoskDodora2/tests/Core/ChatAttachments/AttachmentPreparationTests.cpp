/*
 * Checks how attachments are saved into a chat's folder, turned into message attachments, and read
 * back from that folder when a request is resumed. prepareAttachments writes the files and returns
 * their names next to the messages; savedAttachments gets such names and must build equal messages
 * from the files on disk. The fixture supplies a real chat over a temporary folder, and a
 * parameterised fixture on top of it runs one saved file per case. A separate suite covers the
 * choice of type from the file name alone.
 */
#include "Core/ChatAttachments/AttachmentPreparation.h"

#include "Storage/ChatModel.h"
#include "Storage/ChatStateStore.h"

#include "CapturingLogger.h"
#include "TemporaryFolder.h"

#include <QBuffer>
#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace vosk::testing {
namespace {

using duzudevi::MessageAttachment;
namespace Preparation = AttachmentPreparation;

class AttachmentPreparationTests : public ::testing::Test {
protected:
    // The members are initialised before this body runs, so store is ready to be handed to the
    // chat. The id chat-1 is also the folder name that the path helpers below spell out.
    AttachmentPreparationTests()
    {
        duzudevi::ChatThread thread;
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
    // Built from folder, so it must stay declared after it. Members are destroyed in reverse
    // order, so the chat goes first and the folder outlives both.
    std::shared_ptr<duzudevi::ChatStateStore> store = std::make_shared<duzudevi::ChatStateStore>(folder.filePath("chats"));
    std::unique_ptr<duzudevi::ChatModel> chat;
};

TEST_F(AttachmentPreparationTests, AnAttachmentThatFailsToSaveIsLeftOutAndTheOthersKeepTheirOrder)
{
    const QString notes = folder.writeFile("outside/My Notes.PDF", "%PDF-1.4 notes");
    // The second document was never written to disk, so its save fails between two that succeed.
    const Preparation::Prepared prepared = Preparation::prepareAttachments(
        *chat, {ChatAttachment::image(picture()),
                ChatAttachment::document(folder.filePath("outside/gone.txt"), "gone.txt", "text/plain"),
                ChatAttachment::document(notes, "My Notes.PDF", "application/pdf")});

    ASSERT_EQ(prepared.fileNames.size(), 2);
    // An image name takes hex digits in upper case only, 36 characters with the hyphens counted,
    // while a document name may use either case.
    EXPECT_TRUE(QRegularExpression("^image_[0-9A-F-]{36}\\.jpg$").match(prepared.fileNames[0]).hasMatch())
        << prepared.fileNames[0].toStdString();
    // The display name survives in changed form: My Notes.PDF becomes My_Notes.pdf, with an
    // underscore for the space and the extension in lower case.
    EXPECT_TRUE(QRegularExpression("^doc_[0-9A-Fa-f-]{36}_My_Notes\\.pdf$").match(prepared.fileNames[1]).hasMatch())
        << prepared.fileNames[1].toStdString();
    // The expected image is read back from the saved file, so the message must carry the very
    // bytes on disk and not a second encoding of the picture.
    EXPECT_EQ(prepared.messageAttachments,
              (std::vector<MessageAttachment>{MessageAttachment::image(savedBytes(prepared.fileNames[0])),
                                              MessageAttachment::document("%PDF-1.4 notes", "application/pdf")}));

    const auto logged = logger->eventsWithAction(QStringLiteral("prepareAttachments"));
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged[0].message, QStringLiteral("Failed to save document attachment"));
    // The logged index counts from one: gone.txt is at list position 1 and is reported as 2.
    EXPECT_EQ(logged[0].fields.value(QStringLiteral("attachmentIndex")).toInt(), 2);
}

TEST_F(AttachmentPreparationTests, NoAttachmentsWriteNothing)
{
    const Preparation::Prepared prepared = Preparation::prepareAttachments(*chat, {});
    EXPECT_TRUE(prepared.fileNames.isEmpty());
    EXPECT_TRUE(prepared.messageAttachments.empty());
    // Not even the folder may appear when there is nothing to save.
    EXPECT_FALSE(QDir(attachmentsFolder()).exists());
}

// Encodes a small picture in memory. A format that Qt cannot write leaves the array empty, which
// the caller asserts against.
QByteArray pictureBytes(const char* format)
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A text file, or a picture made in the format when one is named.
struct ResumedCase {
    const char* fileName;
    // Null when pictureFormat is set, and not read in that case.
    const char* text;
    const char* pictureFormat;
    // Absent for an image.
    std::optional<QString> documentType;
};

// GoogleTest finds this overload through the argument's namespace and names a failing case by its
// file instead of dumping the struct's bytes.
void PrintTo(const ResumedCase& given, std::ostream* out)
{
    *out << given.fileName;
}

class ResumedAttachmentTests : public AttachmentPreparationTests,
                               public ::testing::WithParamInterface<ResumedCase> {};

TEST_P(ResumedAttachmentTests, AResumedAttachmentIsTypedByItsBytesAsTheFirstSendTypedIt)
{
    const ResumedCase& given = GetParam();
    const QByteArray bytes = given.pictureFormat ? pictureBytes(given.pictureFormat) : QByteArray(given.text);
    ASSERT_FALSE(bytes.isEmpty());
    // Written straight into the chat's folder, as if an earlier send had left it there, so
    // savedAttachments has only the name and the bytes to go by.
    folder.writeFile(QStringLiteral("chats/chat-1/attachments/") + given.fileName, bytes);

    const MessageAttachment expected = given.documentType ? MessageAttachment::document(bytes, *given.documentType)
                                                          : MessageAttachment::image(bytes);
    EXPECT_EQ(Preparation::savedAttachments(*chat, {given.fileName}), std::vector<MessageAttachment>{expected});
}

// Markdown, CSV, log and JSON files all come back as text/plain rather than as types of their own.
// Upper-case extensions and a name ending in a bare dot are covered too.
INSTANTIATE_TEST_SUITE_P(
    Files, ResumedAttachmentTests,
    ::testing::Values(ResumedCase{"doc_1_notes.md", "# Notes\n\n- one\n", nullptr, QStringLiteral("text/plain")},
                      ResumedCase{"doc_2_data.csv", "a,b\n1,2\n", nullptr, QStringLiteral("text/plain")},
                      ResumedCase{"doc_3_build.log", "error: it failed\n", nullptr, QStringLiteral("text/plain")},
                      ResumedCase{"doc_4_package.json", "{\"name\": \"kiosk\"}", nullptr, QStringLiteral("text/plain")},
                      ResumedCase{"doc_5_log.TXT", "plain text", nullptr, QStringLiteral("text/plain")},
                      ResumedCase{"doc_6_plain.", "no extension", nullptr, QStringLiteral("text/plain")},
                      ResumedCase{"doc_7_notes.PDF", "%PDF-1.4 notes", nullptr, QStringLiteral("application/pdf")},
                      ResumedCase{"doc_8_shot.png", nullptr, "PNG", std::nullopt},
                      ResumedCase{"image_9.jpg", nullptr, "JPEG", std::nullopt}));

TEST_F(AttachmentPreparationTests, AResumedRequestSendsWhatTheFirstSendSentAndSkipsWhatIsGone)
{
    const QString notes = folder.writeFile("outside/notes.md", "# Notes");
    const QString table = folder.writeFile("outside/table.csv", "a,b");
    // The document types come from attachmentMIMEType, so both files are sent as text/plain, the
    // type that reading them back must also give.
    const Preparation::Prepared prepared = Preparation::prepareAttachments(
        *chat, {ChatAttachment::image(picture()),
                ChatAttachment::document(notes, "notes.md", Preparation::attachmentMIMEType("notes.md")),
                ChatAttachment::document(table, "table.csv", Preparation::attachmentMIMEType("table.csv"))});
    ASSERT_EQ(prepared.fileNames.size(), 3);

    // The missing name goes first, so stopping at the first gap would return nothing. What remains
    // must equal the first send in content and order.
    EXPECT_EQ(Preparation::savedAttachments(*chat, QStringList{"missing.pdf"} + prepared.fileNames),
              prepared.messageAttachments);
    EXPECT_TRUE(logger->events().isEmpty()) << "a missing file is skipped silently";
}

struct TypeCase {
    const char* fileName;
    const char* mimeType;
};

class AttachmentMIMETypeTests : public ::testing::TestWithParam<TypeCase> {};

TEST_P(AttachmentMIMETypeTests, OnlyAPdfExtensionInAnyCaseIsAPdf)
{
    EXPECT_EQ(Preparation::attachmentMIMEType(QString::fromUtf8(GetParam().fileName)).toStdString(),
              std::string(GetParam().mimeType));
}

// Only the last extension counts: bundle.tar.pdf is a PDF and report.pdf.txt is not. The name pdf
// has no dot, hence no extension, and falls to text/plain.
INSTANTIATE_TEST_SUITE_P(Names, AttachmentMIMETypeTests,
                         ::testing::Values(TypeCase{"report.pdf", "application/pdf"},
                                           TypeCase{"REPORT.PDF", "application/pdf"},
                                           TypeCase{"Scan.Pdf", "application/pdf"},
                                           TypeCase{"bundle.tar.pdf", "application/pdf"},
                                           TypeCase{"a.txt", "text/plain"},
                                           TypeCase{"notes.md", "text/plain"},
                                           TypeCase{"Makefile", "text/plain"},
                                           TypeCase{"report.pdf.txt", "text/plain"},
                                           TypeCase{"pdf", "text/plain"}));

} // namespace
} // namespace vosk::testing
