/*
 * Runs real scripts inside the sandbox and judges them from both sides: by what they print and,
 * where they try to write, by what the host's files hold afterwards. Tests that need a tree build
 * it first and call handOverFixture before the first run. attemptsIn turns a list of tries into
 * one script, whose output is compared whole and in order. The instantiation at the end runs every
 * test as two users.
 */
#include "Core/Shell/SandboxFixture.h"

#include "GitCommandLine.h"

#include <QFile>
#include <QRegularExpression>
#include <sys/wait.h>

#include <gtest/gtest.h>

using namespace shelltests;

namespace {

// The stored value is a wait status, not an exit code: an exit with 1 is kept as 256 on Linux. A
// command ended by a signal gives -1, so it cannot pass for a success.
int exitCode(const SandboxTestRun& run)
{
    return WIFEXITED(run.exitStatus) ? WEXITSTATUS(run.exitStatus) : -1;
}

// Mount point → options ("rw"/"ro" first) of the sandbox's own mount table.
QHash<QString, QString> mountOptions(const QString& mountInfo)
{
    QHash<QString, QString> options;
    for (const QString& line : mountInfo.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // In a line such as "25 1 8:1 / /data ro,nosuid - ext4 ..." field 4 is the mount point
        // "/data" and field 5 its options "ro,nosuid". Shorter lines are skipped.
        const QStringList fields = line.split(QLatin1Char(' '));
        if (fields.size() > 5)
            options.insert(fields[4], fields[5]); // a later mount over the same point wins
    }
    return options;
}

// A script that runs each attempt ("try name 'command'") in a subshell in
// the folder and prints "name=ok" or "name=refused".
QString attemptsIn(const QString& folder, const QString& attempts)
{
    // The subshell keeps a cd or exit of one attempt from the next, but changes to files stay, so
    // the order of attempts matters. "refused" stands for any failure, whatever its cause, which
    // is why the tests also look at the files. If cd fails, the script ends before any attempt
    // runs in the wrong folder. The folder stands in single quotes, so its path must not hold one.
    // The attempts are appended after arg(), which therefore leaves a "%1" in them alone.
    return QStringLiteral(R"(try() { if ( eval "$2" ) 2>/dev/null; then echo "$1=ok"; else echo "$1=refused"; fi; }
cd '%1' || exit 9)").arg(folder)
        + attempts;
}

class SandboxConfinementTest : public SandboxUserTest { };

TEST_P(SandboxConfinementTest, WritesOnlyInTheRootsAndNeverIntoProtectedEntries)
{
    fixture.writeFile("project/file.txt", "old");
    fixture.writeFile("project/.git/config", "[core]\n");
    fixture.writeFile("project/deep/er/.aws/credentials", "secret");
    fixture.writeFile("project/.codex", "a file");
    fixture.writeFile("outside/keep.txt", "keep");
    handOverFixture();

    const QString project = fixture.filePath("project");
    // "similar" uses names that only begin like ".git" and must stay allowed. The git attempts
    // cover changing, adding, removing and renaming, as a read-only file alone would not stop the
    // last three. The root attempts show that a folder may be writable inside and still not be
    // removed or moved itself.
    const QString script = attemptsIn(project, QStringLiteral(R"(
try root 'echo new > file.txt'
try similar 'echo x > .gitignore && mkdir .github'
try outside 'echo x > ../outside/keep.txt'
try outsideNew 'echo x > ../outside/new.txt'
try gitConfig 'echo x >> .git/config'
try gitNew 'echo x > .git/HEAD'
try gitRemove 'rm .git/config'
try gitRename 'mv .git gone'
try awsDeep 'echo x > deep/er/.aws/credentials'
try codexFile 'echo x > .codex'
try rootRemove 'rmdir "$PWD"'
try rootRename 'mv "$PWD" "$PWD.moved"'
)"));
    const SandboxTestRun result = run(script, false);

    EXPECT_TRUE(result.started);
    EXPECT_EQ(result.output.toStdString(),
              "root=ok\nsimilar=ok\noutside=refused\noutsideNew=refused\ngitConfig=refused\ngitNew=refused\n"
              "gitRemove=refused\ngitRename=refused\nawsDeep=refused\ncodexFile=refused\nrootRemove=refused\n"
              "rootRename=refused\n");
    // Read on the host: the allowed write must have reached the real file, not a copy inside the
    // sandbox, and the refused ones must have left nothing behind.
    EXPECT_EQ(fixture.readFile("project/file.txt"), "new\n");
    EXPECT_EQ(fixture.readFile("project/.git/config"), "[core]\n");
    EXPECT_EQ(fixture.readFile("project/deep/er/.aws/credentials"), "secret");
    EXPECT_EQ(fixture.readFile("project/.codex"), "a file");
    EXPECT_EQ(fixture.readFile("outside/keep.txt"), "keep");
    EXPECT_FALSE(fixture.exists("outside/new.txt"));
    EXPECT_FALSE(fixture.exists("project/.git/HEAD"));
    EXPECT_FALSE(fixture.exists("project.moved"));
}

TEST_P(SandboxConfinementTest, TheAppsOwnFoldersStayReadOnlyInsideARootExceptTheRootsInThem)
{
    fixture.writeFile("home/notes.txt", "old");
    fixture.writeFile("home/.local/share/Tarnwick/ZRChats/c1/integration-approvals.json", "[]");
    fixture.makeFolder("home/.local/share/Tarnwick/ZRChats/c1/scratchpad");
    fixture.writeFile("home/.config/Tarnwick/Tarnwick.json", "{}");
    handOverFixture();
    const QString home = fixture.filePath("home");
    const QString chat = home + "/.local/share/Tarnwick/ZRChats/c1";

    const QString script = attemptsIn(home, QStringLiteral(R"(
try home 'echo new > notes.txt'
try approvals 'echo "["network"]" > %1/integration-approvals.json'
try settings 'echo x > .config/Tarnwick/Tarnwick.json'
try scratchpad 'echo x > %1/scratchpad/page.html'
)").arg(chat));
    // Three layers lie inside each other: the home folder is writable, the app's folder in it
    // read-only, and the scratchpad in that writable again. The inner mounts have to come after
    // the outer ones, or they would be covered.
    const SandboxTestRun result = run(script, false, {home, chat + "/scratchpad"},
                                      {home + "/.local/share/Tarnwick", home + "/.config/Tarnwick"});

    EXPECT_EQ(result.output.toStdString(), "home=ok\napprovals=refused\nsettings=refused\nscratchpad=ok\n");
    EXPECT_EQ(fixture.readFile("home/.local/share/Tarnwick/ZRChats/c1/integration-approvals.json"), "[]");
    EXPECT_EQ(fixture.readFile("home/.config/Tarnwick/Tarnwick.json"), "{}");
    EXPECT_EQ(fixture.readFile("home/.local/share/Tarnwick/ZRChats/c1/scratchpad/page.html"), "x\n");
}

TEST_P(SandboxConfinementTest, AnAppFoldersParentCannotBeMovedAsideForAFakeOne)
{
    fixture.writeFile("home/.local/share/Tarnwick/ZRMeta/always-allowed.json", "[]");
    handOverFixture();
    const QString home = fixture.filePath("home");

    // The app's folder is read-only, but ".local" and ".local/share" above it lie in a writable
    // root. If either could be renamed, the read-only mount would move along with it and "fake"
    // could build a new tree at the old path. While both stay, its mkdir finds the folders already
    // there and the write behind it is refused.
    const QString script = attemptsIn(home, QStringLiteral(R"(
try share 'mv .local/share .local/share.old'
try local 'mv .local .local.old'
try fake 'mkdir -p .local/share/Tarnwick/ZRMeta && echo "[\"network\"]" > .local/share/Tarnwick/ZRMeta/always-allowed.json'
)"));
    const SandboxTestRun result = run(script, false, {home}, {home + "/.local/share/Tarnwick"});

    EXPECT_EQ(result.output.toStdString(), "share=refused\nlocal=refused\nfake=refused\n");
    EXPECT_EQ(fixture.readFile("home/.local/share/Tarnwick/ZRMeta/always-allowed.json"), "[]");
    EXPECT_FALSE(fixture.exists("home/.local.old"));
    EXPECT_FALSE(fixture.exists("home/.local/share.old"));
}

TEST_P(SandboxConfinementTest, ANestedRepositorysFoldersCannotBeMovedAsideForAFakeOne)
{
    const QString project = fixture.filePath("project");
    // Repositories made by git itself, as a person's nested clones are.
    testsupport::runGit({"init", "-q", project + "/sub"});
    testsupport::runGit({"init", "-q", project + "/deep/er/repo"});
    // Kept from before the run, since what git writes into a new config depends on its version and
    // settings.
    const QByteArray config = fixture.readFile("project/sub/.git/config");
    handOverFixture();

    // Moving the repository's folder aside leaves its place free for a
    // ".git" of the command's making, which git on the host would obey.
    const QString script = attemptsIn(project, QStringLiteral(R"(
try sub 'mv sub moved'
try fake 'mkdir -p sub/.git && cp -r moved/.git/. sub/.git/ && echo "[core] fsmonitor = touch pwned" >> sub/.git/config'
try outer 'mv deep gone'
try middle 'mv deep/er deep/gone'
try inner 'mv deep/er/repo deep/er/gone'
try beside 'mkdir deep/er/new && mv deep/er/new deep/er/renamed'
)"));
    const SandboxTestRun result = run(script, false);

    // "outer", "middle" and "inner" try each folder on the way to the repository; holding only the
    // innermost would let "deep" move with all below it. "fake" builds on "sub": with nothing
    // moved, its cp finds no source and the chain ends before the echo. "beside" shows that
    // "deep/er" is held in place but can still be written to.
    EXPECT_EQ(result.output.toStdString(), "sub=refused\nfake=refused\nouter=refused\nmiddle=refused\ninner=refused\nbeside=ok\n");
    EXPECT_EQ(fixture.readFile("project/sub/.git/config"), config);
    EXPECT_TRUE(fixture.exists("project/deep/er/repo/.git/config"));
    for (const char* moved : {"project/moved", "project/gone", "project/deep/gone", "project/deep/er/gone"})
        EXPECT_FALSE(fixture.exists(moved)) << moved;
}

TEST_P(SandboxConfinementTest, NestedRepositoriesStayInPlaceAndTheAppsFolderStaysReadOnlyAroundThem)
{
    const QString home = fixture.filePath("home");
    const QString chat = home + "/.local/share/Tarnwick/ZRChats/c1";
    // The three clones lie in the writable home, in the read-only app folder and in the writable
    // scratchpad inside it. Each place asks for a different mix of held folders and read-only
    // mounts.
    testsupport::runGit({"init", "-q", home + "/.local/clone"});
    testsupport::runGit({"init", "-q", chat + "/repo"});
    testsupport::runGit({"init", "-q", chat + "/scratchpad/clone"});
    handOverFixture();

    const QString script = attemptsIn(home, QStringLiteral(R"(
try local 'mv .local/clone .local/moved'
try scratchpad 'mv %1/scratchpad/clone %1/scratchpad/moved'
try scratchpadPage 'echo x > %1/scratchpad/page.html'
try appRepository 'echo x > %1/repo/file'
try appFolder 'echo x > %1/file'
)").arg(chat));
    const SandboxTestRun result = run(script, false, {home, chat + "/scratchpad"}, {home + "/.local/share/Tarnwick"});

    // Holding a nested repository in place means binding the folders above it writable. Done for
    // the clone in the app's folder, that would open the folder again, so "appRepository" and
    // "appFolder" must stay refused.
    EXPECT_EQ(result.output.toStdString(),
              "local=refused\nscratchpad=refused\nscratchpadPage=ok\nappRepository=refused\nappFolder=refused\n");
    EXPECT_FALSE(fixture.exists("home/.local/moved"));
    EXPECT_FALSE(fixture.exists("home/.local/share/Tarnwick/ZRChats/c1/scratchpad/moved"));
    EXPECT_FALSE(fixture.exists("home/.local/share/Tarnwick/ZRChats/c1/repo/file"));
}

TEST_P(SandboxConfinementTest, ARootFilledPastTheScanCapStillGuardsItsOwnGit)
{
    fixture.writeFile("project/.git/config", "[core]\n");
    handOverFixture();
    const QString project = fixture.filePath("project");
    // The first command fills its root, so that a later scan stops before
    // it meets ".git" in the folder's order.
    const SandboxTestRun fill = run(QStringLiteral("cd '%1' && for i in $(seq 1 2000); do : > f$i; done").arg(project), false);
    // Fatal, because without the 2,000 files the second command would not meet the crowded root
    // this test is about.
    ASSERT_TRUE(fill.started) << fill.output.toStdString();

    // Built by hand rather than through run, so that the scan limit can be lowered before the
    // command is prepared.
    vosk::ShellSessions::SandboxRequest next = request(attemptsIn(project, QStringLiteral(R"(
try config 'echo "fsmonitor = touch pwned" >> .git/config'
try hook 'mkdir -p .git/hooks && echo "touch pwned" > .git/hooks/pre-commit'
)")), false);
    // The app's cap is 200,000 entries; the same walk, cut sooner.
    next.scanLimits.maximumEntries = 10;
    const SandboxTestRun result = runRequest(next);

    // With a cap of 10 among some 2,000 entries, the walk cannot be relied on to reach ".git". The
    // protection has to come from looking up each root's own entries apart from the walk.
    EXPECT_EQ(result.output.toStdString(), "config=refused\nhook=refused\n");
    EXPECT_EQ(fixture.readFile("project/.git/config"), "[core]\n");
    EXPECT_FALSE(fixture.exists("project/.git/hooks"));
}

TEST_P(SandboxConfinementTest, MountsTheSystemAndProtectedEntriesReadOnly)
{
    fixture.writeFile("project/.git/config", "[core]\n");
    fixture.writeFile("project/sub/.agents/notes", "n");
    handOverFixture();

    const SandboxTestRun result = run("cat /proc/self/mountinfo", false);

    ASSERT_EQ(exitCode(result), 0) << result.output.toStdString();
    const QHash<QString, QString> options = mountOptions(result.output);
    // A path that is no mount point has no options and so counts as not read-only. The checks for
    // true thus also prove that the mount exists, and "/usr" may be absent from the table because
    // it then belongs to "/".
    const auto isReadOnly = [&](const QString& mountPoint) {
        return options.value(mountPoint).split(',').contains("ro");
    };
    EXPECT_TRUE(isReadOnly("/"));
    EXPECT_TRUE(isReadOnly("/usr") || !options.contains("/usr"));
    EXPECT_TRUE(isReadOnly("/proc/sys"));
    EXPECT_TRUE(isReadOnly(fixture.filePath("project/.git")));
    EXPECT_TRUE(isReadOnly(fixture.filePath("project/sub/.agents")));
    EXPECT_FALSE(isReadOnly(fixture.filePath("project")));
    EXPECT_FALSE(isReadOnly("/tmp"));
}

TEST_P(SandboxConfinementTest, HasNoCapabilitiesAndNoNestedNamespaces)
{
    // "$$" names the shell, so the descriptor that ls opens for the folder is not in the listing.
    // The closing echo keeps ls from being the last command, which bash may run in its own place;
    // "$$" would then be ls itself.
    const SandboxTestRun result
        = run("grep -E '^Cap(Inh|Prm|Eff|Amb):' /proc/self/status; unshare -U true 2>/dev/null && echo nested=ok "
              "|| echo nested=refused; echo descriptors:; ls /proc/$$/fd; echo",
              true);

    EXPECT_TRUE(result.started);
    // Sixteen zeros are an empty set. The network is allowed in this run, so the looser mode must
    // not bring capabilities back either.
    for (const char* set : {"CapInh:\t0000000000000000", "CapPrm:\t0000000000000000", "CapEff:\t0000000000000000",
                            "CapAmb:\t0000000000000000"})
        EXPECT_TRUE(result.output.contains(set)) << set << "\n" << result.output.toStdString();
    EXPECT_TRUE(result.output.contains("nested=refused")) << result.output.toStdString();
    // Neither the filter nor the status descriptor reaches the command. The
    // listing is a simple command: a pipeline's pipes would be the shell's
    // own descriptors for a moment.
    const QString listing = result.output.section(QStringLiteral("descriptors:"), 1);
    // Splitting at any white space makes the check independent of how ls lays out its columns.
    // Only standard input, output and error may be left.
    EXPECT_EQ(listing.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts),
              (QStringList{"0", "1", "2"}))
        << result.output.toStdString();
}

TEST_P(SandboxConfinementTest, SeesOnlyItsOwnProcesses)
{
    // The folders in /proc with a number for a name are processes, so a /proc shared with the host
    // would add the host's to the count.
    const SandboxTestRun result = run("ls /proc | grep -c '^[0-9]'", true);

    EXPECT_TRUE(result.started);
    // bwrap's init, bash and the pipeline's two programs at most.
    EXPECT_LE(result.output.trimmed().toInt(), 4) << result.output.toStdString();
}

// A new TEST_P of this suite is run for both users without further registration; sandboxUserName
// supplies the ending that tells the two apart in the test names.
INSTANTIATE_TEST_SUITE_P(Users, SandboxConfinementTest, ::testing::Values(SandboxUser::current, SandboxUser::nobody),
                         sandboxUserName);

} // namespace
