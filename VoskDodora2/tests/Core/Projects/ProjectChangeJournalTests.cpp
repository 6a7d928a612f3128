#include "Core/Projects/ProjectChangeJournal.h"

#include "Support/ScopedProjectsEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using Record = ProjectChangeJournal::Record;

QStringList journalFiles(const tests::ScopedProjectsEnvironment& environment)
{
    return QDir(environment.temp.filePath("app/ProjectChanges")).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

TEST(ProjectChangeJournalTest, EachStepIsOnDiskBeforeItIsTakenAndAFinishedChangeLeavesNothing)
{
    tests::ScopedProjectsEnvironment environment;
    const Record clone{ProjectChangeJournal::Kind::clone, "clone", "/work/tool", "/work/.clone-1", {}, true};
    const Record conversion{ProjectChangeJournal::Kind::folderConversion, "move_aside", "/work/Shop", "/work/.Shop-1",
        "Shop", false};
    // What a process killed at each step would leave for the next launch.
    QList<QList<Record>> leftAtEachStep;
    ProjectChangeJournal::setStepHookForTesting([&](const Record&) {
        QList<Record> onDisk;
        for (const ProjectChangeJournal& journal : ProjectChangeJournal::unfinished())
            onDisk.append(journal.current());
        leftAtEachStep.append(onDisk);
    });
    ProjectChangeJournal cloning = ProjectChangeJournal::begin(clone);
    ProjectChangeJournal converting = ProjectChangeJournal::begin(conversion);
    converting.record("make_folder");
    ProjectChangeJournal::setStepHookForTesting(nullptr);

    Record madeFolder = conversion;
    madeFolder.step = "make_folder";
    ASSERT_EQ(leftAtEachStep.size(), 3);
    EXPECT_EQ(leftAtEachStep[0], QList<Record>{clone});
    // Written in the same tick of the file system's clock, two records may come in either order.
    for (const auto& [step, expected] : {std::pair{1, conversion}, std::pair{2, madeFolder}}) {
        EXPECT_EQ(leftAtEachStep[step].size(), 2);
        EXPECT_TRUE(leftAtEachStep[step].contains(clone) && leftAtEachStep[step].contains(expected)) << step;
    }
    cloning.finish();
    converting.finish();
    EXPECT_TRUE(ProjectChangeJournal::unfinished().empty());
    EXPECT_TRUE(journalFiles(environment).isEmpty());
}

// A record that cannot be read is kept for a later launch and told; what a
// write killed before its rename left beside a record goes.
TEST(ProjectChangeJournalTest, AnUnreadableRecordIsKeptAndLoggedAndKilledWritesAreRemoved)
{
    tests::ScopedProjectsEnvironment environment;
    environment.temp.writeFile("app/ProjectChanges/A.json", R"({"kind": "clone", "step": "clone"})");
    environment.temp.writeFile("app/ProjectChanges/B.json", R"({"kind": "rename", "step": "clone", "folder": "/a",
        "hiddenFolder": "/.b", "name": "", "newProject": false})");
    environment.temp.writeFile("app/ProjectChanges/C.json.AbCdEf", "{\"kind\": \"clo");
    environment.temp.writeFile("app/ProjectChanges/notes.txt", "kept");

    EXPECT_TRUE(ProjectChangeJournal::unfinished().empty());
    EXPECT_EQ(journalFiles(environment), (QStringList{"A.json", "B.json", "notes.txt"}));
    const auto logged = environment.logger->eventsWithAction("project_change_journal");
    ASSERT_EQ(logged.size(), 2);
    for (const auto& event : logged) {
        EXPECT_EQ(event.level, duzudevi::VidivLogLevel::error);
        EXPECT_EQ(event.message, "An unfinished project change could not be read");
        EXPECT_FALSE(event.fields.value("error").toString().isEmpty());
    }
}

} // namespace
} // namespace vosk::testing
