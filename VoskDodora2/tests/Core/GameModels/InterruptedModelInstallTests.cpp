#include "Core/GameModels/GameModelInstallation.h"
#include "Core/GameModels/GameModelLibrary.h"
#include "Core/GameModels/ModelReferenceRig.h"
#include "Core/StepJournals/StepJournal.h"

#include "Core/Application/AppResources.h"
#include "Support/KilledAtChangingCall.h"
#include "Support/KilledChangeChild.h"
#include "Support/LeftoverTemporaries.h"
#include "Support/KnightInstalls.h"
#include "Support/KilledTwiceAtChangingCalls.h"
#include "Support/ScopedProjectsEnvironment.h"

#include "ScopedEnvironmentVariable.h"

#include <QDir>
#include <gtest/gtest.h>

// A model installed over an installed one runs in a child process that is
// killed at each step its journal records, or just before one of its calls
// that change a file; the next launch, run here on what the child left, must
// find the old install whole or the new one whole, and no temporary file.

namespace vosk::GameModelLibrary {
namespace {

// Every part of one install of "knight" as a reader finds it.
struct InstalledKnight {
    QByteArray model;
    std::optional<QByteArray> walking;
    std::optional<QByteArray> rig;
    std::vector<Entry> entries;

    bool operator==(const InstalledKnight&) const = default;
};

std::optional<QByteArray> contentsIfAny(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

QStringList allNamesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

std::string describe(const InstalledKnight& knight)
{
    return "model of " + std::to_string(knight.model.size()) + " bytes, walking " + (knight.walking ? "yes" : "no")
        + ", rig " + (knight.rig ? "yes" : "no") + ", "
        + (knight.entries.empty() ? std::string("no entry") : knight.entries.front().description.toStdString());
}

// The game "Racer" with the model runtime in its own resources folder, and
// "knight" installed in it by this process.
class ModelInstallCrash {
public:
    explicit ModelInstallCrash(bool runnerFirst)
    {
        resources.writeFile("GameModels/models.js", "export function createModel() {}\n");
        resources.writeFile("GameModels/addons/loaders/GLTFLoader.js", "// loader\n");
        testing::installKnight(runnerFirst, racer);
    }

    tests::ChildRun run(const QString& mode, const tests::Kill& kill)
    {
        return tests::runChangeChild(mode, environment.temp.path(), kill);
    }

    InstalledKnight installed() const
    {
        return {contentsIfAny(racer + "/assets/models/knight.glb").value_or(QByteArray()),
                contentsIfAny(racer + "/assets/models/knight.walking.glb"),
                contentsIfAny(referenceFile("knight", racer)), readManifest(racer).models};
    }

    tests::ChangingCallRun runKilledAtChangingCall(const QString& mode, int killAt)
    {
        return tests::runChangeChildKilledAtChangingCall(mode, environment.temp.path(), killAt);
    }

    // What the launch runs, then what it finds: nothing staged is left.
    InstalledKnight afterLaunch() const
    {
        tests::finishInterruptedWork();
        EXPECT_TRUE(StepJournal::unfinished("FileChanges").empty());
        EXPECT_TRUE(StepJournal::unfinished("ModelInstalls").empty());
        EXPECT_EQ(tests::leftoverTemporariesIn(racer), QStringList());
        EXPECT_EQ(tests::leftoverTemporariesIn(environment.temp.filePath("app/ZRMeta")), QStringList());
        const InstalledKnight knight = installed();
        QStringList expected{"knight.glb"};
        if (knight.walking)
            expected.append("knight.walking.glb");
        EXPECT_EQ(allNamesIn(racer + "/assets/models"), expected);
        const QStringList rigs = allNamesIn(QFileInfo(referenceFile("knight", racer)).path());
        EXPECT_EQ(rigs, knight.rig ? QStringList{"knight.reference.glb"} : QStringList());
        return knight;
    }

    tests::ScopedProjectsEnvironment environment{true};
    QString racer = environment.projectFolder("Racer");
    testsupport::TemporaryFolder resources;
    testsupport::ScopedEnvironmentVariable resourcesFolder{AppResources::overrideVariable, resources.path().toUtf8()};
};

// A statue installed over the runner, or the runner over the statue, for the two-kill tests.
class ModelInstallOverTheOther : public ModelInstallCrash {
public:
    explicit ModelInstallOverTheOther(bool runner)
        : ModelInstallCrash(!runner)
        , runner(runner)
    {
    }

    QString mode() const { return runner ? QStringLiteral("install-runner") : QStringLiteral("install-statue"); }
    QString root() const { return environment.temp.path(); }

    tests::ReaderView reading() const
    {
        const InstalledKnight knight = installed();
        tests::ReaderView view{{"model", knight.model}};
        if (knight.walking)
            view["walking"] = *knight.walking;
        if (knight.rig)
            view["rig"] = *knight.rig;
        for (const Entry& entry : knight.entries)
            view["(listed) " + entry.name] = (entry.description + u' ' + entry.textureResolution.value_or("2k")).toUtf8();
        return view;
    }

    // In a process like the one killed: the PNG in the statue's texture
    // records the resolution of the process's screen, which differs here.
    void retry(bool) { EXPECT_EQ(runKilledAtChangingCall(mode(), 0).exitCode, 0); }

    bool runner;
};

TEST(InterruptedModelInstallTest, AnInstallAndItsRecoveryKilledAnywhereLeaveTheOldInstallOrTheNew)
{
    for (const bool runner : {false, true})
        tests::expectWholeAfterTwoKills(runner ? "model install (runner)" : "model install (statue)",
            [runner] { return std::make_unique<ModelInstallOverTheOther>(runner); });
}

// Where the file system keeps no second name of a file (FAT, exFAT: every
// hard link fails), an install over the other still succeeds and is whole
// under every kill.
TEST(InterruptedModelInstallTest, AnInstallWhereHardLinksFailIsWholeUnderKills)
{
    const testsupport::ScopedEnvironmentVariable linksFail{"TARNWICK_LINKS_UNSUPPORTED", "1"};
    tests::expectWholeAfterTwoKills("model install (statue) without hard links",
        [] { return std::make_unique<ModelInstallOverTheOther>(false); });
}

TEST(InterruptedModelInstallTest, AnInstallKilledAtAnyStepLeavesTheOldInstallOrTheNew)
{
    const struct {
        const char* mode;
        bool runnerFirst;
        // The steps of the writing, after which the launch finishes the switch.
        int writingSteps;
        int recordedSteps;
    } cases[] = {
        // The journal's writing, switching and clearing.
        // A statue over a runner: the model and the manifest written; the walking file and the rig go.
        {"install-statue", true, 1, 3},
        // A runner over a statue: four files written and switched in.
        {"install-runner", false, 1, 3},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.mode);
        InstalledKnight before;
        InstalledKnight after;
        {
            ModelInstallCrash whole(each.runnerFirst);
            before = whole.installed();
            EXPECT_FALSE(whole.run(each.mode, {}).killed);
            after = whole.afterLaunch();
        }
        ASSERT_NE(before, after);
        EXPECT_EQ(after.walking.has_value(), !each.runnerFirst);
        EXPECT_EQ(after.rig.has_value(), !each.runnerFirst);
        for (int step = 1; step <= each.recordedSteps + 1; ++step) {
            SCOPED_TRACE(step);
            ModelInstallCrash crash(each.runnerFirst);
            EXPECT_EQ(crash.run(each.mode, {step, std::nullopt}).killed, step <= each.recordedSteps);
            const InstalledKnight found = crash.afterLaunch();
            EXPECT_EQ(found, step <= each.writingSteps ? before : after) << describe(found);
        }
    }
}

TEST(InterruptedModelInstallTest, AnInstallKilledAtAnyChangingCallLeavesTheOldInstallOrTheNewAndARetryInstallsIt)
{
    for (const auto& [mode, runnerFirst] : {std::pair{"install-statue", true}, std::pair{"install-runner", false}}) {
        SCOPED_TRACE(mode);
        InstalledKnight before;
        InstalledKnight after;
        int total = 0;
        {
            ModelInstallCrash whole(runnerFirst);
            before = whole.installed();
            const tests::ChangingCallRun run = whole.runKilledAtChangingCall(mode, 0);
            EXPECT_EQ(run.exitCode, 0);
            total = run.changingCalls;
            after = whole.afterLaunch();
        }
        ASSERT_NE(before, after);
        // Two installs, each retried after every kill: 30 kills each keep the test short.
        for (const int call : tests::killPoints(total, 30)) {
            SCOPED_TRACE(call);
            ModelInstallCrash crash(runnerFirst);
            ASSERT_TRUE(crash.runKilledAtChangingCall(mode, call).killed);
            const InstalledKnight found = crash.afterLaunch();
            EXPECT_TRUE(found == before || found == after) << describe(found);

            EXPECT_EQ(crash.runKilledAtChangingCall(mode, 0).exitCode, 0);
            EXPECT_EQ(crash.afterLaunch(), after);
        }
    }
}

} // namespace
} // namespace vosk::GameModelLibrary

namespace vosk::GameModelLibrary {
namespace {

// An install of an earlier version killed midway left its own journal and
// its staged files: the statue written as ".knight.glb.installing" over the
// installed runner. The launch finishes it once, as that version would have.
TEST(InterruptedModelInstallTest, AnEarlierVersionsInstallIsFinishedAtTheLaunchAsItWouldHaveBeen)
{
    const struct {
        const char* step;
        bool completed;
        // Killed before its files were switched, else once they were and before the manifest.
        bool staged;
    } cases[] = {
        {"staging model", false, true},
        {"switching model", true, true},
        {"switching manifest", true, false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.step);
        ModelInstallCrash crash(true);
        const InstalledKnight before = crash.installed();
        const QByteArray statue = testing::modelBytes({{1, 2, 0.5}, true, {}});
        if (each.staged) {
            crash.environment.temp.writeFile("projects/Racer/assets/models/.knight.glb.installing", statue);
        } else {
            crash.environment.temp.writeFile("projects/Racer/assets/models/knight.glb", statue);
            QFile::remove(crash.racer + "/assets/models/knight.walking.glb");
            QFile::remove(referenceFile("knight", crash.racer));
        }
        const duzudevi::Json record{{"repository", crash.racer.toStdString()}, {"name", "knight"},
                                    {"description", "A statue of a knight."}, {"textureResolution", "4k"},
                                    {"walking", false}, {"rig", false}};
        StepJournal::begin("ModelInstalls", record, each.step);

        const InstalledKnight found = crash.afterLaunch();
        if (each.completed)
            EXPECT_EQ(found, (InstalledKnight{statue, std::nullopt, std::nullopt,
                                              {{"knight", "A statue of a knight.", QStringLiteral("4k")}}}))
                << describe(found);
        else
            EXPECT_EQ(found, before) << describe(found);
        EXPECT_FALSE(QFile::exists(crash.racer + "/assets/models/.knight.glb.installing"));
    }
}

} // namespace
} // namespace vosk::GameModelLibrary
