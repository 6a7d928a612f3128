/*
 * Covers how many pictures concurrentDecodes() lets run at once, and that read() returns results
 * in the order of the photos asked for. The second test writes real JPEGs to a temporary folder,
 * adds an empty entry and a file from elsewhere, and checks each result by its index.
 */
#include "Core/DeviceData/Photos/PhotoThumbnails.h"

#include "Core/DeviceData/Photos/PhotoLibraryFiles.h"
#include "PhotoFixtures.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

using namespace vosk;

namespace {

struct DecodesCase {
    const char* name;
    size_t count;
    qint64 largestPixels;
    unsigned processors;
    unsigned expected;
};

constexpr qint64 twelveMegapixels = 4032 * 3024;

} // namespace

TEST(PhotoThumbnails, DecodesAsManyAtOnceAsTheProcessorsAndTheMemoryBudgetAllow)
{
    // The result never exceeds the photos or the processors, and large pictures lower it further:
    // at 64 megapixels 15 processors give 3. A size of 0 sets no memory bound, and the result
    // stays at least 1, even for no photo or one over the budget.
    const std::vector<DecodesCase> cases {
        {"a grid of camera photos on a few processors", 25, twelveMegapixels, 4, 4},
        {"a grid of camera photos on many processors", 25, twelveMegapixels, 64, 16},
        {"fewer photos than processors", 3, twelveMegapixels, 15, 3},
        {"64-megapixel photos", 25, 64'000'000, 15, 3},
        {"a photo larger than the budget", 25, 400'000'000, 15, 1},
        {"sizes not known", 25, 0, 8, 8},
        {"no photo", 0, 0, 8, 1},
    };
    for (const DecodesCase& testCase : cases) {
        EXPECT_EQ(PhotoThumbnails::concurrentDecodes(testCase.count, testCase.largestPixels, testCase.processors),
                  testCase.expected)
            << testCase.name;
    }
}

// Decoded at once, each picture still lands in its own photo's place.
TEST(PhotoThumbnails, GivesEachPhotoItsOwnPictureInOrder)
{
    const testsupport::TemporaryFolder places;
    const QString folder = places.makeFolder(QStringLiteral("Pictures"));
    std::vector<std::optional<PhotoAsset>> photos;
    for (int number = 0; number < 12; ++number) {
        PhotoAsset photo;
        // Widths run from 40 to 128 in steps of 8, so a picture in the wrong place shows by its
        // width.
        photo.width = 40 + number * 8;
        photo.height = 30;
        photo.path = folder + QStringLiteral("/photo-%1.jpg").arg(number);
        photofixtures::writeJpeg(photo.path, photofixtures::quadrants(photo.width, photo.height));
        // The file of number 5 is on disk all the same; only its entry is empty.
        photos.push_back(number == 5 ? std::nullopt : std::optional<PhotoAsset>(photo));
    }
    PhotoAsset outside;
    // A valid JPEG, so it can only be left out for where it lies.
    outside.path = places.writeFile(QStringLiteral("outside.jpg"), photofixtures::encoded(photofixtures::quadrants(8, 8), "JPEG"));
    photos.push_back(outside);

    // The pictures are small enough to come back at their own size, which the width check relies
    // on.
    const std::vector<std::optional<QImage>> pictures
        = PhotoThumbnails::read(photos, PhotoLibraryFiles::realFolders({folder}), 1000);

    ASSERT_EQ(pictures.size(), photos.size());
    for (size_t index = 0; index < 12; ++index) {
        if (index == 5) {
            EXPECT_FALSE(pictures[index]) << "a photo left out";
            continue;
        }
        ASSERT_TRUE(pictures[index]) << index;
        EXPECT_EQ(pictures[index]->size(), QSize(photos[index]->width, 30)) << index;
    }
    EXPECT_FALSE(pictures.back()) << "a file outside the folders is not read";
}
