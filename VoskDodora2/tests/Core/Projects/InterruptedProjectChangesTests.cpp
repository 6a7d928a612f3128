#include "Core/GameModels/GameModelLibrary.h"
#include "Core/ChatLookup/ChatLookup.h"
#include "Core/Projects/ProjectChangeJournal.h"
#include "Core/Projects/ProjectToFolderConversion.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Core/Templates/ProjectTemplateFiles.h"
#include "Core/XcodeProjects/BundleIdentifierChange.h"
#include "Core/XcodeProjects/BundleIdentity.h"
#include "Core/XcodeProjects/InfoPlistAccess.h"

#include "Projects/ProjectModel.h"
#include "Settings/UserDefaults.h"
#include "Projects/ProjectsManager.h"
#include "Storage/ProjectLayout.h"
#include "Storage/ProjectLocations.h"

#include "GitCommandLine.h"
#include "RunTask.h"
#include "Support/KilledAtChangingCall.h"
#include "Support/KilledChangeChild.h"
#include "Support/KilledTwiceAtChangingCalls.h"
#include "Support/LeftoverTemporaries.h"
#include "Support/ScopedChatSessions.h"
#include "Support/ScopedProjectsEnvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <map>
#include <random>

// Each change of project folders that takes several steps runs in a child
// process that is killed (SIGKILL) at each step it records and at moments
// spread over the change; the next launch, run here on what the child left
// on disk, must find nothing lost and nothing half-made listed.

namespace vosk::testing {
namespace {

using namespace std::chrono_literals;

// A few dozen kills at random moments: enough to land between the steps and
// inside the clone's transfer, few enough to keep the run short.
constexpr int randomKills = 30;

QStringList namesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeContents(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

using tests::ChildRun;
using tests::Kill;

ChildRun runChild(const QString& mode, const QString& root, const Kill& kill)
{
    return tests::runChangeChild(mode, root, kill);
}

// What the launch runs before it reads projects, on what is on disk now,
// and the list the launch then loads.
std::unique_ptr<duzudevi::ProjectsManager> launchAgain(const tests::ScopedChatSessions& sessions)
{
    duzudevi::ProjectLocations::setSharedForTesting(nullptr);
    tests::finishInterruptedWork();
    return std::make_unique<duzudevi::ProjectsManager>(
        true, duzudevi::StoreContext{duzudevi::ProjectLocations::shared(), sessions.chats()});
}

// Uniform pauses up to the length of a whole run, the same at every run.
std::vector<std::chrono::microseconds> randomPauses(std::chrono::microseconds wholeRun)
{
    std::mt19937 generator(20261229);
    std::uniform_int_distribution<long long> pause(0, wholeRun.count());
    std::vector<std::chrono::microseconds> pauses;
    for (int kill = 0; kill < randomKills; ++kill)
        pauses.emplace_back(pause(generator));
    return pauses;
}

QString describe(const Kill& kill)
{
    return kill.after ? QStringLiteral("killed %1 us after ready").arg(kill.after->count())
                      : QStringLiteral("killed at step %1").arg(kill.atStep);
}

// The project "Shop" at work/Shop: one git repository with a commit, an
// uncommitted change and an untracked file, its repository type and model
// state stored under the root key.
class ConversionCrash {
public:
    ConversionCrash()
    {
        shopFolder = environment.temp.makeFolder("work/Shop");
        environment.temp.writeFile("work/Shop/README.md", "Shop\n");
        environment.temp.writeFile("work/Shop/docs/guide.md", "Guide\n");
        testsupport::runGit({"-C", shopFolder, "init", "-q"});
        testsupport::runGit({"-C", shopFolder, "add", "."});
        testsupport::runGit(
            {"-C", shopFolder, "-c", "user.name=Ada", "-c", "user.email=ada@example.com", "commit", "-qm", "First"});
        environment.temp.writeFile("work/Shop/README.md", "Shop, changed\n");
        environment.temp.writeFile("work/Shop/notes.txt", "Not yet added\n");
        duzudevi::ProjectLocations::setSharedForTesting(nullptr);
        {
            duzudevi::ProjectsManager projects(
                true, duzudevi::StoreContext{duzudevi::ProjectLocations::shared(), sessions.chats()});
            projects.addProject(shopFolder);
        }
        RunConfigurationStore::setRepoType(RepoType::webApp, ".", shopFolder);
        writeContents(GameModelLibrary::stateDirectory(shopFolder) + "/models.json", "{}");
        duzudevi::ProjectLocations::setSharedForTesting(nullptr);
    }

    ~ConversionCrash() { duzudevi::ProjectLocations::setSharedForTesting(nullptr); }

    ChildRun run(const Kill& kill) { return runChild("convert", environment.temp.path(), kill); }

    QString mode() const { return QStringLiteral("convert"); }
    QString root() const { return environment.temp.path(); }

    // What the launch lists, what the project's repository holds and what
    // git says of it, and the state kept under the repository's key.
    tests::ReaderView reading() const
    {
        const std::unique_ptr<duzudevi::ProjectsManager> projects = listedProjects();
        tests::ReaderView view;
        for (const std::shared_ptr<duzudevi::ProjectModel>& project : projects->projects())
            view["(listed) " + QDir(root()).relativeFilePath(project->path())] = project->layout().isRepository()
                ? QByteArray("repository") : "folder of " + project->layout().repositories().join(u',').toUtf8();
        view["(top) "] = namesIn(shopFolder).join(u',').toUtf8();
        const bool converted = !duzudevi::ProjectLayout::detect(shopFolder).isRepository();
        const QString key = converted ? QStringLiteral("Shop") : QStringLiteral(".");
        const QString repository = converted ? shopFolder + "/Shop" : shopFolder;
        for (const char* file : {"README.md", "notes.txt", "docs/guide.md"})
            view[file] = contentsOf(repository + u'/' + QString::fromLatin1(file));
        view["(git log)"] = testsupport::gitOutput({"-C", repository, "log", "--format=%s"}).toUtf8();
        view["(git status)"] = testsupport::gitOutput({"-C", repository, "status", "--porcelain"}).toUtf8();
        for (const QString& stateKey : {QStringLiteral("."), QStringLiteral("Shop")}) {
            const std::optional<RepositoryRunConfiguration> configuration
                = RunConfigurationStore::configuration(stateKey, shopFolder);
            view["(type under) " + stateKey] = configuration ? QByteArray::number(int(configuration->type)) : "none";
        }
        view["(models of) " + key] = contentsOf(GameModelLibrary::stateDirectory(repository) + "/models.json");
        return view;
    }

    // The conversion again: it converts a project the launch put back, and
    // leaves one it completed as it is.
    void retry(bool converted)
    {
        const std::unique_ptr<duzudevi::ProjectsManager> projects = listedProjects();
        ChatLookup::setProjectsManager(projects.get());
        const std::optional<QString> repository
            = testsupport::runTask(convertProjectToFolder(projects->projectNamed("Shop"), "asking", {}));
        ChatLookup::setProjectsManager(nullptr);
        EXPECT_EQ(repository.has_value(), !converted);
    }

    std::unique_ptr<duzudevi::ProjectsManager> listedProjects() const
    {
        duzudevi::ProjectLocations::setSharedForTesting(nullptr);
        return std::make_unique<duzudevi::ProjectsManager>(
            true, duzudevi::StoreContext{duzudevi::ProjectLocations::shared(), sessions.chats()});
    }

    // Whether the launch found the project turned into a folder; either way all of it is where the list says.
    bool expectNothingLostAfterLaunch()
    {
        const std::unique_ptr<duzudevi::ProjectsManager> projects = launchAgain(sessions);
        EXPECT_TRUE(ProjectChangeJournal::unfinished().empty());
        EXPECT_EQ(namesIn(environment.temp.filePath("work")), QStringList{"Shop"}) << "something hidden was left";
        if (projects->projects().size() != 1) {
            ADD_FAILURE() << "listed " << projects->projects().size() << " projects";
            return false;
        }
        const std::shared_ptr<duzudevi::ProjectModel> shop = projects->projects().front();
        EXPECT_EQ(shop->path(), shopFolder);
        const bool converted = !shop->layout().isRepository();
        if (converted) {
            EXPECT_EQ(shop->layout(), duzudevi::ProjectLayout::folder({"Shop"}));
            EXPECT_EQ(namesIn(shopFolder), QStringList{"Shop"});
        }
        const QString repository = converted ? shopFolder + "/Shop" : shopFolder;
        EXPECT_EQ(contentsOf(repository + "/README.md"), "Shop, changed\n");
        EXPECT_EQ(contentsOf(repository + "/notes.txt"), "Not yet added\n");
        EXPECT_EQ(contentsOf(repository + "/docs/guide.md"), "Guide\n");
        EXPECT_EQ(testsupport::gitOutput({"-C", repository, "log", "--format=%s"}), "First\n");
        EXPECT_EQ(testsupport::gitOutput({"-C", repository, "status", "--porcelain"}), " M README.md\n?? notes.txt\n");

        const QString key = converted ? "Shop" : ".";
        const std::optional<RepositoryRunConfiguration> configuration
            = RunConfigurationStore::configuration(key, shopFolder);
        EXPECT_TRUE(configuration && configuration->type == RepoType::webApp) << "no repository type under " << key.toStdString();
        EXPECT_FALSE(RunConfigurationStore::configuration(converted ? "." : "Shop", shopFolder));
        EXPECT_EQ(contentsOf(GameModelLibrary::stateDirectory(repository) + "/models.json"), "{}");
        return converted;
    }

    tests::ScopedProjectsEnvironment environment{true};
    tests::ScopedChatSessions sessions{environment.temp.filePath("app/ZRChats")};
    QString shopFolder;
};

TEST(InterruptedProjectChangesTest, AConversionKilledAtAnyStepIsUndoneOrCompletedAtTheNextLaunch)
{
    // The steps it records: out of the way, the new folder, into it, then five pieces of state.
    constexpr int recordedSteps = 8;
    constexpr int lastStepBeforeTheContentIsInside = 3;
    for (int step = 1; step <= recordedSteps + 1; ++step) {
        SCOPED_TRACE(step);
        ConversionCrash crash;
        const bool killed = crash.run({step, std::nullopt}).killed;
        EXPECT_EQ(killed, step <= recordedSteps);
        EXPECT_EQ(crash.expectNothingLostAfterLaunch(), step > lastStepBeforeTheContentIsInside);
    }
}

// The conversion killed before its content moved inside, then the launch's
// undo killed once the content is back but before its record goes: the
// launch after those finds the project as it was, its state under its key.
TEST(InterruptedProjectChangesTest, AnUndoKilledOnceTheContentIsBackLeavesTheProjectAsItWas)
{
    constexpr int moveInsideStep = 3;
    ConversionCrash crash;
    ASSERT_TRUE(crash.run({moveInsideStep, std::nullopt}).killed);
    // The record as the undo last wrote it, put back after the undo ends,
    // as a kill just before the record goes would leave it.
    const QString journals = crash.environment.temp.filePath("app/ProjectChanges");
    const auto recorded = [&journals] {
        std::map<QString, QByteArray> files;
        for (const QString& name : QDir(journals).entryList(QDir::Files))
            files[name] = contentsOf(journals + u'/' + name);
        return files;
    };
    std::map<QString, QByteArray> lastWritten = recorded();
    ASSERT_FALSE(lastWritten.empty());
    ProjectChangeJournal::setStepHookForTesting([&](const ProjectChangeJournal::Record&) { lastWritten = recorded(); });
    launchAgain(crash.sessions);
    ProjectChangeJournal::setStepHookForTesting(nullptr);
    for (const auto& [name, bytes] : lastWritten)
        writeContents(journals + u'/' + name, bytes);
    EXPECT_FALSE(crash.expectNothingLostAfterLaunch());
}

TEST(InterruptedProjectChangesTest, AConversionAndItsRecoveryKilledAnywhereLeaveTheProjectAsItWasOrConverted)
{
    tests::expectWholeAfterTwoKills("folder conversion", [] { return std::make_unique<ConversionCrash>(); });
}

TEST(InterruptedProjectChangesTest, AConversionKilledAtRandomMomentsLosesNothing)
{
    std::chrono::microseconds wholeRun;
    {
        ConversionCrash crash;
        wholeRun = crash.run({}).ranFor;
        ASSERT_TRUE(crash.expectNothingLostAfterLaunch());
    }
    for (const std::chrono::microseconds pause : randomPauses(wholeRun)) {
        const Kill kill{0, pause};
        SCOPED_TRACE(describe(kill).toStdString());
        ConversionCrash crash;
        crash.run(kill);
        crash.expectNothingLostAfterLaunch();
    }
}

// A clone of "tool.git" into a new project in "clones", from a git host the child serves.
class CloneCrash {
public:
    CloneCrash() { duzudevi::ProjectLocations::setSharedForTesting(nullptr); }
    ~CloneCrash() { duzudevi::ProjectLocations::setSharedForTesting(nullptr); }

    ChildRun run(const Kill& kill) { return runChild("clone", environment.temp.path(), kill); }
    tests::ChangingCallRun runKilledAtChangingCall(int killAt)
    {
        return tests::runChangeChildKilledAtChangingCall("clone", environment.temp.path(), killAt);
    }

    // Whether the launch found the clone listed; either way nothing half-made is left or listed.
    bool expectNothingHalfMadeAfterLaunch()
    {
        const std::unique_ptr<duzudevi::ProjectsManager> projects = launchAgain(sessions);
        EXPECT_TRUE(ProjectChangeJournal::unfinished().empty());
        const QString clones = environment.temp.filePath("clones");
        const QStringList left = namesIn(clones);
        if (left.isEmpty()) {
            EXPECT_TRUE(projects->projects().empty());
            return false;
        }
        EXPECT_EQ(left, QStringList{"tool"}) << "a hidden clone was left";
        const QString tool = clones + "/tool";
        EXPECT_EQ(projects->projects().size(), 1U);
        EXPECT_TRUE(projects->projectNamed("tool") && projects->projectNamed("tool")->path() == tool);
        EXPECT_EQ(contentsOf(tool + "/README.md"), "served over https\n");
        EXPECT_EQ(testsupport::gitOutput({"-C", tool, "log", "--format=%s"}), "Start\n");
        EXPECT_EQ(testsupport::gitOutput({"-C", tool, "status", "--porcelain"}), "");
        return true;
    }

    tests::ScopedProjectsEnvironment environment{true};
    tests::ScopedChatSessions sessions{environment.temp.filePath("app/ZRChats")};
};

TEST(InterruptedProjectChangesTest, ACloneKilledAtAnyStepLeavesNothingAndTheNextCloneTakesTheName)
{
    // The steps it records: the clone into the hidden folder, and its rename into place.
    constexpr int recordedSteps = 2;
    for (int step = 1; step <= recordedSteps; ++step) {
        SCOPED_TRACE(step);
        CloneCrash crash;
        EXPECT_TRUE(crash.run({step, std::nullopt}).killed);
        EXPECT_FALSE(crash.expectNothingHalfMadeAfterLaunch());

        EXPECT_FALSE(crash.run({}).killed);
        EXPECT_TRUE(crash.expectNothingHalfMadeAfterLaunch()) << "the clone after the kill went elsewhere";
    }
}

TEST(InterruptedProjectChangesTest, ACloneKilledAtRandomMomentsLeavesNothingHalfMade)
{
    std::chrono::microseconds wholeRun;
    {
        CloneCrash crash;
        wholeRun = crash.run({}).ranFor;
        ASSERT_TRUE(crash.expectNothingHalfMadeAfterLaunch());
    }
    for (const std::chrono::microseconds pause : randomPauses(wholeRun)) {
        const Kill kill{0, pause};
        SCOPED_TRACE(describe(kill).toStdString());
        CloneCrash crash;
        crash.run(kill);
        crash.expectNothingHalfMadeAfterLaunch();
    }
}

TEST(InterruptedProjectChangesTest, ACloneKilledAtAnyChangingCallLeavesNothingHalfMadeNorASaveTemporary)
{
    int total = 0;
    {
        CloneCrash crash;
        const tests::ChangingCallRun run = crash.runKilledAtChangingCall(0);
        EXPECT_EQ(run.exitCode, 0);
        total = run.changingCalls;
        ASSERT_TRUE(crash.expectNothingHalfMadeAfterLaunch());
    }
    // A clone is long; its kills are few. The transfer's calls vary a little
    // from run to run: a late point may find the clone done.
    for (const int call : tests::killPoints(total, 12)) {
        SCOPED_TRACE(call);
        CloneCrash crash;
        crash.runKilledAtChangingCall(call);
        const bool listed = crash.expectNothingHalfMadeAfterLaunch();
        EXPECT_EQ(tests::leftoverTemporariesIn(crash.environment.temp.filePath("app")), QStringList());
        // The clone keeps the folder it was made in among the settings.
        EXPECT_EQ(tests::leftoverTemporariesIn(QFileInfo(duzudevi::UserDefaults::defaultFilePath()).path()), QStringList());
        if (listed)
            continue;
        EXPECT_EQ(crash.runKilledAtChangingCall(0).exitCode, 0);
        EXPECT_TRUE(crash.expectNothingHalfMadeAfterLaunch()) << "the clone after the kill went elsewhere";
    }
}

// The folder "Shop" at work/Shop, which the child adds to the projects.
class ProjectAddCrash {
public:
    ProjectAddCrash()
    {
        shopFolder = environment.temp.makeFolder("work/Shop");
        environment.temp.writeFile("work/Shop/README.md", "Shop\n");
        duzudevi::ProjectLocations::setSharedForTesting(nullptr);
    }
    ~ProjectAddCrash() { duzudevi::ProjectLocations::setSharedForTesting(nullptr); }

    tests::ChangingCallRun run(int killAt)
    {
        return tests::runChangeChildKilledAtChangingCall("add-project", environment.temp.path(), killAt);
    }

    // Whether the launch lists the project; either way no temporary of its saves is left.
    bool listedAfterLaunch()
    {
        const std::unique_ptr<duzudevi::ProjectsManager> projects = launchAgain(sessions);
        EXPECT_EQ(tests::leftoverTemporariesIn(environment.temp.filePath("app")), QStringList());
        EXPECT_EQ(contentsOf(shopFolder + "/README.md"), "Shop\n");
        if (projects->projects().empty())
            return false;
        EXPECT_EQ(projects->projects().size(), 1U);
        EXPECT_EQ(projects->projects().front()->path(), shopFolder);
        return true;
    }

    tests::ScopedProjectsEnvironment environment{true};
    tests::ScopedChatSessions sessions{environment.temp.filePath("app/ZRChats")};
    QString shopFolder;
};

TEST(InterruptedProjectChangesTest, AProjectAddedWhileKilledAtAnyChangingCallIsListedOrNotAndAddedOnceOnRetry)
{
    int total = 0;
    {
        ProjectAddCrash whole;
        const tests::ChangingCallRun run = whole.run(0);
        EXPECT_EQ(run.exitCode, 0);
        total = run.changingCalls;
        ASSERT_TRUE(whole.listedAfterLaunch());
    }
    for (const int call : tests::killPoints(total, 40)) {
        SCOPED_TRACE(call);
        ProjectAddCrash crash;
        ASSERT_TRUE(crash.run(call).killed);
        crash.listedAfterLaunch();

        EXPECT_EQ(crash.run(0).exitCode, 0);
        EXPECT_TRUE(crash.listedAfterLaunch());
    }
}

// The template project "Shop" at work/Shop, whose Info.plist and build
// setting both hold the identifier "com.organizationName.Shop".
class XcodeChangeCrash {
public:
    XcodeChangeCrash()
    {
        shopFolder = environment.temp.makeFolder("work/Shop");
        for (const TemplateFile& file : ProjectTemplateFiles::writeIOSApp("Shop"))
            environment.temp.writeFile("work/Shop/" + file.path, file.data);
        filesBefore = filesIn(shopFolder);
    }

    ChildRun run(const Kill& kill) { return runChild("xcode", environment.temp.path(), kill); }

    // Whether the launch found the change made; either way the Info.plist
    // and the project file agree, and nothing the change wrote on its way is left.
    bool expectOldPairOrNewAfterLaunch()
    {
        tests::finishInterruptedWork();
        EXPECT_EQ(namesIn(environment.temp.filePath("app/FileChanges")), QStringList());
        EXPECT_EQ(filesIn(shopFolder), filesBefore) << "a temporary file was left";
        const std::optional<QString> plist =
            XcodeProjectManager::readInfoPlistFile(shopFolder + "/Shop/Info.plist", "CFBundleIdentifier");
        const std::optional<QString> setting = XcodeProjectManager::bundleIdentifier(shopFolder);
        const bool changed = setting == "com.example.moved";
        if (changed)
            EXPECT_EQ(plist, "$(PRODUCT_BUNDLE_IDENTIFIER)");
        else
            EXPECT_TRUE(plist == "com.organizationName.Shop" && setting == "com.organizationName.Shop")
                << "the Info.plist holds " << plist.value_or("nothing").toStdString() << ", the project "
                << setting.value_or("nothing").toStdString();
        return changed;
    }

    static QStringList filesIn(const QString& folder)
    {
        QStringList files;
        QDirIterator walk(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (walk.hasNext())
            files.append(QDir(folder).relativeFilePath(walk.next()));
        files.sort();
        return files;
    }

    tests::ScopedProjectsEnvironment environment{true};
    QString shopFolder;
    QStringList filesBefore;
};

TEST(InterruptedProjectChangesTest, AnXcodeChangeKilledAtAnyStepLeavesTheOldFilesOrTheNewAndNoTemporaryOne)
{
    // Its steps: writing the files beside their own, switching them in,
    // clearing what they replaced.
    constexpr int steps = 3;
    constexpr int lastStepBeforeTheRenames = 1;
    for (int step = 1; step <= steps + 1; ++step) {
        SCOPED_TRACE(step);
        XcodeChangeCrash crash;
        EXPECT_EQ(crash.run({step, std::nullopt}).killed, step <= steps);
        EXPECT_EQ(crash.expectOldPairOrNewAfterLaunch(), step > lastStepBeforeTheRenames);
    }
}

} // namespace
} // namespace vosk::testing
