/*
 * Checks how a command that cannot be confined is refused, and how one that started is told from
 * one that did not. A refusal comes either from prepareSandboxedCommand(), which then gives no
 * command, or from running bubblewrap, whose output sandboxRefusalFromOutput() turns into a
 * sentence with the same beginning. The last two tests feed plain text to the functions that read
 * output, so they need neither the fixture nor bubblewrap.
 */
#include "Core/Shell/SandboxFixture.h"

#include <sys/wait.h>

#include <gtest/gtest.h>

using namespace shelltests;
using namespace vosk::ShellSessions;

namespace {

class SandboxRefusalTest : public SandboxUserTest { };

TEST_P(SandboxRefusalTest, WithoutBubblewrapNothingIsPrepared)
{
    // Covers both an empty program path and a path where no file exists; the two must give the
    // same sentence.
    for (const QString& program : {QString(), fixture.filePath("no-such-bwrap")}) {
        SandboxRequest request;
        request.commandArguments = {"/bin/bash", "-c", "true"};
        request.bwrapProgram = program;

        const SandboxPreparation preparation = prepareSandboxedCommand(request);

        EXPECT_FALSE(preparation.command.has_value());
        EXPECT_EQ(preparation.refusal.toStdString(),
                  "The command could not be confined, so it did not run: bubblewrap (bwrap) is not installed.");
    }
}

TEST_P(SandboxRefusalTest, WithoutUserNamespacesTheCommandNeverRuns)
{
    handOverFixture();
    SandboxedCommand inner = prepare("touch ran; echo ran", false);
    // An outer sandbox that forbids new user namespaces, as a kernel
    // without them does.
    SandboxedCommand outer;
    outer.program = inner.program;
    // bubblewrap accepts --disable-userns only together with --unshare-user. The fixture is bound
    // writable over the read-only root, so the file "ran" could be created if the inner command
    // did run. The prepared arguments begin with the program's own name, hence "bwrap" in front
    // here and mid(1) below: {"bwrap", "--x"} becomes the inner program followed by "--x".
    outer.arguments = QStringList{"bwrap", "--unshare-user", "--disable-userns", "--ro-bind", "/", "/", "--dev", "/dev",
                                  "--proc", "/proc", "--bind", fixture.path(), fixture.path(), "--chdir",
                                  fixture.filePath("project"), "--", inner.program}
        + inner.arguments.mid(1);
    // These belong to the inner command's arguments, which now run inside the outer sandbox, so
    // they have to move along with them.
    outer.inherited = std::move(inner.inherited);
    outer.statusReader = std::move(inner.statusReader);

    const SandboxTestRun result = runSandboxed(std::move(outer), GetParam());

    EXPECT_FALSE(result.started);
    EXPECT_FALSE(fixture.exists("project/ran"));
    EXPECT_FALSE(result.output.contains("ran\n"));
    const QString refusal = sandboxRefusalFromOutput(result.output);
    EXPECT_TRUE(refusal.startsWith("The command could not be confined, so it did not run: ")) << refusal.toStdString();
    // The person gets the reason without the program's prefix.
    EXPECT_FALSE(refusal.contains("bwrap:")) << refusal.toStdString();
}

TEST_P(SandboxRefusalTest, ACommandThatPrintsLikeBubblewrapStillCountsAsStarted)
{
    // Both the text and the exit code 1 look like a failure of bubblewrap itself, so neither may
    // decide whether the command started.
    const SandboxTestRun result = run("echo 'bwrap: Can not mount anything'; exit 1", false);

    EXPECT_TRUE(result.started);
}

TEST_P(SandboxRefusalTest, TheCommandsExitCodeSurvivesAStatusNobodyReads)
{
    SandboxedCommand command = prepare("echo done; exit 3", false);
    // Drops the reader before the run, so the exit code has to arrive through the process's own
    // wait status.
    command.statusReader = {};

    const SandboxTestRun result = runSandboxed(std::move(command), GetParam());

    // exitStatus is a raw wait status, in which exit code 3 is stored as 3 * 256 = 768.
    // WEXITSTATUS has a meaning only after a normal exit, so this check must stop the test.
    ASSERT_TRUE(WIFEXITED(result.exitStatus)) << result.exitStatus;
    EXPECT_EQ(WEXITSTATUS(result.exitStatus), 3);
    EXPECT_EQ(result.output.toStdString(), "done\n");
}

INSTANTIATE_TEST_SUITE_P(Users, SandboxRefusalTest, ::testing::Values(SandboxUser::current, SandboxUser::nobody),
                         sandboxUserName);

TEST(SandboxRefusalTextTest, NamesBubblewrapsReasonOrTheOutput)
{
    // The "bwrap: " prefix and the final newline are cut off, leaving the reason.
    EXPECT_EQ(sandboxRefusalFromOutput("bwrap: No permissions to create a new namespace.\n").toStdString(),
              "The command could not be confined, so it did not run: No permissions to create a new namespace.");
    // With no output to quote, a fixed reason stands in, so the sentence never ends at the colon.
    EXPECT_EQ(sandboxRefusalFromOutput("").toStdString(),
              "The command could not be confined, so it did not run: the sandbox did not start.");
    EXPECT_EQ(sandboxRefusalFromOutput("  something else\n").toStdString(),
              "The command could not be confined, so it did not run: something else");
}

TEST(SandboxBlockHintTest, RecognisesTheHintsInAnyLetterCase)
{
    // The hint sits at the start, middle or end of these lines, so it must be found anywhere in
    // the output. The last entry has it in capitals.
    for (const char* output : {"touch: cannot touch 'x': Read-only file system", "curl: (6) Could not resolve host: a.b",
                               "curl: (7) Couldn't connect to server", "Operation not permitted", "EPERM: open",
                               "getaddrinfo ENOTFOUND registry.npmjs.org", "connect: Network is unreachable",
                               "Temporary failure in name resolution", "inside the SANDBOX"})
        EXPECT_TRUE(mentionsSandboxBlock(output)) << output;
    // "permission denied" also comes from ordinary file modes, so it must not point at the
    // sandbox.
    for (const char* output : {"", "all good", "No such file or directory", "permission denied"})
        EXPECT_FALSE(mentionsSandboxBlock(output)) << output;
}

} // namespace
