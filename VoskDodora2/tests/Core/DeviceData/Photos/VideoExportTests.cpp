/*
 * Exports small generated videos and probes the results for size, codecs and tags. In the tests
 * that write files, makeTrip builds a source with sound, a place and a date, exported runs the
 * export to its end, and the probe's JSON is read through the small helpers. The last test runs no
 * export and looks only at the argument list.
 */
#include "Core/DeviceData/DeviceToolError.h"
#include "Core/DeviceData/Photos/VideoExport.h"
#include "MediaFixtures.h"

#include "RunTask.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

namespace vosk {
namespace {

// Gives an empty object when no stream has the type, so a later lookup reads as "" or 0 and the
// comparison fails without a crash.
QJsonObject firstStream(const QJsonObject& report, const QString& type)
{
    for (const QJsonValue& stream : report["streams"].toArray()) {
        if (stream["codec_type"].toString() == type)
            return stream.toObject();
    }
    return {};
}

QJsonObject formatOf(const QJsonObject& report)
{
    return report.value("format").toObject();
}

// Works on the container as well as on one stream, since the report keeps tags under the same key
// in both.
QJsonObject tagsOf(const QJsonObject& object)
{
    return object.value("tags").toObject();
}

class VideoExportTests : public ::testing::Test {
protected:
    // A video with sound, a place and a date, of the given size.
    QString makeTrip(const QString& name, const QString& size, const QString& audioCodec = QStringLiteral("aac"))
    {
        return photostests::makeVideo(
            folder.filePath(name),
            {"-f", "lavfi", "-i", "testsrc=duration=1:size=" + size + ":rate=25", "-f", "lavfi", "-i", "sine=d=1",
             "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", audioCodec, "-metadata", "location=+48.8577+002.2950/",
             "-metadata", "creation_time=2026-05-01T10:20:30.000000Z", "-metadata", "title=Holiday"});
    }

    QString exported(const QString& source, VideoFileFormat format, VideoResolution resolution)
    {
        // The name depends only on the format, so a second export in one test replaces the first;
        // probe a result before making the next.
        const QString destination = folder.filePath("exported." + extension(format));
        // Made beforehand, as the export's caller makes it.
        QFile made(destination);
        // An ASSERT would not compile here, as it returns without a value and this method returns
        // a string.
        EXPECT_TRUE(made.open(QIODevice::WriteOnly | QIODevice::Truncate));
        made.close();
        testsupport::runTask(exportVideoFile(source, destination, format, resolution, {}));
        return destination;
    }

    // Holds sources and results, and removes them when the test ends.
    QTemporaryDir folder;
};

TEST_F(VideoExportTests, TheOriginalIsCopiedWithoutItsPlaceOrDates)
{
    const QString source = makeTrip("trip.mov", "320x240");
    // Without this, the missing place further down could simply mean that the source never had
    // one.
    ASSERT_TRUE(tagsOf(formatOf(photostests::probe(source))).contains("location"));

    const QJsonObject copy = photostests::probe(exported(source, VideoFileFormat::mp4, VideoResolution::original));

    const QJsonObject tags = tagsOf(formatOf(copy));
    EXPECT_FALSE(tags.contains("location"));
    EXPECT_FALSE(tags.contains("creation_time"));
    EXPECT_FALSE(tags.contains("title"));
    EXPECT_FALSE(tagsOf(firstStream(copy, "video")).contains("creation_time"));
    // The probe reports this same list for .mov and .mp4, so it proves the family of the container
    // and not the extension.
    EXPECT_EQ(formatOf(copy).value("format_name").toString(), "mov,mp4,m4a,3gp,3g2,mj2");
    EXPECT_EQ(firstStream(copy, "video")["codec_name"].toString(), "h264");
    EXPECT_EQ(firstStream(copy, "video")["width"].toInt(), 320);
    EXPECT_EQ(firstStream(copy, "audio")["codec_name"].toString(), "aac");
}

// The size of the source, the resolution asked for and the size expected after the export.
struct ResizeCase {
    const char* size;
    VideoResolution resolution;
    int width;
    int height;
};

TEST_F(VideoExportTests, ALowerResolutionIsReencodedToFitTurnedLikeTheVideoNeverEnlarged)
{
    // 1280 by 720 is halved to 640 by 360, so the longer side ends at 640. The portrait video gets
    // the same numbers swapped, and 320 by 240 is already small enough.
    const std::vector<ResizeCase> cases{{"1280x720", VideoResolution::p480, 640, 360},
                                        {"720x1280", VideoResolution::p480, 360, 640},
                                        {"320x240", VideoResolution::p1080, 320, 240}};
    for (const ResizeCase& row : cases) {
        const QString source = makeTrip(QStringLiteral("source-%1.mov").arg(row.size), row.size);
        const QJsonObject copy = photostests::probe(exported(source, VideoFileFormat::mov, row.resolution));
        const QJsonObject video = firstStream(copy, "video");
        EXPECT_EQ(video["width"].toInt(), row.width) << row.size;
        EXPECT_EQ(video["height"].toInt(), row.height) << row.size;
        EXPECT_FALSE(tagsOf(formatOf(copy)).contains("location")) << row.size;
    }
}

TEST_F(VideoExportTests, StreamsTheContainerCannotHoldGiveTheSentenceThatNamesTheOtherOne)
{
    // Sound as raw 16-bit samples goes into the .mov source but is expected to be refused for .mp4
    // when the original is kept.
    const QString source = makeTrip("sound.mov", "320x240", "pcm_s16le");
    try {
        exported(source, VideoFileFormat::mp4, VideoResolution::original);
        // Reached only if nothing was thrown; an exception of another type passes the catch and
        // fails the test too.
        FAIL() << "the mp4 was written";
    } catch (const DeviceToolError& error) {
        EXPECT_EQ(error.message(),
                  "This video cannot be written as .mp4 at resolution original. Try .mov, or another resolution.");
    }
}

TEST(VideoExportArgumentsTests, ReadsOnlyLocalFilesAndDropsAllMetadata)
{
    const QStringList arguments = videoExportArguments("/media/source.mov", "/media/output.mp4", VideoFileFormat::mp4,
                                                       VideoResolution::original, VideoProbeReport());
    // ffmpeg applies options to the file that follows them, so the whitelist must stand before -i.
    // The "file:" prefix keeps a path from being read as another protocol.
    EXPECT_EQ(arguments.mid(0, 9), QStringList({"-nostdin", "-hide_banner", "-nostats", "-loglevel", "error",
                                                "-protocol_whitelist", "file", "-i", "file:/media/source.mov"}));
    EXPECT_TRUE(arguments.join(' ').contains("-map_metadata -1 -map_chapters -1"));
    // The output comes last. Its file already exists when the export starts, so -y is needed to
    // write over it.
    EXPECT_EQ(arguments.mid(arguments.size() - 4), QStringList({"-f", "mp4", "-y", "/media/output.mp4"}));
}

} // namespace
} // namespace vosk
