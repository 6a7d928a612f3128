/*
 * Checks that an app icon is written into an icon set found inside a repository, and that nothing
 * is written through a link or outside that repository. It works on real files in a temporary
 * folder.
 */
#include "Core/Roadmap/AppIconInstall.h"

#include "TemporaryFolder.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace vosk::AppIconInstall {
namespace {

// The app "Shop" in its repository, with an icon set in its catalog, and a file outside the repository.
class AppIconInstallTest : public ::testing::Test {
protected:
    AppIconInstallTest()
    {
        repository = folder.makeFolder("Shop");
        set = folder.makeFolder("Shop/Shop/Assets.xcassets/AppIcon.appiconset");
        folder.writeFile("theirs.json", "theirs");
    }

    testsupport::TemporaryFolder folder;
    QString repository;
    QString set;
};

TEST_F(AppIconInstallTest, TheImageAndItsContentsAreWrittenIntoTheSet)
{
    EXPECT_EQ(findAppIconSet(repository + "/Shop"), set);
    ASSERT_TRUE(installAppIcon(repository, set, "png"));
    EXPECT_EQ(folder.readFile("Shop/Shop/Assets.xcassets/AppIcon.appiconset/" + imageName), "png");
    EXPECT_TRUE(folder.readFile("Shop/Shop/Assets.xcassets/AppIcon.appiconset/Contents.json").contains(imageName.toUtf8()));
}

TEST_F(AppIconInstallTest, ALinkInTheSetOrASetOutsideTheRepositoryIsNotWritten)
{
    // The link leads to a file outside the repository, so writing through it would change that
    // file. The file must keep its text and the link must stay a link.
    ASSERT_TRUE(QFile::link(folder.filePath("theirs.json"), set + "/Contents.json"));
    EXPECT_FALSE(installAppIcon(repository, set, "png"));
    EXPECT_EQ(folder.readFile("theirs.json"), "theirs");
    EXPECT_TRUE(QFileInfo(set + "/Contents.json").isSymLink());

    const QString elsewhere = folder.makeFolder("Elsewhere/AppIcon.appiconset");
    // The folder has a valid set name, so only its place outside the repository can be the reason
    // for the refusal.
    EXPECT_FALSE(installAppIcon(repository, elsewhere, "png"));
    EXPECT_FALSE(QFileInfo::exists(elsewhere + "/" + imageName));
}

} // namespace
} // namespace vosk::AppIconInstall
