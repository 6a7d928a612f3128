/*
 * Checks how a probe report becomes a video's size, duration, place, date and codecs. Most cases
 * feed hand-written JSON to the parser, which makes rare reports easy to cover; the others probe
 * real files, through the task and through the blocking call.
 */
#include "Core/DeviceData/Photos/MediaCommandError.h"
#include "Core/DeviceData/Photos/VideoProbeReport.h"
#include "MediaFixtures.h"

#include "RunTask.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

namespace vosk {
namespace {

// The audio stream stands first on purpose: a reader that took the first stream instead of the
// first video would find no size.
QByteArray report(const QByteArray& stream, const QByteArray& format)
{
    return "{\"streams\":[{\"codec_type\":\"audio\",\"codec_name\":\"aac\"}," + stream + "],\"format\":" + format + "}";
}

// One written report and the facts expected from it.
struct ReportCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    QByteArray stream;
    QByteArray format;
    int width;
    int height;
    double duration;
    // Empty means that no place is expected, which differs from a place at 0.
    std::optional<double> latitude;
    std::optional<double> longitude;
};

class VideoProbeReportCases : public ::testing::TestWithParam<ReportCase> { };

TEST_P(VideoProbeReportCases, ReadsTheShownSizeDurationAndPlace)
{
    const ReportCase& row = GetParam();
    const VideoProbeReport read = VideoProbeReport::fromJson(report(row.stream, row.format));
    EXPECT_EQ(read.facts.width, row.width);
    EXPECT_EQ(read.facts.height, row.height);
    EXPECT_DOUBLE_EQ(read.facts.duration, row.duration);
    // Compared exactly: the text of the report and the number in the table round to the same
    // double.
    EXPECT_EQ(read.facts.latitude, row.latitude);
    EXPECT_EQ(read.facts.longitude, row.longitude);
    EXPECT_EQ(read.audioCodec, "aac");
}

// A quarter turn swaps the sides, so 1920 by 1080 is shown as 1080 by 1920, while a half turn
// keeps them. The altitude after a place is ignored. A latitude of 148 is beyond 90, and then the
// longitude is dropped as well, though 2 would be valid.
INSTANTIATE_TEST_SUITE_P(
    Reports, VideoProbeReportCases,
    ::testing::Values(
        ReportCase{"plain", R"({"codec_type":"video","width":320,"height":240})", R"({"duration":"3.000000"})", 320,
                   240, 3.0, std::nullopt, std::nullopt},
        ReportCase{"quarterTurnInTheDisplayMatrix",
                   R"({"codec_type":"video","width":1920,"height":1080,"side_data_list":[{"rotation":-90}]})",
                   R"({"duration":"1.5"})", 1080, 1920, 1.5, std::nullopt, std::nullopt},
        ReportCase{"quarterTurnInTheOldTag", R"({"codec_type":"video","width":640,"height":480,"tags":{"rotate":"270"}})",
                   R"({"duration":"2"})", 480, 640, 2.0, std::nullopt, std::nullopt},
        ReportCase{"halfTurnKeepsTheSize",
                   R"({"codec_type":"video","width":640,"height":480,"side_data_list":[{"rotation":180}]})",
                   R"({"duration":"2"})", 640, 480, 2.0, std::nullopt, std::nullopt},
        ReportCase{"streamDurationWhenTheContainerHasNone",
                   R"({"codec_type":"video","width":64,"height":48,"duration":"4.25"})", R"({})", 64, 48, 4.25,
                   std::nullopt, std::nullopt},
        ReportCase{"locationWithAltitude", R"({"codec_type":"video","width":64,"height":48})",
                   R"({"duration":"1","tags":{"location":"+48.8577+002.2950+035.000/"}})", 64, 48, 1.0, 48.8577, 2.295},
        ReportCase{"appleLocationKey", R"({"codec_type":"video","width":64,"height":48})",
                   R"({"duration":"1","tags":{"com.apple.quicktime.location.ISO6709":"-33.8688+151.2093/"}})", 64, 48,
                   1.0, -33.8688, 151.2093},
        ReportCase{"locationOutOfRangeIsNone", R"({"codec_type":"video","width":64,"height":48})",
                   R"({"duration":"1","tags":{"location":"+148.0+002.0/"}})", 64, 48, 1.0, std::nullopt, std::nullopt}),
    [](const ::testing::TestParamInfo<ReportCase>& info) { return std::string(info.param.name); });

TEST(VideoProbeReportTests, AReportWithoutAVideoStreamOrNotJsonIsRefused)
{
    // Valid JSON, but with sound only; the next line is not JSON at all. Both end in the same type
    // of error.
    EXPECT_THROW(VideoProbeReport::fromJson(R"({"streams":[{"codec_type":"audio"}],"format":{}})"), MediaCommandError);
    EXPECT_THROW(VideoProbeReport::fromJson("not json"), MediaCommandError);
}

TEST(VideoProbeReportTests, ProbesARealVideoWithItsPlaceAndDate)
{
    QTemporaryDir folder;
    // Only a picture source is given, so the file has no sound and the audio codec is expected to
    // be empty.
    const QString video = photostests::makeVideo(
        folder.filePath("trip.mov"),
        {"-f", "lavfi", "-i", "testsrc=duration=2:size=320x240:rate=25", "-c:v", "libx264", "-pix_fmt", "yuv420p",
         "-metadata", "location=+48.8577+002.2950/", "-metadata", "creation_time=2026-05-01T10:20:30.000000Z"});

    const VideoProbeReport read = testsupport::runTask(VideoProbeReport::ofFile(video, {}));

    EXPECT_EQ(read.facts.width, 320);
    EXPECT_EQ(read.facts.height, 240);
    EXPECT_DOUBLE_EQ(read.facts.duration, 2.0);
    EXPECT_EQ(read.facts.latitude, 48.8577);
    EXPECT_EQ(read.facts.longitude, 2.295);
    // Guards the two uses of the optional date that follow.
    ASSERT_TRUE(read.facts.created);
    EXPECT_EQ(read.facts.created->toDateTime(), QDateTime::fromString("2026-05-01T10:20:30Z", Qt::ISODate));
    EXPECT_EQ(read.videoCodec, "h264");
    EXPECT_EQ(read.audioCodec, "");
    // Both ways of probing must agree on the whole report, not just on the fields checked above.
    EXPECT_EQ(VideoProbeReport::ofFileBlocking(video), read);
}

TEST(VideoProbeReportTests, AFileThatIsNoVideoCannotBeRead)
{
    QTemporaryDir folder;
    QFile fake(folder.filePath("fake.mov"));
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    fake.write("this is text, not a movie");
    // Closing writes out the buffered text, so the probe sees the full file and not an empty one.
    fake.close();

    try {
        testsupport::runTask(VideoProbeReport::ofFile(fake.fileName(), {}));
        FAIL() << "a text file was read as a video";
    } catch (const MediaCommandError& error) {
        // The caller gets this plain sentence whatever the probe itself printed.
        EXPECT_EQ(error.message(), "The video could not be read.");
    }
}

} // namespace
} // namespace vosk
