/*
 * Runs the Photos tools end to end: JSON arguments go in through call() or callIn(), and the
 * message and attachments that come back are checked against real files in temporary folders.
 * Tests first add files with chosen change times, which give the photos their dates and so their
 * newest-first order. They then fetch the ids with ids(), as these are not known beforehand, and
 * call the tool under test. withoutNow() checks and removes the members that depend on the clock,
 * so the rest can be compared whole.
 */
#include "PhotosToolsFixture.h"

#include <QBuffer>
#include <QImageReader>

namespace vosk {
namespace {

using duzudevi::Json;

class PhotosIntegrationTests : public photostests::PhotosToolsFixture { };

// One call and the exact sentence it must be refused with.
struct RefusalCase {
    const char* tool;
    Json arguments;
    const char* sentence;
};

const char* const giveIds =
    "Give ids, or limit (how many photos to show at most) with from, to, album and favorites as find takes them.";
const char* const limitRequired = "limit is required: how many to return at most.";

TEST_F(PhotosIntegrationTests, EachArgumentErrorIsItsOwnSentence)
{
    // The rows also fix the order of the checks. No photo has the id p, yet copy_to_project
    // complains about the path's ending, max_size and the place of the path first; only a row with
    // all of these in order reaches the lookup. They show what is let through as well: a.JPG
    // passes in capitals, max_size may be the string "300", resolution may be 1080P, and a bare 1
    // counts as a list of one timestamp. List items of the wrong type are dropped, so ids of a
    // blank and a 3 count as no ids.
    const std::vector<RefusalCase> cases{
        {"delete_all", Json::object(), "Photos has no tool delete_all."},
        {"find", Json::array({1, 2}), limitRequired},
        {"find", {{"limit", "5"}}, limitRequired},
        {"find_videos", {{"limit", 0}}, limitRequired},
        {"find", {{"limit", 3}, {"from", "2026-05-02"}, {"to", "2026-05-01"}}, "to must be after from."},
        {"find", {{"limit", 3}, {"album", "Holidays"}}, "No album is Holidays. The albums: none."},
        {"get", Json::object(), "id is required."},
        {"get", {{"id", "   "}}, "id is required."},
        {"get", {{"id", "nothing"}}, "No photo has the id nothing. Find it again with find."},
        {"thumbnail_grid", Json::object(), giveIds},
        {"thumbnail_grid", {{"ids", Json::array({" ", 3})}, {"limit", "3"}}, giveIds},
        {"thumbnail_grid", {{"ids", Json::array()}, {"limit", 0}}, limitRequired},
        {"video_frames", {{"timestamps", 1}}, "id is required."},
        {"video_frames", {{"id", "v"}}, "timestamps is required: 1 to 6 times, in seconds from the video's start."},
        {"video_frames", {{"id", "v"}, {"timestamps", "3"}},
         "timestamps is required: 1 to 6 times, in seconds from the video's start."},
        {"video_frames", {{"id", "v"}, {"timestamps", Json::array({"a", true})}},
         "timestamps is required: 1 to 6 times, in seconds from the video's start."},
        // Refused before the video is looked up: "v" names nothing.
        {"video_frames", {{"id", "v"}, {"timestamps", Json::array({1, 2, 3, 4, 5, 6, 7})}},
         "At most 6 timestamps a call; ask for the others in another call."},
        {"video_frames", {{"id", "v"}, {"timestamps", 1}}, "No video has the id v. Find it again with find_videos."},
        {"copy_to_project", {{"path", "a.jpg"}}, "id is required."},
        {"copy_to_project", {{"id", "p"}}, "path is required."},
        {"copy_to_project", {{"id", "p"}, {"path", "picture.gif"}},
         "picture.gif does not end in .jpg, .jpeg, .png or .heic, which picks the file's format."},
        {"copy_to_project", {{"id", "p"}, {"path", "a.jpg"}, {"max_size", 0}}, "max_size is a length in pixels, above 0."},
        {"copy_to_project", {{"id", "p"}, {"path", "../outside.jpg"}},
         "../outside.jpg is not a file in this chat's project. Paths are relative to the project root."},
        {"copy_to_project", {{"id", "p"}, {"path", "/scratchpad/a.jpg"}},
         "/scratchpad/a.jpg is not a file in this chat's project. Paths are relative to the project root."},
        {"copy_to_project", {{"id", "p"}, {"path", "a.JPG"}, {"max_size", "300"}},
         "No photo has the id p. Find it again with find."},
        {"copy_video_to_project", {{"id", "v"}, {"path", " clip.avi "}},
         "clip.avi does not end in .mov or .mp4, which picks the file's format."},
        {"copy_video_to_project", {{"id", "v"}, {"path", "clip.mp4"}, {"resolution", "4k"}},
         "resolution is one of original, 2160p, 1080p, 720p, 540p, 480p."},
        {"copy_video_to_project", {{"id", "v"}, {"path", "clip.MOV"}, {"resolution", "1080P"}},
         "No video has the id v. Find it again with find_videos."},
        {"save", Json::object(), "path is required."},
        {"save", {{"path", "missing.png"}},
         "missing.png is not a file in this chat's project. Paths are relative to the project root."},
        {"save", {{"path", "/scratchpad/kept.png"}},
         "/scratchpad/kept.png is not a file in this chat's project. Paths are relative to the project root."},
        {"save", {{"path", "."}}, ". is not a picture Photos can save."},
        {"save", {{"path", "notes.txt"}}, "notes.txt is not a picture Photos can save."},
    };
    // A real picture in the scratchpad, so save refuses it for its place and not because it is
    // missing.
    QFile scratch(scratchpad + "/kept.png");
    ASSERT_TRUE(scratch.open(QIODevice::WriteOnly));
    QImage(4, 4, QImage::Format_RGB32).save(&scratch, "PNG");
    // The file object lives until the test ends, so without closing it here the tools could meet
    // data not yet written out.
    scratch.close();
    // This one does lie in the project, so it passes the path check and is refused for its
    // content.
    QFile notes(project + "/notes.txt");
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("not a picture");
    notes.close();

    for (const RefusalCase& row : cases) {
        const PackToolOutcome outcome = call(row.tool, row.arguments);
        EXPECT_FALSE(outcome.success) << row.tool << " " << row.arguments.dump();
        EXPECT_EQ(outcome.message, row.sentence) << row.tool << " " << row.arguments.dump();
        // A refused call must hand over no picture and report no changed file.
        EXPECT_TRUE(outcome.attachments.empty() && !outcome.affectedFilePath);
    }
}

TEST_F(PhotosIntegrationTests, WithoutAProjectTheCopiesAndSaveAskForOneAfterIdAndPath)
{
    // A default scope has no project.
    const duzudevi::AgentScope noProject;
    const QString needsProject = duzudevi::AgentScope::projectRequiredMessage;
    EXPECT_EQ(callIn("copy_to_project", {{"path", "a.jpg"}}, noProject).message, "id is required.");
    // The project is asked for before the ending is checked: a.gif gets the project sentence here,
    // though with a project it would be refused for its format.
    EXPECT_EQ(callIn("copy_to_project", {{"id", "p"}, {"path", "a.gif"}}, noProject).message, needsProject);
    EXPECT_EQ(callIn("copy_video_to_project", {{"id", "v"}}, noProject).message, "path is required.");
    EXPECT_EQ(callIn("copy_video_to_project", {{"id", "v"}, {"path", "a.avi"}}, noProject).message, needsProject);
    EXPECT_EQ(callIn("save", {{"path", "a.png"}}, noProject).message, needsProject);
}

TEST_F(PhotosIntegrationTests, FindGivesPhotosNewestFirstInTheZoneAndSaysWhenTheLibraryIsLimited)
{
    // Added neither in order of date nor of name, so the order found can only come from the dates.
    addJpeg("old.jpg", {40, 30}, photostests::berlin("2026-01-02T10:00:00+01:00"));
    addJpeg("new.jpg", {30, 40}, photostests::berlin("2026-07-03T09:30:00+02:00"));
    // 00:15 in Berlin is 22:15 UTC on 29 March, so the search for 30 March below finds it only if
    // days are counted in the library's zone.
    addJpeg("middle.jpg", {50, 50}, photostests::berlin("2026-03-30T00:15:00+02:00"));
    const QStringList found = ids("find", "photos");
    ASSERT_EQ(found.size(), 3);

    // The limit cuts off the oldest. Both sides are parsed JSON, so the order of the keys does not
    // matter.
    const Json two = withoutNow(answer("find", {{"limit", 2}}));
    EXPECT_EQ(two, Json::parse(R"({"photos":[{"id":")" + found[0].toStdString()
                               + R"(","taken":"2026-07-03T09:30:00+02:00","width":30,"height":40},{"id":")"
                               + found[1].toStdString() + R"(","taken":"2026-03-30T00:15:00+02:00","width":50,)"
                               + R"("height":50}]})"));
    // A day given alone as "to" covers all of it.
    const Json march = withoutNow(answer("find", {{"limit", 5}, {"from", "2026-03-30"}, {"to", "2026-03-30"}}));
    ASSERT_EQ(march["photos"].size(), 1u);
    EXPECT_EQ(march["photos"][0]["id"], found[1].toStdString());
    EXPECT_EQ(withoutNow(answer("find_videos", {{"limit", 5}})), Json::parse(R"({"videos":[]})"));

    // The store was made in SetUp, but its folders callback reads this member when called, so the
    // change still reaches it.
    limited = true;
    EXPECT_EQ(answer("find", {{"limit", 1}})["limited"], true);
    EXPECT_EQ(answer("find_videos", {{"limit", 1}})["limited"], true);
    // The album list does not carry the flag even while the library is limited.
    EXPECT_FALSE(answer("list_albums", Json::object()).contains("limited"));
}

// Takes the size from the header without decoding the pixels. The reader opens the buffer itself,
// and data that is no JPEG gives an invalid size, which fails the comparison.
QSize pictureSize(const QByteArray& jpeg)
{
    QBuffer buffer;
    buffer.setData(jpeg);
    QImageReader reader(&buffer, "JPEG");
    return reader.size();
}

TEST_F(PhotosIntegrationTests, TwentySixPhotosGiveTwoNumberedGrids)
{
    // A grid holds 25, so 26 is the smallest count that needs a second one. Each photo is a minute
    // newer than the last: index 25, taken at 00:25, becomes number 1, and index 0 is alone on the
    // second grid.
    for (int index = 0; index < 26; ++index) {
        addJpeg(QStringLiteral("grid/%1.jpg").arg(index, 2, 10, QLatin1Char('0')), {20, 20},
                photostests::berlin("2026-01-01T00:00:00+01:00").addSecs(60 * index));
    }
    const PackToolOutcome outcome = call("thumbnail_grid", {{"limit", 30}});
    ASSERT_TRUE(outcome.success) << outcome.message.toStdString();
    ASSERT_EQ(outcome.attachments.size(), 2u);
    // Captions count on across the grids, and a grid with a single photo is captioned in the
    // singular.
    EXPECT_EQ(outcome.attachments[0].caption, QString("Photos 1\u201325"));
    EXPECT_EQ(outcome.attachments[1].caption, QString("Photo 26"));
    // Five square cells of 211 with four gaps of 4 make 1071; a photo alone fills one cell of
    // 1072.
    EXPECT_EQ(pictureSize(outcome.attachments[0].data), QSize(1071, 1071));
    EXPECT_EQ(pictureSize(outcome.attachments[1].data), QSize(1072, 1072));

    const Json photos = Json::parse(outcome.message.toStdString())["photos"];
    ASSERT_EQ(photos.size(), 26u);
    for (int index = 0; index < 26; ++index) {
        // The numbers in the answer run on over both grids, so they match the captions.
        EXPECT_EQ(photos[size_t(index)]["number"], index + 1);
        EXPECT_FALSE(photos[size_t(index)].contains("not_shown"));
    }
    EXPECT_EQ(photos[0]["taken"], "2026-01-01T00:25:00+01:00");
}

TEST_F(PhotosIntegrationTests, TheGridShowsTheIdsGivenOnceEachAndListsWhatIsMissing)
{
    addJpeg("first.jpg", {40, 30}, photostests::berlin("2026-01-01T10:00:00+01:00"));
    addJpeg("second.jpg", {40, 30}, photostests::berlin("2026-01-02T10:00:00+01:00"));
    const QString broken = pictures + "/broken.jpg";
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a jpeg at all");
    file.close();
    // The latest date of the three puts the unreadable file at photoIds[0], with second.jpg at 1
    // and first.jpg at 2.
    setChanged(broken, photostests::berlin("2026-01-03T10:00:00+01:00"));
    addVideo("clip.mov");
    const QStringList photoIds = ids("find", "photos");
    // The unreadable file is still listed by find, so there are three photos.
    ASSERT_EQ(photoIds.size(), 3);
    // value(0) gives an empty string when there is no video, where an index would be out of range.
    const QString video = ids("find_videos", "videos").value(0);

    // The oldest photo, an unknown id, the broken file, the oldest again and a video. The repeat
    // is dropped, the unknown id and the video go to missing in the order given, and two photos
    // remain.
    const Json request = Json::array({photoIds[2].toStdString(), "gone", photoIds[0].toStdString(),
                                      photoIds[2].toStdString(), video.toStdString()});
    // The limit of 1 has no effect once ids are given: two photos are shown.
    const PackToolOutcome outcome = call("thumbnail_grid", {{"ids", request}, {"limit", 1}});
    ASSERT_TRUE(outcome.success) << outcome.message.toStdString();
    const Json shown = withoutNow(Json::parse(outcome.message.toStdString()));

    EXPECT_EQ(shown["missing"], Json::array({"gone", video.toStdString()}));
    ASSERT_EQ(shown["photos"].size(), 2u);
    EXPECT_EQ(shown["photos"][0]["id"], photoIds[2].toStdString());
    EXPECT_EQ(shown["photos"][0]["number"], 1);
    EXPECT_EQ(shown["photos"][1]["id"], photoIds[0].toStdString());
    EXPECT_EQ(shown["photos"][1]["number"], 2);
    // The broken file (the newest) keeps its number with an empty cell.
    EXPECT_EQ(shown["photos"][1]["not_shown"], true);
    EXPECT_FALSE(shown["photos"][0].contains("not_shown"));
    ASSERT_EQ(outcome.attachments.size(), 1u);
    EXPECT_EQ(outcome.attachments[0].caption, QString("Photos 1\u20132"));
    // One row of two cells: 534 high, and twice 534 plus a gap of 4 wide.
    EXPECT_EQ(pictureSize(outcome.attachments[0].data), QSize(1072, 534));
}

TEST_F(PhotosIntegrationTests, GetHandsOverThePhotoFileAsItIs)
{
    const QString path = addJpeg("look.jpg", {64, 32}, photostests::berlin("2026-02-03T04:05:06+01:00"));
    const QString id = ids("find", "photos").value(0);
    const PackToolOutcome outcome = call("get", {{"id", id.toStdString()}});
    ASSERT_TRUE(outcome.success) << outcome.message.toStdString();
    // Compared as text, so this also shows that get adds no "now" or "time_zone".
    EXPECT_EQ(outcome.message, R"({"photo":{"height":32,"id":")" + id + R"(","taken":"2026-02-03T04:05:06+01:00","width":64}})");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ASSERT_EQ(outcome.attachments.size(), 1u);
    // The same bytes as on disk, so the file was not encoded again.
    EXPECT_EQ(outcome.attachments[0].data, file.readAll());
    EXPECT_FALSE(outcome.attachments[0].caption);
}

TEST_F(PhotosIntegrationTests, AlbumsAreTheLibrarysAndFindSearchesOne)
{
    // A subfolder of the library becomes an album. loose.jpg lies outside it, so the search by
    // album has something to leave out.
    addJpeg("Trips/forum.jpg", {10, 10}, photostests::berlin("2026-04-01T12:00:00+02:00"));
    addJpeg("loose.jpg", {10, 10}, photostests::berlin("2026-04-02T12:00:00+02:00"));
    const Json albums = answer("list_albums", Json::object());
    ASSERT_TRUE(albums.contains("albums")) << albums.dump();
    // "albums" is the only member, so withoutNow() would fail on this answer.
    EXPECT_EQ(albums.size(), 1u);
    Json trips;
    // The library may list other albums too, so the one wanted is picked by its title.
    for (const Json& album : albums["albums"]) {
        EXPECT_TRUE(album.contains("id") && album.contains("title") && album.contains("photos") && album.contains("videos"));
        if (album["title"] == "Trips")
            trips = album;
    }
    // trips stays null if no title matched, and the checks below need an object.
    ASSERT_TRUE(trips.is_object()) << albums.dump();
    EXPECT_EQ(trips["photos"], 1);
    EXPECT_FALSE(trips.contains("smart"));

    const Json inTrips = withoutNow(answer("find", {{"limit", 5}, {"album", "trips"}}));
    ASSERT_EQ(inTrips["photos"].size(), 1u);
    EXPECT_EQ(inTrips["photos"][0]["taken"], "2026-04-01T12:00:00+02:00");
}

} // namespace
} // namespace vosk
