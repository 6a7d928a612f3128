/*
 * Checks how mockup pictures are found, decoded, cached and handed on, using real image files in a
 * temporary project. The fixture writes each picture into the folder that RoadmapStore names for
 * the project, and the tests then ask RoadmapMockupImages for it by id. A cache hit is told from a
 * fresh decode by decodeCount(), which must stand still on a hit. The last test goes through
 * RoadmapMockupLoader, whose loads run on the global thread pool, so it has to run the event loop
 * to receive a result.
 */
#include "Screens/Roadmap/RoadmapMockupImages.h"
#include "Screens/Roadmap/RoadmapMockupLoader.h"

#include "Core/Roadmap/RoadmapStore.h"
#include "Support/ScopedProjectsEnvironment.h"
#include "ScopedHangGuard.h"

#include <QDir>
#include <QImageReader>
#include <QBuffer>
#include <QFile>
#include <QSignalSpy>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

class RoadmapMockupImagesTest : public ::testing::Test {
protected:
    // Loads that were begun end before their images and folders go.
    ~RoadmapMockupImagesTest() override { QThreadPool::globalInstance()->waitForDone(); }

    // A picture of the size in the project's mockups folder, its top half red
    // and its bottom half blue, so that a turned picture shows.
    void writePicture(const QString& imageID, QSize size) { writeFile(imageID, encoded(size, "png")); }

    // The same as a JPEG whose Exif note says to turn it a quarter clockwise
    // for showing, as a camera writes a picture taken sideways.
    void writeSidewaysPicture(const QString& imageID, QSize size)
    {
        // The length is spelled out because the note holds zero bytes, and a QByteArray made from
        // the bare literal would end at the first one. Exif starts a literal of its own, since its
        // E would otherwise be read as one more hex digit of the escape before it.
        static const QByteArray exifOrientationSix("\xFF\xE1\x00\x22"
                                                   "Exif\x00\x00"
                                                   "MM\x00\x2A\x00\x00\x00\x08"
                                                   "\x00\x01"
                                                   "\x01\x12\x00\x03\x00\x00\x00\x01\x00\x06\x00\x00"
                                                   "\x00\x00\x00\x00",
                                                   36);
        QByteArray jpeg = encoded(size, "jpeg");
        // The note goes right after the start-of-image marker.
        jpeg.insert(2, exifOrientationSix);
        // The name still ends in .png, so a reader has to go by the bytes to find that this is a
        // JPEG.
        writeFile(imageID, jpeg);
    }

    // The blue half begins at height / 2 rounded down, so a height of 65 gives 32 red rows and 33
    // blue ones. Quality 95 keeps a JPEG's colours close enough to pure red and blue for the limit
    // of 200 that the tests use.
    static QByteArray encoded(QSize size, const char* format)
    {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::red);
        for (int y = size.height() / 2; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x)
                picture.setPixel(x, y, qRgb(0, 0, 255));
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, format, 95);
        return bytes;
    }

    // A failed ASSERT_TRUE leaves only this function: the failure is recorded, but the calling
    // test runs on. The file is closed as it goes out of scope, so its bytes are written out
    // before the caller loads it.
    void writeFile(const QString& imageID, const QByteArray& bytes)
    {
        const std::optional<QString> folder = RoadmapStore(project).mockupsFolder();
        ASSERT_TRUE(folder);
        ASSERT_TRUE(QDir().mkpath(*folder));
        QFile file(*folder + QStringLiteral("/") + imageID + QStringLiteral(".png"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Must stay above project, whose initial value comes from it: members are set up in the order
    // they are declared.
    tests::ScopedProjectsEnvironment environment;
    QString project = environment.projectFolder(QStringLiteral("Garden"));
};

} // namespace

TEST_F(RoadmapMockupImagesTest, AThumbnailFitsSixHundredFortyPixelsAndIsDecodedOnce)
{
    writePicture(QStringLiteral("img-1"), QSize(1200, 2600));
    RoadmapMockupImages images(RoadmapMockupImages::thumbnailCacheBytes, RoadmapMockupImages::pictureCacheBytes);

    const std::optional<QImage> thumbnail = images.thumbnail(QStringLiteral("img-1"), project);
    ASSERT_TRUE(thumbnail);
    // The height 2600 is brought down to 640, and 1200 * 640 / 2600 = 295.4 gives the width 295.
    EXPECT_EQ(thumbnail->size(), QSize(295, 640));
    EXPECT_EQ(images.thumbnail(QStringLiteral("img-1"), project)->size(), QSize(295, 640));
    EXPECT_EQ(images.decodeCount(), 1);

    const std::optional<QImage> picture = images.picture(QStringLiteral("img-1"), project);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->size(), QSize(1200, 2600));
    images.picture(QStringLiteral("img-1"), project);
    EXPECT_EQ(images.decodeCount(), 2) << "the full picture decoded once, apart from the thumbnail";
}

TEST_F(RoadmapMockupImagesTest, APictureIsTurnedUpright)
{
    writeSidewaysPicture(QStringLiteral("img-turned"), QSize(260, 120));
    // First makes sure that the file can test anything: with turning switched off, its pixels must
    // lie sideways at 260 by 120 and carry the note for a quarter turn.
    QImageReader stored(*RoadmapStore(project).mockupsFolder() + QStringLiteral("/img-turned.png"));
    stored.setAutoTransform(false);
    ASSERT_EQ(stored.transformation(), QImageIOHandler::TransformationRotate90);
    ASSERT_EQ(stored.read().size(), QSize(260, 120));
    RoadmapMockupImages images(RoadmapMockupImages::thumbnailCacheBytes, RoadmapMockupImages::pictureCacheBytes);

    const std::optional<QImage> thumbnail = images.thumbnail(QStringLiteral("img-turned"), project);
    ASSERT_TRUE(thumbnail);
    // 260 is already below 640, so only the turn changes the size. Stored row y becomes column 119
    // - y: column 110 comes from row 9, which is red, and column 10 from row 109, which is blue.
    EXPECT_EQ(thumbnail->size(), QSize(120, 260));
    // The red top half is now the right half.
    EXPECT_GT(qRed(thumbnail->pixel(110, 130)), 200);
    EXPECT_GT(qBlue(thumbnail->pixel(10, 130)), 200);
}

TEST_F(RoadmapMockupImagesTest, AFailedLoadIsNotKeptAndABadIdReadsNothing)
{
    RoadmapMockupImages images(RoadmapMockupImages::thumbnailCacheBytes, RoadmapMockupImages::pictureCacheBytes);
    EXPECT_FALSE(images.thumbnail(QStringLiteral("img-late"), project));
    writePicture(QStringLiteral("img-late"), QSize(60, 130));
    EXPECT_TRUE(images.thumbnail(QStringLiteral("img-late"), project)) << "the next load tries again";

    environment.temp.writeFile(QStringLiteral("app/ZRMeta/Garden/secret.png"), "not a picture");
    // Taken as the base here, so that the check below holds whether or not the failed load of
    // img-late was counted.
    const int decodes = images.decodeCount();
    EXPECT_FALSE(images.picture(QStringLiteral("../secret"), project));
    EXPECT_EQ(images.decodeCount(), decodes) << "an id that is not one file name opens no file";
}

TEST_F(RoadmapMockupImagesTest, TheCacheForgetsTheLeastRecentlyUsedPastItsBytes)
{
    const QSize size(60, 130);
    // 60 * 130 pixels of 4 bytes make 31200, so the budget below is 62400 and a third picture goes
    // over it.
    const qsizetype bytes = QImage(size, QImage::Format_RGB32).sizeInBytes();
    for (const char* id : {"img-a", "img-b", "img-c"})
        writePicture(QString::fromUtf8(id), size);
    // Room for two pictures.
    RoadmapMockupImages images(bytes * 2, bytes * 2);

    // After a, b and a again, b is the one used longest ago, so loading c pushes it out. The three
    // decodes are the first a, b and c; the second a comes from the cache.
    images.picture(QStringLiteral("img-a"), project);
    images.picture(QStringLiteral("img-b"), project);
    images.picture(QStringLiteral("img-a"), project);
    images.picture(QStringLiteral("img-c"), project);
    ASSERT_EQ(images.decodeCount(), 3);
    images.picture(QStringLiteral("img-a"), project);
    EXPECT_EQ(images.decodeCount(), 3) << "used last but one: kept";
    images.picture(QStringLiteral("img-b"), project);
    EXPECT_EQ(images.decodeCount(), 4) << "used least recently: forgotten";
}

TEST_F(RoadmapMockupImagesTest, ALoaderHandsBackOnlyTheNewestIdsPicture)
{
    writePicture(QStringLiteral("img-old"), QSize(60, 130));
    writePicture(QStringLiteral("img-new"), QSize(30, 65));
    RoadmapMockupImages images(RoadmapMockupImages::thumbnailCacheBytes, RoadmapMockupImages::pictureCacheBytes);
    RoadmapMockupLoader loader(RoadmapMockupLoader::Size::picture, project, images);
    QSignalSpy loaded(&loader, &RoadmapMockupLoader::loaded);

    loader.load(QStringLiteral("img-old"));
    loader.load(QStringLiteral("img-new"));
    ASSERT_TRUE(loaded.wait(testsupport::hangLimitInMilliseconds));
    // Both loads end; only the newest id's result may arrive.
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(testsupport::hangLimitInMilliseconds));
    // A result for img-old may still wait in this thread's event queue. It gets its chance to
    // arrive here, as a count of 1 taken sooner would not show that it is dropped.
    QCoreApplication::processEvents();
    EXPECT_EQ(images.decodeCount(), 2);
    ASSERT_EQ(loaded.count(), 1);
    EXPECT_EQ(loaded.at(0).at(0).toString(), QStringLiteral("img-new"));
    EXPECT_EQ(loaded.at(0).at(1).value<std::optional<QImage>>()->size(), QSize(30, 65));
}

} // namespace vosk::testing
