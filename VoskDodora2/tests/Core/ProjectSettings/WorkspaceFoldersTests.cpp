/*
 * Checks how a project takes up other projects or chosen folders as used folders and lets them go
 * again. The fixture creates Garden, Lib and Kit before loading, with Garden as the project being
 * changed. Each change is followed through the answer of WorkspaceFolders, the ids stored in
 * project.json or held by the project, and the count sent with the analytics event.
 */
#include "Core/ProjectSettings/WorkspaceFolders.h"

#include "Support/SettingsProjects.h"

#include <QDir>
#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

class WorkspaceFoldersTests : public ::testing::Test {
protected:
    WorkspaceFoldersTests()
    {
        // The folders must exist before load(), so that the projects can be found by name
        // afterwards.
        for (const QString& name : {QStringLiteral("Garden"), QStringLiteral("Lib"), QStringLiteral("Kit")})
            projects.makeProject(name);
        projects.load();
        garden = named(QStringLiteral("Garden"));
    }

    std::shared_ptr<duzudevi::ProjectModel> named(const QString& name) const { return projects.named(name); }
    // Sorted, so the expectations do not depend on the order in which otherProjects() lists them.
    QStringList otherNames() const
    {
        QStringList names;
        for (const auto& other : WorkspaceFolders::otherProjects(*projects.manager, *garden))
            names.append(other->name());
        names.sort();
        return names;
    }
    // The counts come in the order the events were sent, so a test can check the whole course of
    // changes.
    QList<qint64> reportedCounts(const QString& event)
    {
        QList<qint64> counts;
        for (const auto& sent : projects.analytics.client().events(event))
            counts.append(sent.properties.value(QStringLiteral("used_folder_count")).toLongLong());
        return counts;
    }

    tests::SettingsProjects projects;
    std::shared_ptr<duzudevi::ProjectModel> garden;
};

TEST_F(WorkspaceFoldersTests, UsedFoldersAreAddedAndRemovedInProjectJson)
{
    EXPECT_EQ(otherNames(), QStringList({"Kit", "Lib"}));

    // An empty answer means success; otherwise it is the sentence that says why nothing was added.
    EXPECT_EQ(WorkspaceFolders::add(*named("Lib"), *garden, *projects.manager), std::nullopt);
    EXPECT_EQ(WorkspaceFolders::add(*named("Kit"), *garden, *projects.manager), std::nullopt);
    // The ids keep the order of adding: Lib comes before Kit, although Kit sorts first.
    EXPECT_EQ(projects.storedUsedIDs(*garden), QStringList({named("Lib")->id(), named("Kit")->id()}));
    EXPECT_TRUE(otherNames().isEmpty());

    EXPECT_TRUE(WorkspaceFolders::remove(named("Lib")->id(), *garden, *projects.manager));
    EXPECT_TRUE(WorkspaceFolders::remove(named("Kit")->id(), *garden, *projects.manager));
    EXPECT_TRUE(projects.storedUsedIDs(*garden).isEmpty());
    // The used projects' folders stay.
    EXPECT_TRUE(QDir(named("Lib")->path()).exists());
    // Each count is taken after its change: adding two gives 1 and 2, removing them gives 1 and 0.
    EXPECT_EQ(reportedCounts(QStringLiteral("used_folder_added")), QList<qint64>({1, 2}));
    EXPECT_EQ(reportedCounts(QStringLiteral("used_folder_removed")), QList<qint64>({1, 0}));
}

TEST_F(WorkspaceFoldersTests, AChosenFolderIsAddedUnlessItIsTheProjectsOwnOrRefused)
{
    const QString elsewhere = projects.environment.temp.makeFolder(QStringLiteral("work/Notes"));
    // The path climbs out of Garden and back in and ends with a slash, so comparing the text alone
    // would not recognize the project's own folder.
    const QString ownSpeltAnotherWay = garden->path() + QStringLiteral("/../Garden/");
    // The cases run in order on the same project. The first three must add nothing, so only the
    // last one leaves an id and an event. "<refused>" is a marker for this loop: the root folder
    // may be refused with any sentence that is not empty.
    const std::vector<std::pair<QString, std::optional<QString>>> cases{
        {ownSpeltAnotherWay, WorkspaceFolders::ownFolderSentence},
        {projects.environment.temp.filePath(QStringLiteral("work/missing")), QStringLiteral("Nothing was selected.")},
        {QStringLiteral("/"), QStringLiteral("<refused>")},
        {elsewhere, std::nullopt},
    };
    for (const auto& [folder, sentence] : cases) {
        const std::optional<QString> answer = WorkspaceFolders::addFolder(folder, *garden, *projects.manager);
        if (sentence == QStringLiteral("<refused>"))
            EXPECT_TRUE(answer && !answer->isEmpty()) << folder.toStdString();
        else
            EXPECT_EQ(answer, sentence) << folder.toStdString();
    }
    // The new project takes its name from the last part of the chosen path.
    const std::shared_ptr<duzudevi::ProjectModel> notes = named(QStringLiteral("Notes"));
    ASSERT_TRUE(notes) << "the chosen folder did not become a project";
    EXPECT_EQ(projects.storedUsedIDs(*garden), QStringList{notes->id()});
    EXPECT_EQ(reportedCounts(QStringLiteral("used_folder_added")), QList<qint64>{1});
}

TEST(WorkspaceFoldersInTheProjectsFolderTests, TheProjectsOwnFolderIsRefusedByName)
{
    tests::SettingsProjects projects(false);
    const QString folder = projects.makeProject(QStringLiteral("Garden"));
    projects.load();
    duzudevi::ProjectModel& garden = *projects.named(QStringLiteral("Garden"));

    // Spelt with a trailing "/.", the path still has to be recognized as Garden's own folder.
    EXPECT_EQ(WorkspaceFolders::addFolder(folder + QStringLiteral("/."), garden, *projects.manager),
              WorkspaceFolders::ownFolderSentence);
    EXPECT_TRUE(garden.usedProjectIDs().isEmpty());
}

TEST_F(WorkspaceFoldersTests, AnAdditionThatCannotBeSavedSaysSoAndAddsNothing)
{
    projects.blockStateFile(*garden, QStringLiteral("project.json"));

    EXPECT_EQ(WorkspaceFolders::add(*named("Lib"), *garden, *projects.manager), WorkspaceFolders::notSavedSentence);
    // The list in memory must stay empty too, or the project would show a folder that its file
    // does not have.
    EXPECT_TRUE(garden->usedProjectIDs().isEmpty());
    EXPECT_TRUE(projects.analytics.client().events(QStringLiteral("used_folder_added")).isEmpty());
}

} // namespace
} // namespace vosk::testing
