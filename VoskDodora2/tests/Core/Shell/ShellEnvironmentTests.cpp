/*
 * Checks how the environment of a login shell is captured and adjusted for commands. A fake shell
 * written to a temporary folder stands in for the real one: capture runs it with a dump command,
 * reads the file it leaves, and tells whether the result is the shell's own or the fallback.
 * Parsing, adjusting and quoting are also checked separately with fixed input. The last tests use
 * the machine's own login shell, so of the folders in its PATH they expect just /usr/bin.
 */
#include "Core/Shell/ShellEnvironment.h"
#include "Core/Shell/HangGuard.h"

#include "RunTask.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vosk {
namespace {

using Environment = ShellProcess::Environment;

// A login shell that records its flags and the modes of the dump's folder and
// file, prints noise, hangs when interactive if asked to, then runs the command.
const QByteArray recordingShell = R"SH(#!/bin/bash
last="${@: -1}"
printf '%s\n' "${*:1:$#-2}" >> "$RECORD"
dump=${last#*> \'}; dump=${dump%\'}
stat -c '%a' "$(dirname "$dump")" "$dump" >> "$RECORD"
echo "noise on the output"; echo "noise on the error" >&2
if [ "$HANG_WHEN_INTERACTIVE" = yes ] && [ "$2" = -i ]; then sleep 30; fi
export FROM_LOGIN='a=b=c'
export MULTI_LINE=$'one\ntwo'
export PAGER=less PS1='$ '
exec /bin/bash -c "$last"
)SH";

// The capture starts the shell with this fallback environment, which is how RECORD and
// HANG_WHEN_INTERACTIVE reach the fake shell. PATH is needed too, as the script calls stat,
// dirname and sleep by bare name.
Environment fakeFallback(const testsupport::TemporaryFolder& folder, bool hangWhenInteractive)
{
    return {{QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin")},
            {QStringLiteral("RECORD"), folder.filePath(QStringLiteral("record"))},
            {QStringLiteral("HANG_WHEN_INTERACTIVE"), hangWhenInteractive ? QStringLiteral("yes") : QStringLiteral("no")}};
}

QString writeShell(const testsupport::TemporaryFolder& folder)
{
    const QString path = folder.writeFile(QStringLiteral("fake-shell"), recordingShell);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

TEST(ShellEnvironmentTests, capturesTheLoginEnvironmentThroughAPrivateFile)
{
    const testsupport::TemporaryFolder folder;
    const QString temporary = folder.makeFolder(QStringLiteral("tmp"));
    const ShellEnvironment::Loaded loaded = ShellEnvironment::capture(
        writeShell(folder), fakeFallback(folder, false), temporary, ::shelltests::hangGuard);

    EXPECT_TRUE(loaded.isTheShells);
    EXPECT_EQ(loaded.environment.value(QStringLiteral("FROM_LOGIN")), QStringLiteral("a=b=c"));
    EXPECT_EQ(loaded.environment.value(QStringLiteral("MULTI_LINE")), QStringLiteral("one\ntwo"));
    // The fake shell exports PAGER=less and PS1, so these lines show that captured values are
    // adjusted and not passed on as they are.
    EXPECT_EQ(loaded.environment.value(QStringLiteral("PAGER")), QStringLiteral("cat"));
    EXPECT_FALSE(loaded.environment.contains(QStringLiteral("PS1")));
    EXPECT_FALSE(loaded.environment.contains(QStringLiteral("PWD")));
    // The script records its arguments without the last two, then the modes of the dump's folder
    // and file. It does so before running the command, so the file must already exist with mode
    // 600 when the shell starts.
    EXPECT_EQ(folder.readFile(QStringLiteral("record")), QByteArray("-l -i\n700\n600\n"));
    // Nothing is left behind in the temporary folder.
    EXPECT_TRUE(QDir(temporary).isEmpty());
}

TEST(ShellEnvironmentTests, interactiveShellThatHangsIsStoppedAndTheLoginShellAskedAlone)
{
    const testsupport::TemporaryFolder folder;
    // The interactive run hangs for 30 s and is stopped at the limit, or the
    // record would lack the login shell's second run. The limit also bounds
    // that second run, so it leaves a loaded machine room to start a shell.
    const ShellEnvironment::Loaded loaded = ShellEnvironment::capture(
        writeShell(folder), fakeFallback(folder, true), folder.makeFolder(QStringLiteral("tmp")),
        std::chrono::seconds(3));
    EXPECT_TRUE(loaded.isTheShells);
    // Each run adds three lines: its flags, 700 and 600. The first group comes from the stopped
    // run, the second, with -l alone, from the retry that delivers the environment.
    EXPECT_TRUE(folder.readFile(QStringLiteral("record")).startsWith("-l -i\n700\n600\n-l\n700\n600\n"));
}

TEST(ShellEnvironmentTests, shellThatCannotRunLeavesTheFallback)
{
    const testsupport::TemporaryFolder folder;
    const Environment fallback{{QStringLiteral("PATH"), QStringLiteral("/opt/tools")}, {QStringLiteral("PWD"), QStringLiteral("/")}};
    const ShellEnvironment::Loaded loaded = ShellEnvironment::capture(
        QStringLiteral("/nonexistent/shell"), fallback, folder.path(), std::chrono::seconds(1));
    EXPECT_FALSE(loaded.isTheShells);
    // The fallback is adjusted as well, so the result is compared with forCommands(fallback) and
    // not with the map handed in.
    EXPECT_EQ(loaded.environment, ShellEnvironment::forCommands(fallback));
}

TEST(ShellEnvironmentTests, parsesNulSeparatedEntries)
{
    static const char raw[] = "PATH=/bin\0A=1=2\0\0NOEQUALS\0BAD=\xFF\0A=3\0LINES=x\ny\0";
    // The explicit length keeps the NUL bytes inside the dump; minus one drops the literal's own
    // terminator, not the final \0 written out.
    const QByteArray dump(raw, sizeof raw - 1);
    const std::optional<Environment> parsed = ShellEnvironment::parse(dump);
    ASSERT_TRUE(parsed);
    // The later A=3 replaces A=1=2. The empty entry, the one without an equals sign and the one
    // that is not UTF-8 are skipped. The line feed in LINES stays, as NUL alone separates entries.
    const Environment expected{{QStringLiteral("PATH"), QStringLiteral("/bin")},
                               {QStringLiteral("A"), QStringLiteral("3")},
                               {QStringLiteral("LINES"), QStringLiteral("x\ny")}};
    EXPECT_EQ(*parsed, expected);
    EXPECT_FALSE(ShellEnvironment::parse(QByteArray("HOME=/root\0", 11)));
    EXPECT_FALSE(ShellEnvironment::parse(QByteArray()));
}

TEST(ShellEnvironmentTests, commandsNeverPageAndFindTheSystemFolders)
{
    const Environment login{{QStringLiteral("PATH"), QStringLiteral("/opt/a::/bin:/opt/a")},
                            {QStringLiteral("PAGER"), QStringLiteral("less")},
                            {QStringLiteral("SHLVL"), QStringLiteral("2")},
                            {QStringLiteral("KEEP"), QStringLiteral("yes")}};
    const Environment adjusted = ShellEnvironment::forCommands(login);
    // The empty entry, which a shell would read as the current folder, is dropped, while the
    // repeated /opt/a stays. /bin is already there, so just the other three system folders are
    // appended.
    EXPECT_EQ(adjusted.value(QStringLiteral("PATH")), QStringLiteral("/opt/a:/bin:/opt/a:/usr/bin:/usr/sbin:/sbin"));
    EXPECT_EQ(adjusted.value(QStringLiteral("PAGER")), QStringLiteral("cat"));
    EXPECT_EQ(adjusted.value(QStringLiteral("GIT_PAGER")), QStringLiteral("cat"));
    EXPECT_EQ(adjusted.value(QStringLiteral("GIT_TERMINAL_PROMPT")), QStringLiteral("0"));
    EXPECT_EQ(adjusted.value(QStringLiteral("KEEP")), QStringLiteral("yes"));
    EXPECT_FALSE(adjusted.contains(QStringLiteral("SHLVL")));
    EXPECT_EQ(ShellEnvironment::forCommands({}).value(QStringLiteral("PATH")), QStringLiteral("/usr/bin:/bin:/usr/sbin:/sbin"));
}

TEST(ShellEnvironmentTests, quotesTheDumpPathForTheShell)
{
    // A quote cannot be escaped inside single quotes, so it closes the string, adds \' and opens
    // it again. The fake shell above cuts the dump's path out of this very form and has to change
    // along with it.
    EXPECT_EQ(ShellEnvironment::dumpCommand(QStringLiteral("/tmp/it's/env")),
              QStringLiteral("/usr/bin/env -0 > '/tmp/it'\\''s/env'"));
}

TEST(ShellEnvironmentTests, fallbackNamesTheLoginShellAndTheSystemPath)
{
    const Environment fallback = ShellEnvironment::fallback();
    EXPECT_EQ(fallback.value(QStringLiteral("SHELL")), ShellEnvironment::loginShell());
    EXPECT_EQ(fallback.value(QStringLiteral("PATH")), QStringLiteral("/usr/bin:/bin:/usr/sbin:/sbin"));
    EXPECT_EQ(fallback.value(QStringLiteral("HOME")), QDir::homePath());
    EXPECT_TRUE(QFileInfo(ShellEnvironment::loginShell()).isExecutable());
}

TEST(ShellEnvironmentTests, everyCallerSharesOneCapture)
{
    const ShellEnvironment::Loaded first = testsupport::runTask(ShellEnvironment::current());
    const ShellEnvironment::Loaded second = testsupport::runTask(ShellEnvironment::current());
    EXPECT_EQ(first, second);
    EXPECT_TRUE(first.environment.value(QStringLiteral("PATH")).contains(QStringLiteral("/usr/bin")));
}

} // namespace
} // namespace vosk
