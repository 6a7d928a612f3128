#include "Core/Haptics/GameHapticLibrary.h"
#include "Core/Haptics/HapticsManifestTemplate.h"
#include "Core/Haptics/HapticsManifestText.h"

#include "Git/GitManagerChanges.h"

#include "GitCommandLine.h"
#include "RunTask.h"
#include "Support/KilledAtChangingCall.h"
#include "Support/KilledTwiceAtChangingCalls.h"
#include "Support/LeftoverTemporaries.h"
#include "Support/ScopedProjectsEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <memory>

// The effect "jump" is saved into a game without a haptics manifest (the
// template is written first, then the entry) by a child process killed
// just before one of its calls that change a file; the next launch, run here
// on what the child left, must find the manifest missing or whole and no
// temporary file, and saving again must succeed.

namespace vosk::GameHapticLibrary {
namespace {

// The game "Racer", a git repository with a first commit.
class HapticSaveCrash {
public:
    HapticSaveCrash()
    {
        environment.temp.writeFile("projects/Racer/README.md", "Racer\n");
        testsupport::runGit({"-C", racer, "init", "-q"});
        testsupport::runGit({"-C", racer, "add", "."});
        testsupport::runGit(
            {"-C", racer, "-c", "user.name=Ada", "-c", "user.email=ada@example.com", "commit", "-qm", "First"});
    }

    tests::ChangingCallRun run(int killAt)
    {
        return tests::runChangeChildKilledAtChangingCall("save-haptic", environment.temp.path(), killAt);
    }

    QString mode() const { return QStringLiteral("save-haptic"); }
    QString root() const { return environment.temp.path(); }

    // The game's files but git's own, and the effects the app reads from its
    // manifest. Without folders: an empty one the scene's file was to go
    // into is no part of the game a reader or git sees.
    tests::ReaderView reading() const
    {
        tests::ReaderView view;
        tests::addItemsOfFolder(racer, view);
        std::erase_if(view, [](const auto& item) {
            return item.first.startsWith(QStringLiteral(".git/")) || item.first.endsWith(u'/');
        });
        QFile manifest(manifestPath(racer));
        if (manifest.open(QIODevice::ReadOnly)) {
            QStringList names;
            for (const Haptic& haptic : haptics(QString::fromUtf8(manifest.readAll())))
                names.append(haptic.name);
            view["(read) effects"] = names.join(u',').toUtf8();
        }
        return view;
    }

    void retry(bool)
    {
        EXPECT_TRUE(upsert(QStringLiteral("jump"),
            duzudevi::Json::parse(R"({"events":[{"type":"transient","time":0,"intensity":0.6}]})"), racer));
    }

    // The effects a reader finds; none for a missing manifest, and a failure for a torn one.
    QStringList savedEffects() const
    {
        QFile manifest(manifestPath(racer));
        if (!manifest.exists())
            return {};
        EXPECT_TRUE(manifest.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(manifest.readAll());
        QStringList names;
        for (const Haptic& haptic : haptics(text))
            names.append(haptic.name);
        EXPECT_TRUE(names.isEmpty() ? text == manifestTemplate() : names == QStringList{"jump"}) << text.toStdString();
        return names;
    }

    tests::ScopedProjectsEnvironment environment{true};
    QString racer = environment.projectFolder("Racer");
};

int changingCallsOfAWholeSave()
{
    HapticSaveCrash whole;
    const tests::ChangingCallRun run = whole.run(0);
    EXPECT_FALSE(run.killed);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(whole.savedEffects(), QStringList{"jump"});
    return run.changingCalls;
}

TEST(InterruptedHapticSaveTest, ASaveKilledAtAnyChangingCallLeavesTheManifestWholeAndNothingElseAfterTheNextLaunch)
{
    const int total = changingCallsOfAWholeSave();
    ASSERT_GT(total, 0);
    for (const int call : tests::killPoints(total, 40)) {
        SCOPED_TRACE(call);
        HapticSaveCrash crash;
        ASSERT_TRUE(crash.run(call).killed);
        tests::finishInterruptedWork();
        EXPECT_EQ(tests::leftoverTemporariesIn(crash.racer), QStringList());
        crash.savedEffects();

        const tests::ChangingCallRun retry = crash.run(0);
        EXPECT_FALSE(retry.killed);
        EXPECT_EQ(retry.exitCode, 0);
        EXPECT_EQ(crash.savedEffects(), QStringList{"jump"});
    }
}

TEST(InterruptedHapticSaveTest, ASaveAndItsRecoveryKilledAnywhereLeaveNoManifestOrOneWithTheEffect)
{
    tests::expectWholeAfterTwoKills("haptic save", [] { return std::make_unique<HapticSaveCrash>(); });
}

// The game with a manifest the app cannot edit: its text has no map.
class HapticSaveOverUnreadableCrash : public HapticSaveCrash {
public:
    static constexpr const char* unreadable = "export const NOT_THE_MAP = 1;\n";

    HapticSaveOverUnreadableCrash() { environment.temp.writeFile("projects/Racer/src/haptics.js", unreadable); }

    // The copy kept of the person's file is named by the time it was made.
    tests::ReaderView reading() const
    {
        tests::ReaderView view;
        for (auto& [name, bytes] : HapticSaveCrash::reading())
            view[tests::withoutSetAsideStamp(name)] = bytes;
        return view;
    }

    QStringList copies() const { return QDir(racer + "/src").entryList({"haptics.unreadable-*"}, QDir::Files); }
};

// A manifest the app cannot edit is replaced by the template holding the
// effect, its text kept beside it, as one change: a save killed at any
// changing call leaves, after the next launch, the person's file alone in
// place, or the saved manifest and one copy of the person's text.
TEST(InterruptedHapticSaveTest, ASaveOverAnUnreadableManifestKilledAnywhereLeavesItAloneOrSavedWithItsCopy)
{
    int total = 0;
    {
        HapticSaveOverUnreadableCrash whole;
        const tests::ChangingCallRun run = whole.run(0);
        ASSERT_FALSE(run.killed);
        EXPECT_EQ(run.exitCode, 0);
        total = run.changingCalls;
    }
    ASSERT_GT(total, 0);
    for (int call = 1; call <= total; ++call) {
        SCOPED_TRACE(call);
        HapticSaveOverUnreadableCrash crash;
        ASSERT_TRUE(crash.run(call).killed);
        tests::finishInterruptedWork();
        EXPECT_EQ(tests::leftoverTemporariesIn(crash.racer), QStringList());
        const QByteArray text = crash.environment.temp.readFile("projects/Racer/src/haptics.js");
        const QStringList copies = crash.copies();
        if (text == HapticSaveOverUnreadableCrash::unreadable) {
            EXPECT_EQ(copies, QStringList()) << "a copy beside the person's file";
            continue;
        }
        EXPECT_EQ(crash.savedEffects(), QStringList{"jump"});
        ASSERT_EQ(copies.size(), 1) << copies.join(u',').toStdString();
        EXPECT_EQ(crash.environment.temp.readFile("projects/Racer/src/" + copies[0]), HapticSaveOverUnreadableCrash::unreadable);
    }
}

TEST(InterruptedHapticSaveTest, ASaveOverAnUnreadableManifestAndItsRecoveryKilledAnywhereLeaveItAloneOrSaved)
{
    tests::expectWholeAfterTwoKills("haptic save over an unreadable manifest",
        [] { return std::make_unique<HapticSaveOverUnreadableCrash>(); });
}

TEST(InterruptedHapticSaveTest, ACommitOfTheGameAfterAKilledSaveLeavesOutTheTemporaryTheKillLeft)
{
    const int total = changingCallsOfAWholeSave();
    int leftTemporaries = 0;
    for (int call = 1; call <= total; ++call) {
        SCOPED_TRACE(call);
        HapticSaveCrash crash;
        ASSERT_TRUE(crash.run(call).killed);
        if (tests::leftoverTemporariesIn(crash.racer).isEmpty())
            continue;
        ++leftTemporaries;
        // Something of the person's to commit beside it, before the next launch.
        crash.environment.temp.writeFile("projects/Racer/notes.txt", "Notes\n");
        testsupport::runTask(duzudevi::GitManager::commit(crash.racer, "After the kill", {}));
        const QString committed = testsupport::gitOutput({"-C", crash.racer, "ls-tree", "-r", "--name-only", "HEAD"});
        EXPECT_TRUE(committed.contains("notes.txt"));
        EXPECT_FALSE(committed.contains(".tarnwick-write-")) << committed.toStdString();
    }
    EXPECT_GT(leftTemporaries, 0) << "no kill left a temporary to commit";
}

} // namespace
} // namespace vosk::GameHapticLibrary
