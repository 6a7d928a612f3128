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

#include <QFile>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace vosk::ProjectIntake;

namespace {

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
