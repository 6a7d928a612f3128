/*
 * Checks how JSON arguments become a PhotoQuery or a one-sentence refusal, and how photo and video
 * records are written as JSON. The query tests go through read() for arguments that must be
 * accepted and refusal() for those that must not. Both call makeStore() each time, so folders made
 * midway through a test count from the next call on. Days are read in Europe/Berlin while the
 * expected moments are UTC, one or two hours behind. The record tests need no library and compare
 * the JSON directly.
 */
#include "Core/DeviceData/Photos/PhotoQueryReader.h"
#include "Core/DeviceData/Photos/PhotoRecord.h"
#include "Core/DeviceData/Photos/VideoRecord.h"
#include "PhotoLibraryFixture.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace vosk;
using duzudevi::Json;
using duzudevi::JSONValue;
using photofixtures::utc;

namespace {

class PhotoQueryReaderTest : public photofixtures::PhotoLibraryTest {
protected:
    PhotoQuery read(const Json& arguments) { return run(readPhotoQuery(arguments, dates, makeStore())); }
    QString refusal(const Json& arguments) { return failureOf(readPhotoQuery(arguments, dates, makeStore())); }

    DeviceDates dates {QTimeZone("Europe/Berlin")};
};

TEST_F(PhotoQueryReaderTest, NeedsALimitOfAtLeastOneGivenAsAWholeNumber)
{
    const QString sentence = QStringLiteral("limit is required: how many to return at most.");
    // A missing, zero, negative, quoted, fractional or null limit, and arguments that are not an
    // object, all give the same sentence.
    for (const Json& arguments : {Json::object(), Json {{"limit", 0}}, Json {{"limit", -1}}, Json {{"limit", "5"}},
                                  Json {{"limit", 2.5}}, Json::array(), Json {{"limit", nullptr}}})
        EXPECT_EQ(refusal(arguments), sentence) << arguments.dump();
    // 5.0 is a floating-point number in JSON but has no fraction, so it counts as 5, while 2.5
    // above is refused.
    EXPECT_EQ(read(Json {{"limit", 5.0}}).limit, 5);
    // Comparing the whole query also pins what limit alone leaves behind: three empty optionals
    // and a false flag.
    EXPECT_EQ(read(Json {{"limit", 7}}), (PhotoQuery {std::nullopt, std::nullopt, std::nullopt, false, 7}));
}

TEST_F(PhotoQueryReaderTest, ReadsADayGivenAloneAsAllOfItUpToTheNextMidnight)
{
    // Midnight before 29 March is still UTC+1, so 23:00 UTC on the 28th. The next midnight is
    // UTC+2, so 22:00 UTC on the 29th.
    const PhotoQuery sameDay = read(Json {{"limit", 1}, {"from", "2026-03-29"}, {"to", "2026-03-29"}});
    EXPECT_EQ(sameDay.from, utc(2026, 3, 28, 23));
    // The clocks go forward that night: the day has 23 hours.
    EXPECT_EQ(sameDay.to, utc(2026, 3, 29, 22));

    // A moment keeps its own offset: 11:00+01:00 is 10:00 UTC. Unlike a day, it is not stretched
    // to midnight.
    const PhotoQuery moments = read(Json {{"limit", 1}, {"from", "2026-01-02T09:00:00Z"}, {"to", "2026-01-02T11:00:00+01:00"}});
    EXPECT_EQ(moments.from, utc(2026, 1, 2, 9));
    EXPECT_EQ(moments.to, utc(2026, 1, 2, 10));
    // Equal moments leave an empty range and are refused, though the same day given twice is fine
    // because its end moves to the next midnight.
    EXPECT_EQ(refusal(Json {{"limit", 1}, {"from", "2026-01-02T10:00:00Z"}, {"to", "2026-01-02T10:00:00Z"}}),
              QStringLiteral("to must be after from."));
}

TEST_F(PhotoQueryReaderTest, FindsTheAlbumByIdBeforeTitleAndNamesTheAlbumsWhenNoneMatches)
{
    EXPECT_EQ(refusal(Json {{"limit", 1}, {"album", "Trip"}}), QStringLiteral("No album is Trip. The albums: none."));
    places.makeFolder(QStringLiteral("Pictures/Trip"));
    places.makeFolder(QStringLiteral("Pictures/Work"));
    const std::vector<AlbumRecord> albums = run(makeStore()->albums());
    ASSERT_EQ(albums.size(), 2u);
    // A title matches whatever its case and the spaces around it.
    EXPECT_EQ(read(Json {{"limit", 1}, {"album", "  tRIP "}}).albumID, albums[0].id);
    EXPECT_EQ(read(Json {{"limit", 1}, {"album", albums[1].id.toStdString()}}).albumID, albums[1].id);
    // A folder named like another album's id: the id wins.
    places.makeFolder(QStringLiteral("Pictures/") + albums[1].id);
    EXPECT_EQ(read(Json {{"limit", 1}, {"album", albums[1].id.toStdString()}}).albumID, albums[1].id);
    // The new folder is listed first, so its id is read afresh at index 0; albums still holds the
    // two earlier records.
    EXPECT_EQ(refusal(Json {{"limit", 1}, {"album", "Home"}}),
              QStringLiteral("No album is Home. The albums: %1 (%2), Trip (%3), Work (%4).")
                  .arg(albums[1].id, run(makeStore()->albums())[0].id, albums[0].id, albums[1].id));
    // A blank album counts as none given, not as an unknown one.
    EXPECT_FALSE(read(Json {{"limit", 1}, {"album", "  "}}).albumID);
}

TEST_F(PhotoQueryReaderTest, TakesOnlyAJsonTrueAsFavouritesOnly)
{
    EXPECT_TRUE(read(Json {{"limit", 1}, {"favorites", true}}).favoritesOnly);
    // Other types are not converted and not refused: they leave the flag false.
    EXPECT_FALSE(read(Json {{"limit", 1}, {"favorites", "true"}}).favoritesOnly);
    EXPECT_FALSE(read(Json {{"limit", 1}, {"favorites", 1}}).favoritesOnly);
}

TEST(PhotoRecordJson, WritesOnlyTheKeysThatHaveValues)
{
    const DeviceDates dates(QTimeZone("America/Los_Angeles"));
    // A false favourite is left out just like an absent date or place.
    const PhotoRecord bare {QStringLiteral("A"), std::nullopt, 10, 20, false, std::nullopt, std::nullopt};
    EXPECT_EQ(JSONValue(bare.json(dates, std::nullopt, false)).jsonString(),
              QStringLiteral(R"({"height":20,"id":"A","width":10})"));
    // 19:30 UTC in July is 12:30 in Los Angeles, at UTC-7. The number and not_shown come from the
    // arguments of json(), not from the record.
    const PhotoRecord full {QStringLiteral("B"), utc(2026, 7, 4, 19, 30), 4, 3, true, 1.5, -2.25};
    EXPECT_EQ(JSONValue(full.json(dates, 3, true)).jsonString(),
              QStringLiteral(R"({"favorite":true,"height":3,"id":"B","latitude":1.5,"longitude":-2.25,"not_shown":true,)"
                             R"("number":3,"taken":"2026-07-04T12:30:00-07:00","width":4})"));
}

TEST(PhotoRecordJson, WritesAVideosDurationToTwoDecimals)
{
    const DeviceDates dates(QTimeZone::utc());
    // 1.125 is exact in binary, so it is a true tie and shows that halves round up to 1.13, not to
    // the even 1.12.
    for (const auto& [duration, written] : {std::pair(3.14159, 3.14), std::pair(1.125, 1.13), std::pair(2.0, 2.0)}) {
        const VideoRecord video {QStringLiteral("V"), utc(2026, 1, 1), 640, 360, duration, false, std::nullopt, std::nullopt};
        const duzudevi::JSONValue::Object object = video.json(dates);
        EXPECT_EQ(object.at(QStringLiteral("duration_seconds")), JSONValue(written)) << duration;
        EXPECT_EQ(object.at(QStringLiteral("taken")), JSONValue(QStringLiteral("2026-01-01T00:00:00Z")));
        EXPECT_FALSE(object.contains(QStringLiteral("favorite")));
    }
}

} // namespace
