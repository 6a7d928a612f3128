/*
 * Checks file lookup by extension, lookup of a sole item and listing of subdirectories against
 * real temporary folders. Failures are compared as whole messages. The second folder must stay
 * empty until the "found 0" case has run, and only then gets its subdirectory.
 */
#include "RADurerirEdad/Storage/StorageUtils.h"

#include "Support/MachOBuilder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

using namespace radureriredad;

namespace {

// Gives an empty text when nothing is thrown, so a match with an expected message also proves the
// throw. Exceptions of other types pass through and fail the test.
template<class Work>
QString storageErrorOf(Work work)
{
    try {
        work();
    } catch (const StorageUtilsError& error) {
        return error.message();
    }
    return {};
}

} // namespace

TEST(StorageUtils, FindsFilesByExtensionAndAsTheOnlyItem)
{
    QTemporaryDir folder;
    simtest::writeFile(folder.filePath("a.ipa"), "");
    simtest::writeFile(folder.filePath("b.ipa"), "");
    simtest::writeFile(folder.filePath("c.IPA"), "");
    const auto buckets = StorageUtils::bucketFiles({"ipa", "app"}, folder.path());
    // Two of the three files count: c.IPA is left out because the extension is matched by case.
    EXPECT_EQ(buckets.at("ipa").size(), 2u);
    EXPECT_TRUE(buckets.at("app").empty());
    EXPECT_EQ(storageErrorOf([&] { StorageUtils::findFile("ipa", folder.path()); }),
              "2 files with extension .ipa in file://" + folder.path());
    EXPECT_EQ(storageErrorOf([&] { StorageUtils::findFile("app", folder.path()); }), "0 files with extension .app in file://" + folder.path());

    QTemporaryDir empty;
    EXPECT_EQ(storageErrorOf([&] { StorageUtils::findUniqueFile(empty.path()); }), "Expected one top level file, found 0: []");
    // The entries of this folder are plain files, so listing the first one as a directory fails.
    EXPECT_EQ(storageErrorOf([&] { StorageUtils::filesInSubdirectories(folder.path()); }),
              "Failed to list files in directory file://" + folder.filePath("a.ipa"));
    QDir().mkpath(empty.filePath("one"));
    simtest::writeFile(empty.filePath("one/item"), "");
    EXPECT_EQ(StorageUtils::filesInSubdirectories(empty.path()), QStringList({empty.filePath("one/item")}));
}
