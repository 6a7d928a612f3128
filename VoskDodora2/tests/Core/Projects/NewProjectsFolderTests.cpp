#include "Core/Projects/NewProjectsFolder.h"

#include "ScopedUserDefaults.h"
#include "TemporaryFolder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace NewProjectsFolder = vosk::NewProjectsFolder;

namespace {

class NewProjectsFolderTest : public ::testing::Test {
protected:
    testsupport::ScopedUserDefaults defaults;
    testsupport::TemporaryFolder temp;
};

} // namespace

TEST_F(NewProjectsFolderTest, NothingStoredGivesNoFolder)
{
    EXPECT_EQ(NewProjectsFolder::newProjectsFolder(), std::nullopt);
    EXPECT_FALSE(NewProjectsFolder::isNewProjectsFolder(temp.path()));
    EXPECT_FALSE(NewProjectsFolder::isNewProjectsFolder(QStringLiteral("/")));
}

TEST_F(NewProjectsFolderTest, RemembersThePathAndABookmarkAsText)
{
    const QString folder = temp.makeFolder(QStringLiteral("Projects"));
    NewProjectsFolder::rememberNewProjectsFolder(folder + QStringLiteral("/./"));
    EXPECT_EQ(defaults->string(NewProjectsFolder::pathKey), folder);
    EXPECT_FALSE(defaults->string(NewProjectsFolder::bookmarkKey).value_or(QString()).isEmpty());
    EXPECT_EQ(NewProjectsFolder::newProjectsFolder(), folder);

    // A folder that cannot be bookmarked keeps only its path.
    NewProjectsFolder::rememberNewProjectsFolder(temp.filePath(QStringLiteral("missing")));
    EXPECT_EQ(defaults->string(NewProjectsFolder::pathKey), temp.filePath(QStringLiteral("missing")));
    EXPECT_FALSE(defaults->contains(NewProjectsFolder::bookmarkKey));
    EXPECT_EQ(NewProjectsFolder::newProjectsFolder(), std::nullopt);
}

TEST_F(NewProjectsFolderTest, FollowsAFolderRenamedInPlaceAndRenewsTheKeys)
{
    const QString folder = temp.makeFolder(QStringLiteral("Projects"));
    NewProjectsFolder::rememberNewProjectsFolder(folder);
    const QString oldBookmark = *defaults->string(NewProjectsFolder::bookmarkKey);
    const QString renamed = temp.filePath(QStringLiteral("Work"));
    ASSERT_TRUE(QDir().rename(folder, renamed));

    EXPECT_EQ(NewProjectsFolder::newProjectsFolder(), renamed);
    EXPECT_EQ(defaults->string(NewProjectsFolder::pathKey), renamed);
    EXPECT_NE(defaults->string(NewProjectsFolder::bookmarkKey), oldBookmark);
    EXPECT_TRUE(NewProjectsFolder::isNewProjectsFolder(renamed));
}

TEST_F(NewProjectsFolderTest, FallsBackToThePathAndNeverRemovesTheBookmark)
{
    const QString folder = temp.makeFolder(QStringLiteral("Projects"));
    defaults->setValue(NewProjectsFolder::pathKey, folder);
    defaults->setValue(NewProjectsFolder::bookmarkKey, QStringLiteral("bm90IGEgYm9va21hcms="));
    EXPECT_EQ(NewProjectsFolder::newProjectsFolder(), folder);
    EXPECT_EQ(defaults->string(NewProjectsFolder::bookmarkKey), QStringLiteral("bm90IGEgYm9va21hcms="));
    EXPECT_EQ(defaults->string(NewProjectsFolder::pathKey), folder);

    const QString file = temp.writeFile(QStringLiteral("file"), "x");
    defaults->setValue(NewProjectsFolder::pathKey, file);
    EXPECT_EQ(NewProjectsFolder::newProjectsFolder(), std::nullopt) << "a file is no folder";
    defaults->setValue(NewProjectsFolder::pathKey, temp.filePath(QStringLiteral("gone")));
    EXPECT_EQ(NewProjectsFolder::newProjectsFolder(), std::nullopt);
}

TEST_F(NewProjectsFolderTest, ComparesCanonicalPathsExactly)
{
    const QString folder = temp.makeFolder(QStringLiteral("Projects"));
    temp.makeFolder(QStringLiteral("Other"));
    ASSERT_TRUE(QFile::link(folder, temp.filePath(QStringLiteral("link"))));
    NewProjectsFolder::rememberNewProjectsFolder(folder);

    for (const QString& same : {folder + u'/', temp.filePath(QStringLiteral("Other/../Projects")),
             temp.filePath(QStringLiteral("./Projects")), temp.filePath(QStringLiteral("link"))})
        EXPECT_TRUE(NewProjectsFolder::isNewProjectsFolder(same)) << same.toStdString();
    // On this computer letter case tells folders apart.
    EXPECT_FALSE(NewProjectsFolder::isNewProjectsFolder(temp.filePath(QStringLiteral("projects"))));
    EXPECT_FALSE(NewProjectsFolder::isNewProjectsFolder(temp.filePath(QStringLiteral("Other"))));
}
