#include "Core/Projects/IntakeError.h"
#include "Core/Projects/ProjectClones.h"

#include "Projects/ProjectModel.h"
#include "Projects/ProjectsManager.h"
#include "Storage/ProjectLocations.h"

#include "RunTask.h"
#include "ScopedUserDefaults.h"
#include "Support/ChatsAndProjects.h"
#include "Support/GitHostFixture.h"
#include "Support/RecordingAnalyticsClient.h"
#include "Support/ScopedProjectsEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace vosk::ProjectIntake;

namespace {

QStringList folderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QByteArray readmeIn(const QString& folder)
{
    QFile readme(folder + "/README.md");
    return readme.open(QIODevice::ReadOnly) ? readme.readAll() : QByteArray();
}

// Clones from the loopback git host into real projects, with analytics recorded.
class ProjectClonesTest : public vosk::testing::GitHostFixture {
protected:
    void SetUp() override
    {
        vosk::testing::GitHostFixture::SetUp();
        if (IsSkipped())
            return;
        projects = vosk::tests::openChatsAndGardenProject(environment, locations, true);
    }
    void TearDown() override { vosk::tests::closeChatsAndProjects(projects); }

    std::shared_ptr<duzudevi::ProjectModel> cloneAsProject(std::optional<QString> name = std::nullopt)
    {
        return testsupport::runTask(
            cloneRepository(toolAddress(), std::move(name), std::nullopt, false, projects.get()));
    }

    vosk::tests::ScopedProjectsEnvironment environment{true};
    testsupport::ScopedUserDefaults defaults;
    vosk::testing::ScopedRecordingAnalytics analytics;
    std::shared_ptr<duzudevi::ProjectLocations> locations = std::make_shared<duzudevi::ProjectLocations>();
    std::unique_ptr<duzudevi::ProjectsManager> projects;
};

} // namespace

TEST_F(ProjectClonesTest, ClonesBecomeProjectsNamedAfterTheRepositoryAndNumberedUntilFree)
{
    const auto first = cloneAsProject();
    const auto second = cloneAsProject();
    const auto named = cloneAsProject(QStringLiteral("Lathe"));
    ASSERT_TRUE(first && second && named);
    EXPECT_EQ(first->name(), QStringLiteral("tool"));
    EXPECT_EQ(second->name(), QStringLiteral("tool 2"));
    EXPECT_EQ(named->name(), QStringLiteral("Lathe"));
    EXPECT_EQ(*second->url(), environment.temp.filePath(QStringLiteral("app/UserProjects/tool 2")));
    EXPECT_EQ(readmeIn(*second->url()), QByteArray("served over https\n"));
    EXPECT_TRUE(projects->projectNamed(QStringLiteral("tool 2")));

    const auto created = analytics.client().events(QStringLiteral("project_created"));
    ASSERT_EQ(created.size(), 3);
    EXPECT_EQ(created[0].properties.value("method"), "clone");
    EXPECT_EQ(created[0].properties.value("host"), "localhost");
    EXPECT_EQ(created[0].properties.value("requested_by"), "user");
    EXPECT_EQ(analytics.client().events(QStringLiteral("repository_clone_succeeded")).size(), 3);
}

TEST_F(ProjectClonesTest, ACloneIntoAProjectIsNumberedInItsFolderAndListsNothingNew)
{
    const auto garden = projects->projectNamed(QStringLiteral("Garden"));
    ASSERT_TRUE(garden && garden->url());
    const qsizetype listed = projects->projects().size();

    const QString first = testsupport::runTask(cloneIntoProject(toolAddress(), std::nullopt, garden));
    const QString second = testsupport::runTask(cloneIntoProject(toolAddress(), std::nullopt, garden));
    EXPECT_EQ(first, *garden->url() + QStringLiteral("/tool"));
    EXPECT_EQ(second, *garden->url() + QStringLiteral("/tool 2"));
    EXPECT_EQ(readmeIn(second), QByteArray("served over https\n"));
    EXPECT_EQ(projects->projects().size(), listed);
    EXPECT_TRUE(analytics.client().events(QStringLiteral("project_created")).isEmpty());
    EXPECT_EQ(
        analytics.client().events(QStringLiteral("repository_clone_started")).value(0).properties.value("into_project"),
        true);
}

// The folder's name, given, taken from the address or numbered until free,
// must be one a folder can have, as a project's or inside one.
TEST_F(ProjectClonesTest, AFolderNameWithAControlCharacterOrTooLongIsRefusedBeforeAnythingIsCloned)
{
    const auto garden = projects->projectNamed(QStringLiteral("Garden"));
    ASSERT_TRUE(garden && garden->url());
    const QString longest(255, u'b');
    ASSERT_TRUE(cloneAsProject(longest));
    const QString userProjects = environment.temp.filePath(QStringLiteral("app/UserProjects"));
    const QStringList before = folderEntries(userProjects);
    struct Case {
        QString name;
        IntakeError::Kind kind;
        // Only the projects folder holds the longest name already.
        bool intoProjectToo = true;
    };
    const Case cases[] = {
        {QStringLiteral("Lathe") + QChar(u'\0'), IntakeError::Kind::folderNameHasControlCharacter},
        {QStringLiteral("Lathe\tTwo"), IntakeError::Kind::folderNameHasControlCharacter},
        {QString(256, u'a'), IntakeError::Kind::folderNameTooLong},
        // Taken, so numbered " 2": 257 bytes.
        {longest, IntakeError::Kind::folderNameTooLong, false},
    };
    for (const Case& refused : cases) {
        SCOPED_TRACE(refused.name.toStdString());
        try {
            cloneAsProject(refused.name);
            ADD_FAILURE() << "cloned as a project";
        } catch (const IntakeError& error) {
            EXPECT_EQ(error.kind(), refused.kind);
        }
        if (!refused.intoProjectToo)
            continue;
        try {
            testsupport::runTask(cloneIntoProject(toolAddress(), refused.name, garden));
            ADD_FAILURE() << "cloned into the project";
        } catch (const IntakeError& error) {
            EXPECT_EQ(error.kind(), refused.kind);
        }
    }
    EXPECT_EQ(folderEntries(userProjects), before);
    EXPECT_TRUE(folderEntries(*garden->url()).isEmpty());
    EXPECT_EQ(analytics.client().events(QStringLiteral("repository_clone_started")).size(), 1);
}

TEST_F(ProjectClonesTest, AddressesThatCannotBeClonedAreRefusedBeforeAnythingIsMade)
{
    struct Case {
        QString address;
        IntakeError::Kind kind;
    };
    const Case cases[] = {
        {QStringLiteral("  git@github.com:owner/tool.git\n"), IntakeError::Kind::sshURL},
        {QStringLiteral("ssh://git@example.com/owner/tool.git"), IntakeError::Kind::sshURL},
        {QStringLiteral("ftp://example.com/owner/tool.git"), IntakeError::Kind::invalidRepositoryURL},
        {QStringLiteral("https://ada:secret@example.com/owner/tool.git"), IntakeError::Kind::invalidRepositoryURL},
        {QStringLiteral("   "), IntakeError::Kind::invalidRepositoryURL},
    };
    const auto garden = projects->projectNamed(QStringLiteral("Garden"));
    for (const Case& refused : cases) {
        SCOPED_TRACE(refused.address.toStdString());
        for (const bool intoProject : {false, true}) {
            try {
                if (intoProject)
                    testsupport::runTask(cloneIntoProject(refused.address, std::nullopt, garden));
                else
                    testsupport::runTask(
                        cloneRepository(refused.address, std::nullopt, std::nullopt, true, projects.get()));
                ADD_FAILURE() << "cloned";
            } catch (const IntakeError& error) {
                EXPECT_EQ(error.kind(), refused.kind);
            }
        }
    }
    EXPECT_TRUE(analytics.client().events(QStringLiteral("repository_clone_started")).isEmpty());
}
