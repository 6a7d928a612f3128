/*
 * Drives the attachment importer through its two calls, one for documents and one for photos, and
 * checks what reaches the callback and what reaches the log. The fixture sends the cache to one
 * temporary folder, writes the picked files into another and captures log events. The tests that
 * expect an answer make a call and then wait until the callback has filled an optional, because
 * the answer may come after the call has returned. The last test destroys the importer before it
 * can answer.
 */
#include "Core/ChatAttachments/AttachmentImporter.h"

#include "CapturingLogger.h"
#include "RunTask.h"
#include "ScopedEnvironmentVariable.h"
#include "TemporaryFolder.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>

using namespace vosk;
using testsupport::ScopedCapturingLogger;
using testsupport::ScopedEnvironmentVariable;
using testsupport::TemporaryFolder;
using testsupport::waitUntil;

namespace {

class AttachmentImporterTest : public ::testing::Test {
protected:
    TemporaryFolder cache;
    // Reads cache, so it must stay declared after it, and before importer, so that the variable is
    // already set when the importer is built. Destruction runs the other way round and takes the
    // importer first.
    ScopedEnvironmentVariable cacheVariable{"XDG_CACHE_HOME", cache.path().toUtf8()};
    TemporaryFolder picked;
    ScopedCapturingLogger logger;
    AttachmentImporter importer;

    QString writeImage(const QString& name, const QSize& size, const char* format)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, format);
        return picked.writeFile(name, bytes);
    }
};

} // namespace

TEST_F(AttachmentImporterTest, CopiesThePicksThatCanBeCopiedInOrderAndLogsTheOthers)
{
    const QStringList picks{picked.writeFile(QStringLiteral("brief.pdf"), "%PDF"),
                            picked.filePath(QStringLiteral("gone.txt")),
                            picked.writeFile(QStringLiteral("todo.md"), "- [ ] todo")};
    // Empty means no answer yet, which an empty vector could not be told apart from.
    std::optional<std::vector<ChatAttachment::Document>> result;
    bool onMainThread = false;
    importer.importDocuments(picks, [&](std::vector<ChatAttachment::Document> documents) {
        // The delivering thread can only be seen from inside the callback, so it is noted here and
        // checked after the wait.
        onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        result = std::move(documents);
    });
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));

    EXPECT_TRUE(onMainThread);
    ASSERT_EQ(result->size(), 2u);
    EXPECT_EQ((*result)[0].displayName.toStdString(), "brief.pdf");
    EXPECT_EQ((*result)[0].mimeType.toStdString(), "application/pdf");
    EXPECT_EQ((*result)[1].displayName.toStdString(), "todo.md");
    EXPECT_EQ((*result)[1].mimeType.toStdString(), "text/plain");
    EXPECT_TRUE((*result)[1].path.startsWith(cache.path() + QStringLiteral("/Tarnwick/ChatAttachments/")));

    const auto failures = logger->eventsWithAction(QStringLiteral("loadSelectedDocuments"));
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures[0].level, duzudevi::VidivLogLevel::warning);
    EXPECT_EQ(failures[0].message.toStdString(), "Failed to import selected document for attachment");
    EXPECT_EQ(failures[0].field(QStringLiteral("filename")).toStdString(), "gone.txt");
    EXPECT_FALSE(failures[0].field(QStringLiteral("error")).isEmpty());
}

TEST_F(AttachmentImporterTest, DecodesThePhotosThatAreImagesAndSkipsTheRest)
{
    // The sizes differ so that they show the order: 40 by 20 must come first and 10 by 30 second.
    // JPEG changes pixels but keeps dimensions, so only sizes are compared.
    const QStringList picks{writeImage(QStringLiteral("wide.png"), {40, 20}, "PNG"),
                            picked.writeFile(QStringLiteral("broken.jpg"), "not a picture"),
                            writeImage(QStringLiteral("tall.jpg"), {10, 30}, "JPEG")};
    std::optional<std::vector<QImage>> result;
    importer.loadPhotos(picks, [&](std::vector<QImage> photos) { result = std::move(photos); });
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));

    ASSERT_EQ(result->size(), 2u);
    EXPECT_EQ((*result)[0].size(), QSize(40, 20));
    EXPECT_EQ((*result)[1].size(), QSize(10, 30));
    const auto failures = logger->eventsWithAction(QStringLiteral("loadSelectedPhotos"));
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures[0].level, duzudevi::VidivLogLevel::warning);
    EXPECT_EQ(failures[0].message.toStdString(), "Failed to load selected photo for attachment");
}

TEST_F(AttachmentImporterTest, AnEmptySelectionAnswersWithNothing)
{
    std::optional<std::vector<QImage>> photos;
    std::optional<std::vector<ChatAttachment::Document>> documents;
    importer.loadPhotos({}, [&](std::vector<QImage> result) { photos = std::move(result); });
    importer.importDocuments({}, [&](std::vector<ChatAttachment::Document> result) { documents = std::move(result); });
    // Both requests are under way together, and the wait ends only when both have answered, in
    // whichever order.
    ASSERT_TRUE(waitUntil([&] { return photos && documents; }));
    EXPECT_TRUE(photos->empty());
    EXPECT_TRUE(documents->empty());
    EXPECT_TRUE(logger->events().isEmpty());
}

TEST_F(AttachmentImporterTest, AResultNobodyWaitsForAnyMoreIsDropped)
{
    // Lives outside the inner scope, so a late callback would still write to a live variable and
    // be noticed.
    bool answered = false;
    {
        AttachmentImporter leaving;
        leaving.importDocuments({picked.writeFile(QStringLiteral("a.txt"), "a")},
                                [&](std::vector<ChatAttachment::Document>) { answered = true; });
    }
    // Gives a callback that was already queued its chance to run before the check.
    QCoreApplication::processEvents();
    EXPECT_FALSE(answered);
}
