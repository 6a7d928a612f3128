/*
 * Runs the photo and video tools by name on real files and checks the answer's JSON, the attached
 * frames and what lands in the project. A test puts media into the library, finds its id with a
 * search and passes that id to the tool under test. The numbered videos carry each frame's number
 * as a shade of grey, so a decoded frame proves which moment was taken. Copies are read back from
 * disk, and several tests also check that no temporary video remains.
 */
#include "PhotoFixtures.h"
#include "PhotosToolsFixture.h"
#include "Support/PrivateCopyModes.h"

#include "FileAttributes.h"

#include <QBuffer>
#include <QImageReader>
#include <QJsonArray>

namespace vosk {
namespace {

using duzudevi::Json;

QImage decoded(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    // The reader opens the buffer itself and detects the format from the content. It does not
    // apply an EXIF orientation unless asked to, so the tests see the pixels as they are stored.
    // Unreadable bytes give a null image.
    QImageReader reader(&buffer);
    return reader.read();
}

int frameNumber(const QImage& frame)
{
    // The centre pixel stands for the whole frame, away from the edges, where scaling and
    // compression could blur it.
    return photostests::frameNumberOfGrey(qGray(frame.pixel(frame.width() / 2, frame.height() / 2)));
}

QJsonObject videoStream(const QString& path)
{
    // Without a video stream the result is an empty object, whose values read as empty strings, so
    // a comparison with a codec name fails instead of crashing.
    for (const QJsonValue& stream : photostests::probe(path).value("streams").toArray()) {
        if (stream.toObject().value("codec_type").toString() == "video")
            return stream.toObject();
    }
    return {};
}

QJsonObject formatTags(const QString& path)
{
    // A missing step gives an empty object, so the absence of a tag proves something only beside a
    // tag that is present.
    return photostests::probe(path).value("format").toObject().value("tags").toObject();
}

// The library as it is, except that asking for a video's file first runs
// the note: a copy's own temporary file is made by then.
class PlayableNoting final : public PhotosStore {
public:
    PlayableNoting(std::shared_ptr<PhotosStore> library, std::function<void()> note)
        : m_library(std::move(library))
        , m_note(std::move(note))
    {
    }

    QCoro::Task<std::vector<PhotoAsset>> fetchAssets(PhotoQuery query, PhotoMediaType mediaType) override
    {
        return m_library->fetchAssets(std::move(query), mediaType);
    }
    QCoro::Task<std::vector<PhotoRecord>> photos(QStringList ids) override { return m_library->photos(std::move(ids)); }
    QCoro::Task<std::vector<std::optional<QImage>>> thumbnails(QStringList ids, int side) override
    {
        return m_library->thumbnails(std::move(ids), side);
    }
    QCoro::Task<PhotoImage> image(QString id) override { return m_library->image(std::move(id)); }
    QCoro::Task<PhotoAsset> asset(QString id, PhotoMediaType mediaType) override
    {
        return m_library->asset(std::move(id), mediaType);
    }
    QCoro::Task<QString> playable(PhotoAsset video) override
    {
        // This is a plain function, not a coroutine, so the note runs at the call itself, before
        // the library starts its own work on the file.
        m_note();
        return m_library->playable(std::move(video));
    }
    QCoro::Task<std::vector<AlbumRecord>> albums() override { return m_library->albums(); }
    QCoro::Task<QString> save(QString picturePath) override { return m_library->save(std::move(picturePath)); }
    bool isLimited() const override { return m_library->isLimited(); }

private:
    std::shared_ptr<PhotosStore> m_library;
    std::function<void()> m_note;
};

class PhotoMediaToolsTests : public photostests::PhotosToolsFixture {
protected:
    QString onlyVideo()
    {
        // A function that returns a value cannot use ASSERT_EQ. When nothing is found, value(0)
        // gives an empty id after the failure is recorded, where at(0) would stop the run.
        const QStringList found = ids("find_videos", "videos");
        EXPECT_EQ(found.size(), 1);
        return found.value(0);
    }
};

TEST_F(PhotoMediaToolsTests, FramesComeInTheOrderAskedEachCaptionedWithItsTime)
{
    addVideo("numbered.mov");
    const std::string id = onlyVideo().toStdString();

    // The times are out of order and one is repeated: the answer must neither sort them nor drop
    // the second 2.5.
    const PackToolOutcome outcome = call("video_frames", {{"id", id}, {"timestamps", Json::array({2.5, 0.25, 2.5})}});
    ASSERT_TRUE(outcome.success) << outcome.message.toStdString();
    const Json answered = Json::parse(outcome.message.toStdString());
    // The video has ten frames a second, so 0.25 s falls within frame 2, which starts at 0.2 s.
    // The answer gives both the time asked for and the time of the frame shown.
    EXPECT_EQ(answered["frames"], Json::parse(R"([{"number":1,"requested_seconds":2.5,"seconds":2.5},)"
                                              R"({"number":2,"requested_seconds":0.25,"seconds":0.2},)"
                                              R"({"number":3,"requested_seconds":2.5,"seconds":2.5}])"));
    EXPECT_EQ(answered["video"], Json::parse(R"({"id":")" + id + R"(","taken":"2026-05-01T12:20:30+02:00",)"
                                             R"("width":64,"height":48,"duration_seconds":3.0,)"
                                             R"("latitude":48.8577,"longitude":2.295})"));
    ASSERT_EQ(outcome.attachments.size(), 3u);
    EXPECT_EQ(outcome.attachments[0].caption, QString("Frame 1, at 2.5 s"));
    EXPECT_EQ(outcome.attachments[1].caption, QString("Frame 2, at 0.2 s"));
    EXPECT_EQ(outcome.attachments[2].caption, QString("Frame 3, at 2.5 s"));
    // The pictures themselves must match their captions: 2.5 s is frame 25 and 0.2 s is frame 2.
    EXPECT_EQ(frameNumber(decoded(outcome.attachments[0].data)), 25);
    EXPECT_EQ(frameNumber(decoded(outcome.attachments[1].data)), 2);
    EXPECT_EQ(decoded(outcome.attachments[1].data).size(), QSize(64, 48));
    // The same time asked twice gives the same bytes, not merely a similar picture.
    EXPECT_EQ(outcome.attachments[0].data, outcome.attachments[2].data);
}

TEST_F(PhotoMediaToolsTests, OneTimeGivesALargeFrameAndSeveralSmallerOnes)
{
    addVideo("wide.mov", "1600x900");
    const std::string id = onlyVideo().toStdString();

    // The duration itself is in the video; its frame is taken just before the end.
    const PackToolOutcome single = call("video_frames", {{"id", id}, {"timestamps", 3}});
    ASSERT_TRUE(single.success) << single.message.toStdString();
    // A single frame is scaled to 1568 pixels on its longer side: 900 x 1568 / 1600 = 882. A bare
    // number is accepted in place of an array.
    EXPECT_EQ(decoded(single.attachments.at(0).data).size(), QSize(1568, 882));
    // Three seconds at ten frames a second are frames 0 to 29, so the last one starts at 2.9 s.
    EXPECT_EQ(Json::parse(single.message.toStdString())["frames"][0]["seconds"], 2.9);
    EXPECT_EQ(frameNumber(decoded(single.attachments.at(0).data)), 29);

    const PackToolOutcome series = call("video_frames", {{"id", id}, {"timestamps", Json::array({0, 1})}});
    ASSERT_TRUE(series.success) << series.message.toStdString();
    // Two times are enough for the smaller size: 768 wide, and 900 x 768 / 1600 = 432 high.
    EXPECT_EQ(decoded(series.attachments.at(0).data).size(), QSize(768, 432));
}

TEST_F(PhotoMediaToolsTests, ATimeOutsideTheVideoIsRefusedWithItsLength)
{
    addVideo("short.mov");
    const std::string id = onlyVideo().toStdString();
    // One bad time refuses the whole call, although 1 s is in the video, and the message names the
    // bad one.
    EXPECT_EQ(call("video_frames", {{"id", id}, {"timestamps", Json::array({1, -0.5})}}).message,
              "-0.5 s is not in the video, which is 3.0 s long.");
    // Four milliseconds past the end is already too late, while exactly 3 is accepted in the test
    // above. The message rounds to one decimal, so both numbers read 3.0.
    EXPECT_EQ(call("video_frames", {{"id", id}, {"timestamps", 3.004}}).message,
              "3.0 s is not in the video, which is 3.0 s long.");
    // The photo tool recognises a video's id and points to the tools that take one.
    EXPECT_EQ(call("get", {{"id", id}}).message,
              QString::fromStdString(id) + " is a video's id: see its frames with video_frames, or copy it with "
                                           "copy_video_to_project.");
}

TEST_F(PhotoMediaToolsTests, AVideoCopyLeavesItsPlaceOutAndReplacesWhatWasThere)
{
    addVideo("trip.mov");
    const std::string id = onlyVideo().toStdString();

    const PackToolOutcome first = call("copy_video_to_project", {{"id", id}, {"path", "clips/new/trip.mp4"}});
    ASSERT_TRUE(first.success) << first.message.toStdString();
    const QString copy = project + "/clips/new/trip.mp4";
    // The path is reported relative to the project, as it was given, although clips/new had to be
    // made first.
    EXPECT_EQ(first.affectedFilePath, QString("clips/new/trip.mp4"));
    // The whole object is compared, so a first copy must carry no "replaced" key, and "bytes" must
    // be the size of the file on disk.
    EXPECT_EQ(Json::parse(first.message.toStdString()),
              Json::parse(R"({"copied":")" + id + R"(","path":"clips/new/trip.mp4","resolution":"original",)"
                          R"("duration_seconds":3.0,"bytes":)" + std::to_string(QFileInfo(copy).size()) + "}"));
    EXPECT_FALSE(formatTags(copy).contains("location"));
    EXPECT_FALSE(formatTags(copy).contains("creation_time"));
    // This tag also shows that the tags were read at all: an empty object would satisfy the two
    // checks above.
    EXPECT_EQ(formatTags(copy).value("major_brand").toString(), "isom");
    EXPECT_EQ(videoStream(copy).value("codec_name").toString(), "h264");

    // The same path again, now with a resolution in upper case, which is accepted and reported
    // back in lower case.
    const PackToolOutcome again =
        call("copy_video_to_project", {{"id", id}, {"path", "clips/new/trip.mp4"}, {"resolution", "480P"}});
    ASSERT_TRUE(again.success) << again.message.toStdString();
    const Json replaced = Json::parse(again.message.toStdString());
    EXPECT_EQ(replaced["replaced"], true);
    EXPECT_EQ(replaced["resolution"], "480p");
    EXPECT_TRUE(temporaryVideos().isEmpty()) << temporaryVideos().join(", ").toStdString();
}

TEST_F(PhotoMediaToolsTests, AVideoIsExportedIntoAFileOnlyThisUserCanReadOutsideTheSharedTemporaryFolder)
{
    const QString original = addVideo("private.mov");
    ::chmod(QFile::encodeName(original).constData(), 0600);
    const std::string id = onlyVideo().toStdString();
    // With this mask a file created in the ordinary way gets 0666 less 022, that is 0644. A mode
    // of 600 seen below therefore cannot come from the mask.
    const testing::ScopedUmask umask(022);
    QStringList inCache;
    QStringList inTemporary;
    // The modes are recorded during the export, because the temporary file is gone once the call
    // returns. Both lists are captured by reference and stay empty if the note never runs.
    const auto noting = std::make_shared<PlayableNoting>(store, [&] {
        inCache = testing::modesBelow(cache);
        inTemporary = testing::modesBelow(temporary);
    });
    // Built over the noting store, so that the export's request for the video's file passes
    // through the note.
    const PhotosIntegration photos{noting, DeviceDates(QTimeZone("Europe/Berlin")), {}};

    const PackToolOutcome outcome =
        testsupport::runTask(photos.call("copy_video_to_project", {{"id", id}, {"path", "private.mp4"}}, projectScope()));

    ASSERT_TRUE(outcome.success) << outcome.message.toStdString();
    // An empty list would also result from a note that never ran; the next check, which needs one
    // match in the cache, rules that out.
    EXPECT_EQ(testing::listed(inTemporary), "");
    // The 36 characters are the length of a UUID in text form: 32 hexadecimal digits and four
    // hyphens.
    EXPECT_EQ(inCache.filter(QRegularExpression("/tarnwick-video-[0-9A-F-]{36}\\.mp4 file 600$")).size(), 1)
        << inCache.join(", ").toStdString();
    // Together with the check above, this makes the export's file the only file in the cache at
    // that moment.
    EXPECT_EQ(inCache.filter(" file ").size(), 1) << inCache.join(", ").toStdString();
    EXPECT_TRUE(testing::notPrivate(inCache).isEmpty()) << inCache.join(", ").toStdString();
    // Neither the original's 0600 nor the temporary file's 0600 is carried over: the project file
    // follows the mask set above, giving 0644.
    EXPECT_EQ(testsupport::permissionBits(project + "/private.mp4"), mode_t(0644))
        << "in the project the video has the mode of any new file";
    EXPECT_TRUE(temporaryVideos().isEmpty()) << temporaryVideos().join(", ").toStdString();
}

TEST_F(PhotoMediaToolsTests, AFailedExportLeavesNothingInTheProjectOrTheTemporaryFolder)
{
    // The sound is uncompressed PCM, which the export cannot put into an .mp4 but can put into a
    // .mov.
    photostests::makeVideo(videos + "/sound.mov", {"-f", "lavfi", "-i", "testsrc=duration=1:size=64x48:rate=10", "-f",
                                                   "lavfi", "-i", "sine=d=1", "-c:v", "libx264", "-c:a", "pcm_s16le"});
    const std::string id = onlyVideo().toStdString();

    const PackToolOutcome outcome = call("copy_video_to_project", {{"id", id}, {"path", "sound.mp4"}});
    EXPECT_FALSE(outcome.success);
    EXPECT_EQ(outcome.message,
              "This video cannot be written as .mp4 at resolution original. Try .mov, or another resolution.");
    EXPECT_FALSE(QFileInfo::exists(project + "/sound.mp4"));
    EXPECT_TRUE(temporaryVideos().isEmpty()) << temporaryVideos().join(", ").toStdString();

    // The same video succeeds as .mov, so the refusal above came from the chosen format and not
    // from an unreadable source.
    EXPECT_TRUE(call("copy_video_to_project", {{"id", id}, {"path", "sound.mov"}}).success);
}

TEST_F(PhotoMediaToolsTests, ACopyThroughALinkOutOfTheProjectIsRefusedAndWritesNothingOutside)
{
    addJpeg("photo.jpg", {40, 30}, photostests::berlin("2026-01-01T10:00:00+01:00"));
    addVideo("clip.mov");
    const std::string photo = ids("find", "photos").value(0).toStdString();
    const std::string video = onlyVideo().toStdString();
    const QString outside = makeFolder("outside");
    ASSERT_TRUE(QFile::link(outside, project + "/escape"));

    // The photo's path has a missing folder below the link, so merely making that folder would
    // already write outside. The video's path goes straight through the link.
    const PackToolOutcome picture = call("copy_to_project", {{"id", photo}, {"path", "escape/new/photo.png"}});
    const PackToolOutcome movie = call("copy_video_to_project", {{"id", video}, {"path", "escape/clip.mov"}});

    EXPECT_FALSE(picture.success);
    EXPECT_FALSE(movie.success);
    // Hidden entries count too, so a leftover temporary file with a leading dot would be noticed.
    EXPECT_TRUE(QDir(outside).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    EXPECT_TRUE(temporaryVideos().isEmpty());
}

TEST_F(PhotoMediaToolsTests, APhotoCopyIsScaledToMaxSizeAndReportsWhatItWrote)
{
    addJpeg("big.jpg", {400, 300}, photostests::berlin("2026-01-01T10:00:00+01:00"));
    const std::string id = ids("find", "photos").value(0).toStdString();

    // The size may be a floating-point number. The longer side becomes 100, and 300 x 100 / 400
    // gives a height of 75.
    const PackToolOutcome small = call("copy_to_project", {{"id", id}, {"path", "shots/small.PNG"}, {"max_size", 100.0}});
    ASSERT_TRUE(small.success) << small.message.toStdString();
    const QString written = project + "/shots/small.PNG";
    EXPECT_EQ(Json::parse(small.message.toStdString()),
              Json::parse(R"({"copied":")" + id + R"(","path":"shots/small.PNG","width":100,"height":75,"bytes":)"
                          + std::to_string(QFileInfo(written).size()) + "}"));
    EXPECT_EQ(small.affectedFilePath, QString("shots/small.PNG"));
    // The extension's upper case does not matter: the file is a real PNG, although the library
    // holds a JPEG.
    EXPECT_EQ(QImageReader(written).format(), "png");

    // A max_size given as text is not applied: the copy keeps the photo's own width of 400 and
    // replaces the small one.
    const PackToolOutcome own = call("copy_to_project", {{"id", id}, {"path", "shots/small.PNG"}, {"max_size", "50"}});
    ASSERT_TRUE(own.success) << own.message.toStdString();
    const Json ownSize = Json::parse(own.message.toStdString());
    EXPECT_EQ(ownSize["width"], 400);
    EXPECT_EQ(ownSize["replaced"], true);
}

TEST_F(PhotoMediaToolsTests, APhotoCopyIsUprightAndCarriesNoPlace)
{
    // Stored sideways (EXIF orientation 6: shown turned a quarter clockwise), with GPS.
    photofixtures::Metadata sideways;
    sideways.latitude = 48.8577;
    sideways.longitude = 2.295;
    sideways.orientation = 6;
    const QString source = photofixtures::writeJpeg(pictures + "/sideways.jpg", photofixtures::quadrants(80, 40), sideways);
    QFile original(source);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    // Shows that the source does carry a place; without this, its absence from the copy would
    // prove nothing.
    ASSERT_TRUE(photofixtures::hasGps(original.readAll()));
    const std::string id = ids("find", "photos").value(0).toStdString();

    const PackToolOutcome outcome = call("copy_to_project", {{"id", id}, {"path", "upright.jpg"}});
    ASSERT_TRUE(outcome.success) << outcome.message.toStdString();
    const Json answered = Json::parse(outcome.message.toStdString());
    // The stored 80 x 40 becomes 40 x 80 because the quarter turn is made in the pixels.
    EXPECT_EQ(answered["width"], 40);
    EXPECT_EQ(answered["height"], 80);
    QFile copy(project + "/upright.jpg");
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    const QByteArray bytes = copy.readAll();
    EXPECT_FALSE(photofixtures::hasGps(bytes));
    // No orientation tag is left either, so a viewer will not turn the upright pixels a second
    // time.
    EXPECT_EQ(photofixtures::metadataCount(bytes), 0);
    // Turned clockwise, the top left quadrant (red) is now the top right.
    const std::array<QColor, 4> colours = photofixtures::quadrantColours(decoded(bytes));
    EXPECT_TRUE(photofixtures::near(colours[1], photofixtures::red));
    // The bottom left quadrant (blue) moves to the top left by the same turn.
    EXPECT_TRUE(photofixtures::near(colours[0], photofixtures::blue));
}

TEST_F(PhotoMediaToolsTests, SaveAddsAProjectPictureToTheLibrary)
{
    QImage picture(24, 12, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // QImage::save does not make missing folders.
    QDir().mkpath(project + "/art");
    ASSERT_TRUE(picture.save(project + "/art/poster.png", "PNG"));

    // The spaces around the path are trimmed, as the "saved" value below shows.
    const PackToolOutcome outcome = call("save", {{"path", " art/poster.png "}});
    ASSERT_TRUE(outcome.success) << outcome.message.toStdString();
    const Json saved = Json::parse(outcome.message.toStdString());
    EXPECT_EQ(saved["saved"], "art/poster.png");
    const std::string id = saved["id"];
    // Saving adds to the library and changes nothing in the project, so no project file is
    // reported.
    EXPECT_FALSE(outcome.affectedFilePath);

    // The saved picture is found by an ordinary search at once, under the id that save returned.
    const Json found = withoutNow(answer("find", {{"limit", 5}}));
    ASSERT_EQ(found["photos"].size(), 1u);
    EXPECT_EQ(found["photos"][0]["id"], id);
    EXPECT_EQ(found["photos"][0]["width"], 24);
}

} // namespace
} // namespace vosk
