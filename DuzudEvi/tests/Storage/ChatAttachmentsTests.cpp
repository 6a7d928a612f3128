/*
 * Saves images and documents through a chat state store and inspects the real files that result:
 * JPEGs, thumbnails and document copies in a chat's "attachments" folder. The fixture gives each
 * test its own store and builds source files, while the logger tells silent misses from reported
 * failures. Naming and downscaling rules are also tested by direct calls that need no store. Tests
 * that plant broken files spell out "Tarnwick/ZRChats", which must stay the folder chatPath points
 * into.
 */
#include "Storage/ChatStorageTesting.h"

#include "Storage/ChatAttachments.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QRegularExpression>

using namespace duzudevi;
using namespace chatstoragetesting;

namespace {

// Upper-case hex without braces; a UUID in lower case would fail the name checks. It has no
// anchors, so users add ^ and $ themselves.
const QString uuidPattern = QStringLiteral("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}");

class ChatAttachmentsTest : public ChatStorageTest {
protected:
    QString attachment(const QString& name) const { return chatPath("chat", "attachments/" + name); }

    // A missing or unreadable file gives an empty format and an invalid size, so both the check
    // here and the caller's comparison fail.
    QSize storedSize(const QString& name) const
    {
        QImageReader reader(attachment(name));
        EXPECT_EQ(reader.format(), "jpeg") << name.toStdString();
        return reader.size();
    }

    // Gives a file of exactly this many bytes by resizing, so a 20 MiB source needs no buffer. The
    // file is closed on return, before a store reads it.
    QString writeSource(const QString& name, qint64 size) const
    {
        const QString path = folder.filePath("sources/" + name);
        QDir().mkpath(folder.filePath("sources"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.resize(size);
        return path;
    }

    // Created while the fixture is constructed, before gtest calls SetUp, so makeStore can rely
    // only on what the base class has ready by then.
    std::shared_ptr<ChatStateStore> store = makeStore();
};

// One flat colour will do, since the tests compare sizes and not pixels. The fill is needed
// because a new QImage holds uninitialised data.
QImage filledImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 90));
    return image;
}

} // namespace

TEST_F(ChatAttachmentsTest, ImagesAreStoredAsJpegWithThumbnailsOfAtMost400Points)
{
    struct Case {
        QString prefix;
        QSize size;
        QSize thumbnail;
    };
    // The longer side is brought down to 400: 1600x800 is scaled by 0.25 to 400x200, and 500x1000
    // by 0.4 to 200x400. 300x200 is already within the limit and keeps its size.
    for (const Case& test : {Case{"image", {1600, 800}, {400, 200}}, Case{"screenshot", {300, 200}, {300, 200}},
                             Case{"image", {500, 1000}, {200, 400}}}) {
        SCOPED_TRACE(test.prefix.toStdString());
        const QImage image = filledImage(test.size.width(), test.size.height());
        const std::optional<QString> name = test.prefix == "image" ? store->saveUserImageAttachment(image, "chat")
                                                                   : store->saveScreenshotAttachment(image, "chat");
        ASSERT_TRUE(name.has_value());
        const QRegularExpression expected("^" + test.prefix + "_" + uuidPattern + "\\.jpg$");
        EXPECT_TRUE(expected.match(*name).hasMatch()) << name->toStdString();
        EXPECT_EQ(storedSize(*name), test.size);
        EXPECT_EQ(storedSize(*ChatAttachments::thumbnailName(*name)), test.thumbnail);
    }
    EXPECT_TRUE(logger->events().isEmpty());
}

TEST_F(ChatAttachmentsTest, LoadingPrefersTheThumbnailUnlessHighResolutionIsAsked)
{
    const QString name = *store->saveUserImageAttachment(filledImage(1600, 800), "chat");
    EXPECT_EQ(store->loadImageAttachment(name, "chat", false)->size(), QSize(400, 200));
    EXPECT_EQ(store->loadImageAttachment(name, "chat", true)->size(), QSize(1600, 800));

    // With the thumbnail gone, a low-resolution request has just the full image left to serve.
    QFile::remove(attachment(*ChatAttachments::thumbnailName(name)));
    EXPECT_EQ(store->loadImageAttachment(name, "chat", false)->size(), QSize(1600, 800)) << "falls back to the full image";

    // The name looks like a stored image but the content can't be decoded. Loading it as an image
    // gives nothing, while attachmentData still returns the raw bytes.
    folder.writeFile("Tarnwick/ZRChats/chat/attachments/image_broken.jpg", "not a jpeg");
    EXPECT_EQ(store->loadImageAttachment("image_broken.jpg", "chat", false), std::nullopt);
    EXPECT_EQ(store->loadImageAttachment("image_missing.jpg", "chat", true), std::nullopt);
    EXPECT_EQ(store->attachmentData("image_broken.jpg", "chat"), QByteArray("not a jpeg"));
    EXPECT_EQ(store->attachmentData("image_missing.jpg", "chat"), std::nullopt);
    EXPECT_TRUE(logger->events().isEmpty()) << "failed loads are silent";
}

TEST_F(ChatAttachmentsTest, DocumentsUpTo20MiBAreCopiedUnderTheirCleanedName)
{
    // The limit is inclusive: a file of exactly maxDocumentBytes is accepted and one byte more is
    // refused.
    const QString exact = writeSource("My Report.PDF", ChatAttachments::maxDocumentBytes);
    const std::optional<QString> stored = store->saveDocumentAttachment(exact, "chat");
    ASSERT_TRUE(stored.has_value());
    // The space becomes an underscore and the extension is put in lower case.
    EXPECT_TRUE(QRegularExpression("^doc_" + uuidPattern + "_My_Report\\.pdf$").match(*stored).hasMatch());
    EXPECT_EQ(QFileInfo(attachment(*stored)).size(), ChatAttachments::maxDocumentBytes);

    const QString tooLarge = writeSource("big.bin", ChatAttachments::maxDocumentBytes + 1);
    EXPECT_EQ(store->saveDocumentAttachment(tooLarge, "chat"), std::nullopt);
    EXPECT_EQ(store->saveDocumentAttachment(folder.filePath("sources/missing.txt"), "chat"), std::nullopt);
    // The oversized and the missing source are reported alike, so two events are expected, with
    // the oversized one first.
    const auto refused = logger->eventsWithAction("save_document_attachment");
    ASSERT_EQ(refused.size(), 2);
    EXPECT_EQ(refused.front().message, "Document attachment too large or unreadable; skipping");
    EXPECT_EQ(refused.front().level, VidivLogLevel::warning);
    EXPECT_EQ(refused.front().field("path"), tooLarge);
    // 20 * 1024 * 1024 bytes.
    EXPECT_EQ(refused.front().fields.value("max_bytes").toLongLong(), 20971520);

    QFile source(writeSource("notes", 0));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write("some notes");
    source.close();
    const std::optional<QString> notes = store->saveDocumentAttachment(source.fileName(), "chat");
    ASSERT_TRUE(notes.has_value());
    // A source without an extension still gets the separating dot, so "notes" is stored with a
    // name ending in "_notes.".
    EXPECT_TRUE(QRegularExpression("^doc_" + uuidPattern + "_notes\\.$").match(*notes).hasMatch()) << notes->toStdString();
    EXPECT_EQ(store->attachmentData(*notes, "chat"), QByteArray("some notes"));
}

TEST_F(ChatAttachmentsTest, LongDocumentNamesAreShortenedAtACharacterBoundary)
{
    const QString uuid = QStringLiteral("01234567-89AB-CDEF-0123-456789ABCDEF");
    // 3-byte and 4-byte characters, so a cut by bytes would split one.
    const QString longBase = QString(60, QChar(0x20AC)) + QString::fromUtf8("\xF0\x9F\x98\x80").repeated(30);
    // The base takes 60 * 3 + 30 * 4 = 300 bytes. Prefix, UUID and ".txt" use 45 of the 255,
    // leaving 210: all 60 three-byte characters (180) and seven four-byte ones (28), 253 bytes in
    // total.
    const QString name = ChatAttachments::documentName(uuid, longBase + ".TXT");
    EXPECT_LE(name.toUtf8().size(), 255);
    EXPECT_GT(name.toUtf8().size(), 250);
    EXPECT_TRUE(name.startsWith("doc_" + uuid + "_" + QString(60, QChar(0x20AC))));
    EXPECT_TRUE(name.endsWith(".txt"));
    // Half a surrogate pair can't be encoded in UTF-8 and would come back as a different
    // character.
    EXPECT_EQ(QString::fromUtf8(name.toUtf8()), name) << "no character was split";

    // The source itself may have a name just under the limit; the copy still succeeds.
    const QString sourceName = QString(240, QLatin1Char('a')) + ".md";
    // The source name has 243 bytes; with the 41 bytes of "doc_", UUID and underscore it would
    // reach 284, so the copy's name must be shortened.
    QFile source(folder.filePath(sourceName));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write("# heading");
    source.close();
    const std::optional<QString> stored = store->saveDocumentAttachment(source.fileName(), "chat");
    ASSERT_TRUE(stored.has_value());
    EXPECT_LE(stored->toUtf8().size(), 255);
    EXPECT_TRUE(stored->endsWith("aaa.md"));
    EXPECT_EQ(store->attachmentData(*stored, "chat"), QByteArray("# heading"));
}

TEST_F(ChatAttachmentsTest, FailuresAreLoggedWithTheirActions)
{
    // A null image has nothing to encode, so the save fails before any file is written.
    EXPECT_EQ(store->saveUserImageAttachment(QImage(), "chat"), std::nullopt);
    const auto conversion = eventsWithMessage("Failed to convert image attachment to JPEG");
    ASSERT_EQ(conversion.size(), 1);
    EXPECT_EQ(conversion.front().field("action"), "save_attachment");
    EXPECT_TRUE(conversion.front().field("filename").startsWith("image_"));

    // A plain file where the chat's folder belongs: the attachments folder cannot be made.
    folder.writeFile("Tarnwick/ZRChats/file-chat", "");
    EXPECT_EQ(store->saveUserImageAttachment(filledImage(4, 4), "file-chat"), std::nullopt);
    EXPECT_EQ(store->saveDocumentAttachment(writeSource("a.txt", 3), "file-chat"), std::nullopt);
    const auto folderEvents = logger->eventsWithAction("create_attachments_directory");
    // Both saves report the folder failure; the first one doesn't silence the second.
    ASSERT_EQ(folderEvents.size(), 2);
    EXPECT_EQ(folderEvents.front().message, "Failed to create chat state directory");
    EXPECT_EQ(folderEvents.front().level, VidivLogLevel::error);

    // A plain file where the attachments folder belongs: the write fails.
    folder.writeFile("Tarnwick/ZRChats/other/attachments", "");
    EXPECT_EQ(store->saveScreenshotAttachment(filledImage(4, 4), "other"), std::nullopt);
    const auto writeEvents = eventsWithMessage("Failed to write attachment");
    // One event, although a successful save writes both an image and a thumbnail.
    ASSERT_EQ(writeEvents.size(), 1);
    EXPECT_EQ(writeEvents.front().field("action"), "save_attachment");
    EXPECT_TRUE(writeEvents.front().field("path").startsWith(chatPath("other", "attachments/screenshot_")));
    EXPECT_FALSE(writeEvents.front().field("error").isEmpty());
}

TEST_F(ChatAttachmentsTest, DownscalingKeepsTheAspectAndLeavesSmallImagesAlone)
{
    EXPECT_EQ(ChatStateStore::downscaledImage(filledImage(1600, 800), 400).size(), QSize(400, 200));
    EXPECT_EQ(ChatStateStore::downscaledImage(filledImage(400, 400), 400).size(), QSize(400, 400));
    // Scaling by 0.1 takes the height from 10 to 1, the smallest an image can have.
    EXPECT_EQ(ChatStateStore::downscaledImage(filledImage(4000, 10), 400).size(), QSize(400, 1));
    EXPECT_EQ(ChatAttachments::thumbnailName("image_X.jpg"), "image_X_thumb.jpg");
    // Documents have no thumbnail, and the name alone decides this.
    EXPECT_EQ(ChatAttachments::thumbnailName("doc_X_a.pdf"), std::nullopt);
}
