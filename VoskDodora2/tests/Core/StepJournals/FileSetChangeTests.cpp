#include "Core/StepJournals/FileSetChange.h"
#include "Core/StepJournals/StepJournal.h"

#include "Foundation/UserFacingError.h"
#include "Support/ScopedProjectsEnvironment.h"
#include "Support/ThisThreadAsRegularUser.h"

#include "QStringPrinting.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace vosk::testing {
namespace {

using FileSetChange::Part;

// A test's stand-in for a kill: thrown from the step hook, it ends the
// change with nothing after that step taken.
struct Killed {};

mode_t modeOfFile(const QString& path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// Every entry beneath the folder, hidden ones too ("<path>/" for a folder,
// "<path> -> <target>" for a link), with each file's bytes: what a reader
// finds, and anything a change left on its way.
QString readingOf(const QString& folder)
{
    QStringList entries;
    QDirIterator walk(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = walk.next();
        const QString name = QDir(folder).relativeFilePath(path);
        if (walk.fileInfo().isSymLink()) {
            entries.append(name + QStringLiteral(" -> ") + walk.fileInfo().symLinkTarget());
        } else if (walk.fileInfo().isDir()) {
            entries.append(name + u'/');
        } else {
            QFile file(path);
            entries.append(name + QStringLiteral(" = ")
                + QString::fromUtf8(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)")));
        }
    }
    entries.sort();
    return entries.join(QStringLiteral("\n"));
}

// A repository with a page, an icon and an old folder of assets, and a
// folder of the app's own holding a manifest: the change replaces the page
// and the manifest, adds an icon in a folder it makes, and removes the old
// assets, in both at once, as an install of a model into a game does.
class ChangeFixture {
public:
    ChangeFixture()
    {
        environment.temp.writeFile("projects/site/index.html", "old page");
        environment.temp.writeFile("projects/site/old-assets/a.png", "a");
        environment.temp.writeFile("projects/site/old-assets/deep/b.png", "b");
        environment.temp.writeFile("app/Models/manifest.json", "old manifest");
        ::chmod(QFile::encodeName(repository + "/index.html").constData(), 0664);
        before = reading();
    }
    ~ChangeFixture() { StepJournal::setStepHookForTesting(nullptr); }

    std::vector<Part> parts() const
    {
        return {Part{models, {{"knight.glb", "model"}, {"manifest.json", "new manifest"}}, {}, {}},
            Part{repository, {{"icons/large/icon.png", "new icon"}, {"index.html", "new page"}},
                {"old-assets"}, {"icons/large"}}};
    }

    QString reading() const
    {
        return readingOf(models) + QStringLiteral("\n--\n") + readingOf(repository);
    }

    QString journals() const { return readingOf(environment.temp.filePath("app/FileChanges")); }

    // The change whole, as a reader must find it once it is made.
    static QString madeReading()
    {
        return QStringLiteral("knight.glb = model\nmanifest.json = new manifest\n--\n"
                              "icons/\nicons/large/\nicons/large/icon.png = new icon\nindex.html = new page");
    }

    // Throws Killed once the step is recorded, the first time only.
    void killAt(const QString& step)
    {
        StepJournal::setStepHookForTesting([step, killed = false](const QString&, const QString& reached) mutable {
            if (reached == step && !killed) {
                killed = true;
                throw Killed();
            }
        });
    }

    tests::ScopedProjectsEnvironment environment;
    QString repository = environment.temp.filePath("projects/site");
    QString models = environment.temp.filePath("app/Models");
    QString before;
};

class FileSetChangeTest : public ::testing::Test, public ChangeFixture {};

} // namespace

// Each step is recorded before it is taken, in order; the files end new,
// an existing file's mode kept and a new one's 0644, nothing hidden left.
TEST_F(FileSetChangeTest, AChangeRecordsEachStepAndLeavesEveryPartWhole)
{
    QStringList steps;
    StepJournal::setStepHookForTesting([&steps](const QString& kind, const QString& step) {
        EXPECT_EQ(kind, QStringLiteral("FileChanges"));
        steps.append(step);
    });
    duzudevi::Json ranWith;
    FileSetChange::make(parts(), FileSetChange::FollowUp{QStringLiteral("commit"), {{"message", "Add the knight"}},
                                     std::nullopt, [&](const duzudevi::Json& data) { ranWith = data; }});

    EXPECT_EQ(steps, (QStringList{"writing", "switching", "clearing", "following-up"}));
    EXPECT_EQ(ranWith, (duzudevi::Json{{"message", "Add the knight"}}));
    EXPECT_EQ(reading(), madeReading());
    EXPECT_EQ(modeOfFile(repository + "/index.html"), 0664U);
    EXPECT_EQ(modeOfFile(repository + "/icons/large/icon.png"), 0644U);
    EXPECT_EQ(journals(), QString());
}

// A kill after any step leaves the change to the launch, which undoes one
// killed before its switch and completes one killed after; the launch run
// again changes nothing more, and a launch killed itself is followed by
// one that ends the change the same way.
TEST(FileSetChangeKillTest, AChangeKilledAfterAnyStepIsUndoneOrCompletedByTheLaunch)
{
    struct Case {
        const char* step;
        bool made;
    };
    for (const Case& example : {Case{"writing", false}, Case{"switching", true}, Case{"clearing", true},
             Case{"following-up", true}}) {
        SCOPED_TRACE(example.step);
        ChangeFixture fixture;
        int followUpRuns = 0;
        const auto commit = [&followUpRuns](const duzudevi::Json&) { ++followUpRuns; };
        fixture.killAt(QString::fromLatin1(example.step));
        EXPECT_THROW(FileSetChange::make(fixture.parts(), FileSetChange::FollowUp{"commit", {}, std::nullopt, commit}),
            Killed);
        EXPECT_NE(fixture.journals(), QString()) << "the change was not left to the launch";

        // The launch killed once it has recorded its own next step, if it records one.
        fixture.killAt(QStringLiteral("clearing"));
        try {
            FileSetChange::finishInterrupted({{"commit", commit}});
        } catch (const Killed&) {
        }
        StepJournal::setStepHookForTesting(nullptr);
        FileSetChange::finishInterrupted({{"commit", commit}});
        EXPECT_EQ(fixture.reading(), example.made ? ChangeFixture::madeReading() : fixture.before);
        EXPECT_EQ(fixture.journals(), QString());
        EXPECT_EQ(followUpRuns, example.made ? 1 : 0);

        FileSetChange::finishInterrupted({{"commit", commit}});
        EXPECT_EQ(fixture.reading(), example.made ? ChangeFixture::madeReading() : fixture.before);
        EXPECT_EQ(followUpRuns, example.made ? 1 : 0);
    }
}

// A rename that fails once others were made (the page's place taken by a
// folder that is not empty) puts every file back: the replaced ones, the
// removed folder, and no new file or folder stays.
TEST_F(FileSetChangeTest, ASwitchThatFailsMidwayPutsEveryFileBack)
{
    StepJournal::setStepHookForTesting([this](const QString&, const QString& step) {
        if (step != QStringLiteral("switching"))
            return;
        QFile::remove(repository + "/index.html");
        environment.temp.writeFile("projects/site/index.html/inside", "in the way");
    });
    EXPECT_THROW(FileSetChange::make(parts()), duzudevi::UserFacingError);
    StepJournal::setStepHookForTesting(nullptr);
    EXPECT_EQ(readingOf(models), QStringLiteral("manifest.json = old manifest"));
    EXPECT_EQ(readingOf(repository),
        QStringLiteral("index.html/\nindex.html/inside = in the way\nold-assets/\nold-assets/a.png = a\n"
                       "old-assets/deep/\nold-assets/deep/b.png = b"));
    EXPECT_EQ(journals(), QString());
}

// A switch that fails (the page's place taken by a folder) and whose undo
// fails too (the new manifest's place taken by a folder, or the models'
// folder made read-only as a person would) leaves that change to be undone
// before any later one of its files: the person's retry, or another change
// queued behind it, fails and changes nothing while the undo cannot be
// taken, and once it can it undoes that change first and is saved, and the
// launch after it keeps what it saved.
TEST(FileSetChangeUndoTest, AChangeSavedAfterAFailedUndoStandsAfterTheLaunch)
{
    enum class Blocker { folderAtItsPlace, readOnlyFolder };
    struct Case {
        const char* name;
        Blocker blocker;
        bool retry;
    };
    for (const Case& example : {Case{"a folder, the retry", Blocker::folderAtItsPlace, true},
             Case{"a folder, a queued change", Blocker::folderAtItsPlace, false},
             Case{"read-only, the retry", Blocker::readOnlyFolder, true},
             Case{"read-only, a queued change", Blocker::readOnlyFolder, false}}) {
        SCOPED_TRACE(example.name);
        ChangeFixture fixture;
        const QString manifest = fixture.models + "/manifest.json";
        const tests::ThisThreadAsRegularUser person(fixture.environment.temp.path());
        StepJournal::setStepHookForTesting([&](const QString&, const QString& step) {
            if (step == QStringLiteral("switching")) {
                QFile::remove(fixture.repository + "/index.html");
                QDir().mkpath(fixture.repository + "/index.html/inside");
            } else if (step == QStringLiteral("undoing") && example.blocker == Blocker::folderAtItsPlace) {
                QFile::remove(manifest);
                QDir().mkpath(manifest + "/inside");
            } else if (step == QStringLiteral("undoing")) {
                ::chmod(QFile::encodeName(fixture.models).constData(), 0555);
            }
        });
        EXPECT_THROW(FileSetChange::make(fixture.parts()), duzudevi::UserFacingError);
        StepJournal::setStepHookForTesting(nullptr);
        ASSERT_NE(fixture.journals(), QString()) << "the undo did not fail";

        QDir(fixture.repository + "/index.html").removeRecursively();
        fixture.environment.temp.writeFile("projects/site/index.html", "old page");
        const auto later = [&] {
            if (example.retry)
                FileSetChange::make(fixture.parts());
            else
                FileSetChange::make({Part{fixture.models, {{"manifest.json", "queued manifest"}}, {}, {}}});
        };
        const QString blocked = fixture.reading();
        EXPECT_THROW(later(), duzudevi::UserFacingError) << "saved while the undo could not be taken";
        EXPECT_EQ(fixture.reading(), blocked);

        if (example.blocker == Blocker::folderAtItsPlace)
            QDir(manifest).removeRecursively();
        ::chmod(QFile::encodeName(fixture.models).constData(), 0755);
        later();
        const QString saved = fixture.reading();
        EXPECT_EQ(saved,
            example.retry ? ChangeFixture::madeReading()
                          : QStringLiteral("manifest.json = queued manifest\n--\nindex.html = old page\nold-assets/\n"
                                           "old-assets/a.png = a\nold-assets/deep/\nold-assets/deep/b.png = b"));
        FileSetChange::finishInterrupted();
        EXPECT_EQ(fixture.reading(), saved) << "the launch undid a saved change";
        EXPECT_EQ(fixture.journals(), QString());
    }
}

// The undo of a failed switch, itself killed, is ended by the launch.
TEST_F(FileSetChangeTest, AnUndoKilledMidwayIsEndedByTheLaunch)
{
    StepJournal::setStepHookForTesting([this](const QString&, const QString& step) {
        if (step == QStringLiteral("switching")) {
            QFile::remove(repository + "/index.html");
            environment.temp.writeFile("projects/site/index.html/inside", "in the way");
        }
        if (step == QStringLiteral("undoing"))
            throw Killed();
    });
    EXPECT_THROW(FileSetChange::make(parts()), Killed);
    EXPECT_EQ(readingOf(models).contains(QStringLiteral("knight.glb = model")), true) << "the switch had begun";
    StepJournal::setStepHookForTesting(nullptr);
    FileSetChange::finishInterrupted();
    EXPECT_EQ(readingOf(models), QStringLiteral("manifest.json = old manifest"));
    EXPECT_FALSE(readingOf(repository).contains(QStringLiteral("icons"))) << readingOf(repository).toStdString();
    EXPECT_TRUE(readingOf(repository).contains(QStringLiteral("old-assets/deep/b.png = b")));
    EXPECT_EQ(journals(), QString());
}

// A link at a file's place, or a path that climbs out of its boundary, is
// refused before anything is written; what the link leads to stays.
TEST_F(FileSetChangeTest, ALinkOrAClimbAtAPlaceIsRefusedBeforeAnythingIsWritten)
{
    const QString outside = environment.temp.writeFile("outside/secret.txt", "kept");
    ASSERT_TRUE(QFile::link(outside, repository + "/linked.txt"));
    const QString withLink = reading();
    for (const QString& path : {QStringLiteral("linked.txt"), QStringLiteral("../outside/secret.txt")}) {
        SCOPED_TRACE(path.toStdString());
        std::vector<Part> change = parts();
        change[1].puts.push_back({path, "never"});
        EXPECT_THROW(FileSetChange::make(change), duzudevi::UserFacingError);
        EXPECT_EQ(reading(), withLink);
        EXPECT_EQ(environment.temp.readFile("outside/secret.txt"), "kept");
        EXPECT_EQ(journals(), QString());
    }
}

// A folder swapped for a link to another folder between two steps fails
// the step that would go through it: nothing is written in the other
// folder, at once or by the launch.
TEST_F(FileSetChangeTest, AFolderSwappedForALinkBetweenStepsLeadsNoWriteOutside)
{
    const QString outside = environment.temp.makeFolder("outside");
    environment.temp.writeFile("outside/large/icon.png", "someone else's");
    const QString outsideBefore = readingOf(outside);
    environment.temp.makeFolder("projects/site/icons");
    const QString repositoryBefore = readingOf(repository);
    for (const char* step : {"writing", "switching"}) {
        SCOPED_TRACE(step);
        StepJournal::setStepHookForTesting([this, outside, step = QString::fromLatin1(step)](const QString&, const QString& reached) {
            if (reached != step)
                return;
            QDir(repository).rename("icons", "moved-icons");
            QFile::link(outside, repository + "/icons");
        });
        std::vector<Part> change = parts();
        change[1].folders = {"icons/large"};
        EXPECT_THROW(FileSetChange::make(change), duzudevi::UserFacingError);
        StepJournal::setStepHookForTesting(nullptr);
        FileSetChange::finishInterrupted();
        EXPECT_EQ(readingOf(outside), outsideBefore);
        EXPECT_EQ(readingOf(models), QStringLiteral("manifest.json = old manifest"));

        // The folder back, the launch takes back what the change wrote in it.
        QFile::remove(repository + "/icons");
        QDir(repository).rename("moved-icons", "icons");
        FileSetChange::finishInterrupted();
        EXPECT_EQ(readingOf(repository), repositoryBefore);
        EXPECT_EQ(journals(), QString());
    }
}

// Journals of earlier versions are finished once, as their code did: an
// Xcode change killed while renaming is completed, one killed while writing
// taken back, an install killed while switching completed with what it
// replaced gone; one that cannot be read is kept and told.
TEST_F(FileSetChangeTest, EarlierVersionsUnfinishedChangesAreFinishedOnce)
{
    const QString shop = environment.temp.filePath("Shop");
    environment.temp.writeFile("Shop/Shop.xcodeproj/project.pbxproj", "old project");
    environment.temp.writeFile("Shop/Shop.xcodeproj/.project.pbxproj.tarnwick-aBcDeF", "new project");
    environment.temp.writeFile("Shop/Widget/.Widget.swift.tarnwick-GhIjKl", "half a widget");
    environment.temp.writeFile("app/XcodeChanges/A.json",
        duzudevi::Json{{"step", "renaming"},
            {"files", {{{"path", shop + "/Shop.xcodeproj/project.pbxproj"},
                          {"temporary", shop + "/Shop.xcodeproj/.project.pbxproj.tarnwick-aBcDeF"}}}}}
            .dump()
            .c_str());
    environment.temp.writeFile("app/XcodeChanges/B.json",
        duzudevi::Json{{"step", "writing"}, {"folders", {shop + "/Widget"}},
            {"files", {{{"path", shop + "/Widget/Widget.swift"}, {"temporary", shop + "/Widget/.Widget.swift.tarnwick-GhIjKl"}}}}}
            .dump()
            .c_str());
    environment.temp.writeFile("app/XcodeChanges/C.json.new", R"({"step": "ren)");
    environment.temp.writeFile("app/XcodeChanges/D.json", R"({"step": "renaming"})");
    // An install killed once the page's original was moved aside.
    environment.temp.writeFile("projects/site/.index.html.installing", "new page");
    QDir(repository).rename("index.html", ".index.html.replaced");
    environment.temp.writeFile("app/FileSwitches/E.json",
        duzudevi::Json{{"step", "switching index.html"}, {"repository", repository}, {"files", {"index.html"}},
            {"replaced", {"index.html"}}, {"folders", duzudevi::Json::array()}}
            .dump()
            .c_str());

    FileSetChange::finishInterrupted();
    FileSetChange::finishInterrupted();

    EXPECT_EQ(readingOf(shop), QStringLiteral("Shop.xcodeproj/\nShop.xcodeproj/project.pbxproj = new project"));
    EXPECT_EQ(readingOf(repository).split(u'\n').filter(QStringLiteral("index")),
        QStringList{QStringLiteral("index.html = new page")});
    EXPECT_EQ(readingOf(environment.temp.filePath("app/XcodeChanges")), QStringLiteral("D.json = {\"step\": \"renaming\"}"));
    EXPECT_EQ(readingOf(environment.temp.filePath("app/FileSwitches")), QString());
    EXPECT_EQ(journals(), QString());
    const auto logged = environment.logger->eventsWithAction("file_set_change");
    ASSERT_EQ(logged.size(), 2) << "once for each launch";
    EXPECT_EQ(logged.front().message, "An unfinished Xcode change could not be read");
}

// A follow-up that changes a repository with git and was killed midway
// runs again only once git's locks it left are gone.
TEST_F(FileSetChangeTest, AFollowUpKilledMidwayRunsAgainWithoutTheGitLocksItLeft)
{
    environment.temp.writeFile("projects/site/.git/index.lock", "");
    environment.temp.writeFile("projects/site/.git/refs/heads/main.lock", "");
    environment.temp.writeFile("projects/site/.git/refs/heads/main", "kept");
    killAt(QStringLiteral("following-up"));
    const FileSetChange::FollowUp commit{"commit", {}, repository, [](const duzudevi::Json&) {}};
    EXPECT_THROW(FileSetChange::make(parts(), commit), Killed);
    StepJournal::setStepHookForTesting(nullptr);
    QStringList locksAtTheRun;
    FileSetChange::finishInterrupted({{"commit", [&](const duzudevi::Json&) {
        locksAtTheRun = QDir(repository + "/.git").entryList({"*.lock"}, QDir::Files)
            + QDir(repository + "/.git/refs/heads").entryList(QDir::Files);
    }}});
    EXPECT_EQ(locksAtTheRun, QStringList{"main"});
    EXPECT_EQ(journals(), QString());
}

// An install of files into a repository, the folders above them made: a
// failure while switching changes nothing (what a failed install reports
// is what the site shows, at once and after the next launch); one killed
// while switching is completed by the launch, what it replaced gone.
TEST_F(FileSetChangeTest, AnInstallIntoARepositoryIsWholeOrNothing)
{
    const std::vector<FileSetChange::Put> install{{"icons/large.png", "new large"}, {"index.html", "new page"}};
    StepJournal::setStepHookForTesting([this](const QString&, const QString& step) {
        if (step != QStringLiteral("switching"))
            return;
        QFile::remove(repository + "/index.html");
        environment.temp.writeFile("projects/site/index.html/inside", "in the way");
    });
    const std::optional<QString> failure = FileSetChange::putIntoRepository(repository, install);
    ASSERT_TRUE(failure.has_value());
    EXPECT_TRUE(failure->contains(repository + "/index.html")) << failure->toStdString();
    StepJournal::setStepHookForTesting(nullptr);
    FileSetChange::finishInterrupted();
    EXPECT_FALSE(readingOf(repository).contains(QStringLiteral("icons"))) << readingOf(repository).toStdString();
    EXPECT_EQ(journals(), QString());

    QDir(repository + "/index.html").removeRecursively();
    environment.temp.writeFile("projects/site/index.html", "old page");
    killAt(QStringLiteral("switching"));
    EXPECT_THROW(FileSetChange::putIntoRepository(repository, install), Killed);
    EXPECT_EQ(environment.temp.readFile("projects/site/index.html"), "old page");
    StepJournal::setStepHookForTesting(nullptr);
    FileSetChange::finishInterrupted();
    EXPECT_EQ(readingOf(repository),
        QStringLiteral("icons/\nicons/large.png = new large\nindex.html = new page\nold-assets/\nold-assets/a.png = a\n"
                       "old-assets/deep/\nold-assets/deep/b.png = b"));
    EXPECT_EQ(journals(), QString());
}

} // namespace vosk::testing
