/*
 * Runs the photo store over a small library of files on disk and compares what it lists, finds,
 * saves and refuses. The tests of the fixture start from the files SetUp writes, so their expected
 * counts, dates and orders follow from that one set: five photos and one clip. Tasks of the store
 * go through run for a result or failureOf for the sentence of a refusal. Several tests change
 * files or the folder settings between two calls on a store, so the order of their lines matters.
 */
#include "Core/DeviceData/Photos/PhotoRecord.h"
#include "Core/DeviceData/Photos/SystemPhotosStore.h"
#include "Foundation/UserFacingError.h"
#include "PhotoLibraryFixture.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

using namespace vosk;
using photofixtures::Metadata;
using photofixtures::PhotoLibraryTest;
using photofixtures::utc;

namespace {

// Keeps the order of the assets, so comparing two of these lists checks the order as well as the
// ids.
QStringList idsOf(const std::vector<PhotoAsset>& assets)
{
    QStringList ids;
    for (const PhotoAsset& asset : assets)
        ids.append(asset.id);
    return ids;
}

// Drops the folder, so Trip/paris.jpg becomes paris.jpg and a match says nothing about where the
// file lies.
QStringList namesOf(const std::vector<PhotoAsset>& assets)
{
    QStringList names;
    for (const PhotoAsset& asset : assets)
        names.append(QFileInfo(asset.path).fileName());
    return names;
}

// Hands out a reference into the vector it was given. On the result of a find that is not stored,
// the value must be used or copied within the same statement, as the vector is gone after it. A
// missing name throws, which fails the test at that point.
const PhotoAsset& named(const std::vector<PhotoAsset>& assets, const QString& name)
{
    for (const PhotoAsset& asset : assets) {
        if (QFileInfo(asset.path).fileName() == name)
            return asset;
    }
    throw std::runtime_error("no such asset");
}

// Adding a file here changes the expected lists and counts of nearly all the tests below. The
// photos carry dates in five different years, which makes the newest-first order certain.
class PhotoLibraryScanTest : public PhotoLibraryTest {
protected:
    void SetUp() override
    {
        // The time is 07:08:09 two hours ahead of UTC, so 05:08:09 UTC is expected of it. Only
        // this picture fills the last field, and only this one is expected to be a favourite.
        photofixtures::writeJpeg(pictures + QStringLiteral("/Trip/paris.jpg"), photofixtures::quadrants(400, 300),
                                 Metadata {"2024:05:06 07:08:09", "+02:00", 48.8584, 2.2945, std::nullopt, 5});
        // Stored sideways, shown upright: 300 wide and 400 high.
        photofixtures::writeJpeg(pictures + QStringLiteral("/sideways.jpg"), photofixtures::quadrants(400, 300),
                                 Metadata {"2023:01:02 03:04:05", std::nullopt, std::nullopt, std::nullopt, 6, std::nullopt});
        // Written without metadata, so the modification time set on the next line is the only date
        // the tests can expect of it.
        const QString plain = photofixtures::writeJpeg(pictures + QStringLiteral("/plain.jpg"), photofixtures::quadrants(64, 64));
        photofixtures::setModified(plain, utc(2020, 7, 1, 12));
        photofixtures::writeFile(pictures + QStringLiteral("/phone.heic"),
                                 photofixtures::heicWithExif(photofixtures::quadrants(160, 120),
                                                             Metadata {"2025:03:04 10:00:00", "-05:00", -33.5, 151.25,
                                                                       std::nullopt, std::nullopt}));
        // Has a photo's name but no picture inside. It still counts as one of the five photos,
        // with a size of 0 by 0, and its date puts it last.
        const QString broken = photofixtures::writeFile(pictures + QStringLiteral("/broken.jpg"), "not a picture");
        photofixtures::setModified(broken, utc(2019, 1, 1));
        // This text file and the hidden picture after it must stay out of the results; the counts
        // of five would become six or seven if they got in.
        photofixtures::writeFile(pictures + QStringLiteral("/notes.txt"), "not media");
        photofixtures::writeFile(pictures + QStringLiteral("/.hidden.jpg"), photofixtures::encoded(photofixtures::quadrants(8, 8), "JPEG"));
        // The content is just a word, so the 12.5 seconds and 640 by 360 expected of this clip
        // cannot have been read from its bytes.
        photofixtures::writeFile(videos + QStringLiteral("/clip.mp4"), "video");
        // A folder without files, to show that it is still listed as an album.
        places.makeFolder(QStringLiteral("Pictures/Empty"));
    }
};

TEST_F(PhotoLibraryScanTest, ListsThePhotosNewestFirstWithTheirDatesPlacesSizesAndMarks)
{
    const std::shared_ptr<SystemPhotosStore> store = makeStore();
    const std::vector<PhotoAsset> photos = find(*store, all());
    // In order: 2025, 2024, 2023, 2020, 2019. The parentheses around the list are needed, because
    // the macro would otherwise split its arguments at the commas inside the braces.
    EXPECT_EQ(namesOf(photos), (QStringList {QStringLiteral("phone.heic"), QStringLiteral("paris.jpg"),
                                             QStringLiteral("sideways.jpg"), QStringLiteral("plain.jpg"),
                                             QStringLiteral("broken.jpg")}));

    const PhotoAsset& paris = named(photos, QStringLiteral("paris.jpg"));
    // 07:08:09 less the offset of two hours.
    EXPECT_EQ(paris.created, utc(2024, 5, 6, 5, 8, 9));
    EXPECT_EQ(QSize(paris.width, paris.height), QSize(400, 300));
    EXPECT_TRUE(paris.isFavorite);
    // Stops the test here if a coordinate is absent, since reading an empty optional below would
    // be undefined.
    ASSERT_TRUE(paris.latitude && paris.longitude);
    // EXIF keeps a coordinate as fractions of degrees, minutes and seconds, so it comes back
    // nearly but not exactly equal.
    EXPECT_NEAR(*paris.latitude, 48.8584, 1e-5);
    EXPECT_NEAR(*paris.longitude, 2.2945, 1e-5);

    const PhotoAsset& sideways = named(photos, QStringLiteral("sideways.jpg"));
    // The file holds 400 by 300 pixels and orientation 6, a quarter turn, so the sides change
    // places.
    EXPECT_EQ(QSize(sideways.width, sideways.height), QSize(300, 400));
    EXPECT_FALSE(sideways.isFavorite);
    EXPECT_FALSE(sideways.latitude);

    const PhotoAsset& phone = named(photos, QStringLiteral("phone.heic"));
    // 10:00 at five hours behind UTC is 15:00 UTC.
    EXPECT_EQ(phone.created, utc(2025, 3, 4, 15));
    EXPECT_EQ(QSize(phone.width, phone.height), QSize(160, 120));
    ASSERT_TRUE(phone.latitude && phone.longitude);
    // EXIF stores the hemisphere apart from the number, so a reader that ignored it would give
    // 33.5 here.
    EXPECT_NEAR(*phone.latitude, -33.5, 1e-5);
    EXPECT_NEAR(*phone.longitude, 151.25, 1e-5);

    // Without a date of its own, the file's.
    EXPECT_EQ(named(photos, QStringLiteral("plain.jpg")).created, utc(2020, 7, 1, 12));

    // Videos come only when asked for by type; the list of photos above has no clip.mp4.
    const std::vector<PhotoAsset> clips = find(*store, all(), PhotoMediaType::video);
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0].duration, 12.5);
    EXPECT_EQ(QSize(clips[0].width, clips[0].height), QSize(640, 360));
    const QStringList ids = idsOf(photos);
    // A set drops duplicates, so a size of 5 proves that no two photos share an id.
    EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), 5);
}

// The answer has one entry for each id asked, at the same position, and an empty one where no
// thumbnail can be made. A bad id therefore neither shifts the others nor fails the call.
TEST_F(PhotoLibraryScanTest, GivesThumbnailsUprightInTheOrderAskedButNoneForWhatItCannotRead)
{
    const std::shared_ptr<SystemPhotosStore> store = makeStore();
    const std::vector<PhotoAsset> photos = find(*store, all());
    const PhotoAsset& broken = named(photos, QStringLiteral("broken.jpg"));
    EXPECT_EQ(QSize(broken.width, broken.height), QSize(0, 0));
    // The unreadable, unknown and video ids stand between good ones, and the order differs from
    // the store's own, so a skipped entry or a sorted answer would show.
    const QStringList ids {named(photos, QStringLiteral("sideways.jpg")).id, broken.id, QStringLiteral("no-such-id"),
                           named(photos, QStringLiteral("phone.heic")).id,
                           find(*store, all(), PhotoMediaType::video)[0].id, named(photos, QStringLiteral("plain.jpg")).id};

    const std::vector<std::optional<QImage>> thumbnails = run(store->thumbnails(ids, 100));

    ASSERT_EQ(thumbnails.size(), 6u);
    ASSERT_TRUE(thumbnails[0]);
    // Upright the picture is 300 by 400; the longer side becomes 100 and the other 300 × 100 / 400
    // = 75.
    EXPECT_EQ(thumbnails[0]->size(), QSize(75, 100));
    // A picture turned the wrong way would have the same size, so the colour of a quarter is
    // compared too.
    EXPECT_TRUE(photofixtures::near(photofixtures::quadrantColours(*thumbnails[0])[0], photofixtures::blue));
    EXPECT_FALSE(thumbnails[1]) << "a file that is no picture";
    EXPECT_FALSE(thumbnails[2]) << "an id that names nothing";
    ASSERT_TRUE(thumbnails[3]);
    EXPECT_EQ(thumbnails[3]->size(), QSize(100, 75));
    EXPECT_FALSE(thumbnails[4]) << "a video";
    ASSERT_TRUE(thumbnails[5]) << "never enlarged";
    // Already within 100 on both sides, so it keeps its own size.
    EXPECT_EQ(thumbnails[5]->size(), QSize(64, 64));
    // Asking for the one image throws with a sentence, where the thumbnails only left a gap for
    // the same file.
    EXPECT_EQ(failureOf(store->image(broken.id)), QStringLiteral("The photo could not be read."));
}

TEST_F(PhotoLibraryScanTest, SearchesByDatesFavouritesAlbumAndLimit)
{
    const std::shared_ptr<SystemPhotosStore> store = makeStore();
    PhotoQuery query = all();
    // These limits take in 2023 and 2024, leaving out phone.heic on one side and plain.jpg and
    // broken.jpg on the other.
    query.from = utc(2023, 1, 1);
    query.to = utc(2025, 1, 1);
    EXPECT_EQ(namesOf(find(*store, query)), (QStringList {QStringLiteral("paris.jpg"), QStringLiteral("sideways.jpg")}));
    // "to" is exclusive, "from" inclusive.
    query.from = utc(2024, 5, 6, 5, 8, 9);
    // Both limits now fall exactly on a photo's time: paris.jpg at the start is kept, phone.heic
    // at the end is left out.
    query.to = utc(2025, 3, 4, 15);
    EXPECT_EQ(namesOf(find(*store, query)), QStringList {QStringLiteral("paris.jpg")});

    // Starting from a fresh query drops the dates set above, which would otherwise still narrow
    // this search.
    query = all();
    query.favoritesOnly = true;
    EXPECT_EQ(namesOf(find(*store, query)), QStringList {QStringLiteral("paris.jpg")});

    query = all();
    query.limit = 2;
    // The limit keeps the two newest, so it has to apply after the sorting.
    EXPECT_EQ(namesOf(find(*store, query)), (QStringList {QStringLiteral("phone.heic"), QStringLiteral("paris.jpg")}));

    const std::vector<AlbumRecord> albums = run(store->albums());
    ASSERT_FALSE(albums.empty());
    query = all();
    query.albumID = albums.front().id;
    EXPECT_EQ(albums.front().title, QStringLiteral("Empty"));
    // An album that exists but is empty gives nothing, unlike the unknown id at the end, which
    // gives all five.
    EXPECT_TRUE(find(*store, query).empty());
    query.albumID = albums.at(1).id;
    EXPECT_EQ(namesOf(find(*store, query)), QStringList {QStringLiteral("paris.jpg")});
    // An id that names no album searches the whole library.
    query.albumID = QStringLiteral("album-gone");
    EXPECT_EQ(find(*store, query).size(), 5u);
}

// Folders come first and are listed even at a count of zero. The favourites and videos albums
// follow and disappear when nothing is left in them.
TEST_F(PhotoLibraryScanTest, ListsTheFoldersAsAlbumsAndItsOwnAlbumsOnlyWhenTheyHoldSomething)
{
    const std::shared_ptr<SystemPhotosStore> store = makeStore();
    std::vector<AlbumRecord> albums = run(store->albums());
    // Two folders and two albums of the store's own. The photos lying directly in the pictures
    // folder add no album.
    ASSERT_EQ(albums.size(), 4u);
    EXPECT_EQ(albums[0].title, QStringLiteral("Empty"));
    EXPECT_EQ((std::pair(albums[0].count, albums[0].videoCount)), std::pair(0, 0));
    EXPECT_FALSE(albums[0].isSmart);
    EXPECT_EQ(albums[1].title, QStringLiteral("Trip"));
    EXPECT_EQ(albums[1].count, 1);
    // The two numbers are the photos and the videos: one favourite photo here, one clip and no
    // photo in the next.
    EXPECT_EQ(albums[2], (AlbumRecord {QStringLiteral("favorites"), QStringLiteral("Favorites"), 1, 0, true}));
    EXPECT_EQ(albums[3], (AlbumRecord {QStringLiteral("videos"), QStringLiteral("Videos"), 0, 1, true}));

    // Takes away the only favourite and the only video. The same store is asked again, so it must
    // notice the change on disk by itself.
    QFile::remove(pictures + QStringLiteral("/Trip/paris.jpg"));
    QFile::remove(videos + QStringLiteral("/clip.mp4"));
    albums = run(store->albums());
    ASSERT_EQ(albums.size(), 2u);
    EXPECT_EQ(albums[1].title, QStringLiteral("Trip"));
    EXPECT_EQ(albums[1].count, 0);
}

// An id of the other kind is told apart from one that names nothing, and each refusal points to
// the tool that would help. The sentences are compared whole, so a change of wording in the store
// has to be made here as well.
TEST_F(PhotoLibraryScanTest, AnswersLookupsWithTheWrongKindAndNotFoundSentences)
{
    const std::shared_ptr<SystemPhotosStore> store = makeStore();
    const std::vector<PhotoAsset> photos = find(*store, all());
    const PhotoAsset& paris = named(photos, QStringLiteral("paris.jpg"));
    const QString clip = find(*store, all(), PhotoMediaType::video)[0].id;

    EXPECT_EQ(failureOf(store->image(clip)),
              clip + QStringLiteral(" is a video's id: see its frames with video_frames, or copy it with copy_video_to_project."));
    EXPECT_EQ(failureOf(store->asset(paris.id, PhotoMediaType::video)),
              paris.id + QStringLiteral(" is a photo's id: look at it with get, or copy it with copy_to_project."));
    EXPECT_EQ(failureOf(store->asset(QStringLiteral("ABC"), PhotoMediaType::video)),
              QStringLiteral("No video has the id ABC. Find it again with find_videos."));
    // Switched after the store was made, so the setting has to be looked up when the sentence is
    // written.
    folders.limited = true;
    EXPECT_EQ(failureOf(store->image(QStringLiteral("ABC"))),
              QStringLiteral("No photo has the id ABC, among the photos and videos the user shared with Tarnwick. Find it "
                             "again with find."));

    const PhotoImage image = run(store->image(paris.id));
    // The image is the file's content byte for byte, not a picture encoded again.
    EXPECT_EQ(image.data, places.readFile(QStringLiteral("Pictures/Trip/paris.jpg")));
    EXPECT_EQ(image.record, PhotoRecord::fromAsset(paris));
    EXPECT_EQ(run(store->asset(clip, PhotoMediaType::video)).duration, 12.5);
    EXPECT_EQ(run(store->playable(run(store->asset(clip, PhotoMediaType::video)))), videos + QStringLiteral("/clip.mp4"));

    // Five ids give three records: the video and the unknown id are left out without an error,
    // while the order asked and the repeated id are kept.
    const std::vector<PhotoRecord> records
        = run(store->photos({paris.id, clip, QStringLiteral("gone"), photos[0].id, paris.id}));
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].id, paris.id);
    EXPECT_EQ(records[1].id, photos[0].id);
    EXPECT_EQ(records[2].id, paris.id);
}

// Several stores are made over the same files to stand for separate runs. What one learned must
// reach the next, or the ids would differ and the rewritten date would show too early.
TEST_F(PhotoLibraryScanTest, KeepsIdsAcrossRunsAndReadsAgainOnlyWhatChanged)
{
    const QString paris = pictures + QStringLiteral("/Trip/paris.jpg");
    const std::shared_ptr<SystemPhotosStore> first = makeStore();
    const QString parisID = named(find(*first, all()), QStringLiteral("paris.jpg")).id;
    const QStringList firstIDs = idsOf(find(*first, all()));

    // The same size and modification time: the file is taken as unchanged and
    // not read again, though its date was rewritten in place.
    const duzudevi::Date modified = duzudevi::Date::fromDateTime(QFileInfo(paris).lastModified());
    QByteArray bytes = places.readFile(QStringLiteral("Pictures/Trip/paris.jpg"));
    // Exactly one match makes sure the replacement changes the capture date and nothing else. Both
    // dates have ten characters, so the file size stays the same.
    ASSERT_EQ(bytes.count("2024:05:06"), 1);
    bytes.replace("2024:05:06", "2021:05:06");
    photofixtures::writeFile(paris, bytes);
    // Writing the file moved its modification time, so this has to come after the write.
    photofixtures::setModified(paris, modified);

    const std::shared_ptr<SystemPhotosStore> second = makeStore();
    EXPECT_EQ(idsOf(find(*second, all())), firstIDs);
    // Still the old year, although the file now says 2021: proof that the bytes were not read
    // again.
    EXPECT_EQ(named(find(*second, all()), QStringLiteral("paris.jpg")).created, utc(2024, 5, 6, 5, 8, 9));

    // Once its modification time moves, it is read again and keeps its id.
    photofixtures::setModified(paris, utc(2026, 1, 1));
    // A copy, not a reference, because the vector that find returned ends with this statement.
    const PhotoAsset reread = named(find(*second, all()), QStringLiteral("paris.jpg"));
    EXPECT_EQ(reread.id, parisID);
    EXPECT_EQ(reread.created, utc(2021, 5, 6, 5, 8, 9));

    // A new file gets a new id; a removed one leaves.
    QFile::remove(pictures + QStringLiteral("/plain.jpg"));
    photofixtures::writeJpeg(pictures + QStringLiteral("/new.jpg"), photofixtures::quadrants(20, 20));
    const std::vector<PhotoAsset> now = find(*makeStore(), all());
    // One file left and one came, so the count alone proves nothing; the loop tells the new file
    // from the four old ones.
    EXPECT_EQ(now.size(), 5u);
    for (const PhotoAsset& asset : now) {
        if (QFileInfo(asset.path).fileName() != u"new.jpg")
            EXPECT_TRUE(firstIDs.contains(asset.id)) << asset.path.toStdString();
        else
            EXPECT_FALSE(firstIDs.contains(asset.id));
    }
}

TEST_F(PhotoLibraryScanTest, ReadsNothingThroughLinksOrOutsideTheFolders)
{
    const QString outside = places.makeFolder(QStringLiteral("outside"));
    photofixtures::writeJpeg(outside + QStringLiteral("/secret.jpg"), photofixtures::quadrants(10, 10));
    // One link to a file and one to a folder, both inside the pictures folder and both leading out
    // of it.
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/secret.jpg"), pictures + QStringLiteral("/linked.jpg")));
    ASSERT_TRUE(QFile::link(outside, pictures + QStringLiteral("/Linked folder")));
    const std::shared_ptr<SystemPhotosStore> store = makeStore();
    const std::vector<PhotoAsset> photos = find(*store, all());
    EXPECT_EQ(photos.size(), 5u);
    // The slash at the end matters: without it a neighbouring folder whose name merely begins the
    // same would pass.
    for (const PhotoAsset& asset : photos)
        EXPECT_TRUE(asset.path.startsWith(pictures + u'/')) << asset.path.toStdString();
    for (const AlbumRecord& album : run(store->albums()))
        EXPECT_NE(album.title, QStringLiteral("Linked folder"));

    // A file swapped for a link after the scan is not read through it.
    const PhotoAsset& plain = named(photos, QStringLiteral("plain.jpg"));
    // The id was given out while this was a real file, and the link takes the same path, so the
    // check has to happen again at reading time.
    QFile::remove(plain.path);
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/secret.jpg"), plain.path));
    const QStringList linked {plain.id};
    EXPECT_FALSE(run(store->thumbnails(linked, 50)).front());

    // A folder the person no longer allows is not searched.
    folders.folders = QStringList {videos};
    EXPECT_TRUE(find(*store, all()).empty());
}

// The permission is looked up at each save: one store first refuses and then, after the switch,
// accepts.
TEST_F(PhotoLibraryScanTest, SavesACopyIntoItsOwnFolderOnlyWhenAllowed)
{
    const QString picture = places.writeFile(QStringLiteral("project/drawing.png"),
                                             photofixtures::encoded(photofixtures::quadrants(30, 20), "PNG"));
    folders.mayAdd = false;
    const std::shared_ptr<SystemPhotosStore> store = makeStore();
    EXPECT_EQ(failureOf(store->save(picture)),
              QStringLiteral("Tarnwick is not allowed to add to the photo library. The user can allow it in Tarnwick's "
                             "Settings → Photos."));
    // A refused save must not leave even an empty folder behind.
    EXPECT_FALSE(QFileInfo::exists(pictures + QStringLiteral("/Tarnwick")));

    folders.mayAdd = true;
    const QString firstID = run(store->save(picture));
    // Saving the same file twice makes a second copy with its own id and a number in its name; the
    // first is not overwritten.
    const QString secondID = run(store->save(picture));
    EXPECT_NE(firstID, secondID);
    // The listing is sorted by name, and a space sorts before a dot, so the second copy comes
    // first.
    EXPECT_EQ(QDir(pictures + QStringLiteral("/Tarnwick")).entryList(QDir::Files),
              (QStringList {QStringLiteral("drawing 2.png"), QStringLiteral("drawing.png")}));
    // The id works at once, with no search in between.
    const std::vector<PhotoRecord> saved = run(store->photos({firstID}));
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(QSize(saved[0].width, saved[0].height), QSize(30, 20));
    EXPECT_EQ(places.readFile(QStringLiteral("Pictures/Tarnwick/drawing.png")), places.readFile(QStringLiteral("project/drawing.png")));
}

} // namespace
