/*
 * Checks the bwrap arguments that prepareSandboxedCommand builds, without running bwrap. A test
 * makes real folders, prepares a request for them and reads the result back: helpers pick out what
 * follows an option, and the tests compare the writable binds, the read-only ones, the descriptors
 * handed over and the environment. Descriptors are read while the SandboxedCommand that holds them
 * is still in scope.
 */
#include "Core/Shell/CommandSandbox.h"
#include "Core/Shell/SandboxRoots.h"

#include "ScopedEnvironmentVariable.h"
#include "TemporaryFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>

using namespace vosk::ShellSessions;

namespace {

// The argument `distance` places after each occurrence of `option`.
QStringList argumentsAfter(const QStringList& arguments, const QString& option, qsizetype distance)
{
    QStringList found;
    // Looks only at what stands before "--", so words of the command itself are not taken for
    // bwrap's options. Without a "--" the end is -1 and nothing is found.
    const qsizetype end = arguments.indexOf("--");
    for (qsizetype index = 0; index + distance < end; ++index) {
        // For "--bind-fd 7 /p", distance 1 gives "7" and distance 2 gives "/p".
        if (arguments[index] == option)
            found.append(arguments[index + distance]);
    }
    return found;
}

// The paths that follow each occurrence of `option`.
QStringList pathsAfter(const QStringList& arguments, const QString& option)
{
    return argumentsAfter(arguments, option, 1);
}

// The folders bound by descriptor with `option` ("--bind-fd N path").
QStringList foldersBoundBy(const QStringList& arguments, const QString& option)
{
    return argumentsAfter(arguments, option, 2);
}

SandboxRequest argumentsRequest(const QStringList& chatFolders, bool networkAllowed, const QStringList& appFolders = {})
{
    SandboxRequest request;
    // The space, the quotes and the "$HOME" would show any splitting, unquoting or expanding on
    // the way to bwrap.
    request.commandArguments = {"/bin/bash", "-c", "echo 'a b' \"$HOME\""};
    request.chatFolders = chatFolders;
    request.networkAllowed = networkAllowed;
    request.appFolders = appFolders;
    request.bwrapProgram = "/bin/true"; // only the vector is looked at
    return request;
}

// Turns a refusal into a test failure that carries its text. ADD_FAILURE is used because gtest's
// ASSERT macros need a function that returns void; the test goes on with an empty command, so its
// later checks may fail as well.
SandboxedCommand prepared(const SandboxRequest& request)
{
    SandboxPreparation preparation = prepareSandboxedCommand(request);
    if (!preparation.command) {
        ADD_FAILURE() << preparation.refusal.toStdString();
        return {};
    }
    return std::move(*preparation.command);
}

SandboxedCommand prepared(const QStringList& chatFolders, bool networkAllowed, const QStringList& appFolders = {})
{
    return prepared(argumentsRequest(chatFolders, networkAllowed, appFolders));
}

// The folders bound writable below `root`, in the order they are bound.
QStringList foldersBoundBelow(const SandboxedCommand& command, const QString& root)
{
    QStringList below;
    for (const QString& folder : foldersBoundBy(command.arguments, "--bind-fd")) {
        // The slash leaves out the root itself and siblings that share its beginning: for
        // "/t/project", "/t/project/a" counts and "/t/project2" does not.
        if (folder.startsWith(root + '/'))
            below.append(folder);
    }
    return below;
}

TEST(SandboxArgumentsTest, BindsEachResolvedRootOnceInRootOrderThenTheTemporaryOnes)
{
    const testsupport::TemporaryFolder folder;
    const QString first = folder.makeFolder("first");
    const QString second = folder.makeFolder("second");
    const QString temporary = folder.makeFolder("tmpdir");
    QFile::link(first, folder.filePath("link-to-first"));
    // Must be set before the request is prepared. The trailing slash has to be gone from the bound
    // path.
    const testsupport::ScopedEnvironmentVariable tmpdir("TMPDIR", QFile::encodeName(temporary + "/"));

    const SandboxedCommand command
        = prepared({folder.filePath("link-to-first"), second, first, folder.filePath("missing")}, false);

    // The link and "first" are the same folder once resolved, so it is bound once, in the link's
    // place at the front. The missing root is left out without a refusal of the whole command.
    EXPECT_EQ(foldersBoundBy(command.arguments, "--bind-fd"), QStringList({first, second, "/tmp", temporary}));
    EXPECT_EQ(command.arguments.mid(command.arguments.indexOf("--") + 1),
              QStringList({"/bin/bash", "-c", "echo 'a b' \"$HOME\""}));
}

TEST(SandboxArgumentsTest, ARootBelowAProtectedNameStaysReadOnly)
{
    const testsupport::TemporaryFolder folder;
    // The root's own name is harmless here; the ".agents" above it is what makes it read-only.
    const QString inside = folder.makeFolder(".agents/project");
    const QString plain = folder.makeFolder("plain");

    const SandboxedCommand command = prepared({inside, plain}, false);

    EXPECT_FALSE(foldersBoundBy(command.arguments, "--bind-fd").contains(inside));
    EXPECT_TRUE(foldersBoundBy(command.arguments, "--bind-fd").contains(plain));
}

TEST(SandboxArgumentsTest, NeverBindsTheRootFolderTheHomeFolderWhatHoldsItOrAnAppFolderWritable)
{
    const testsupport::TemporaryFolder folder;
    const QString appFolder = folder.makeFolder("data/Tarnwick");
    const QString plain = folder.makeFolder("plain");
    // Bound paths are resolved ones. With a home folder reached through a link, the unresolved
    // path would match nothing and the check below would prove nothing.
    const QString home = canonicalPath(QDir::homePath());

    const SandboxedCommand command = prepared({"/", home, QFileInfo(home).path(), appFolder, plain}, false, {appFolder});

    const QStringList writable = foldersBoundBy(command.arguments, "--bind-fd");
    for (const QString& never : {QStringLiteral("/"), home, QFileInfo(home).path(), appFolder})
        EXPECT_FALSE(writable.contains(never)) << never.toStdString();
    // Shows that the forbidden roots were dropped one by one, not the whole list with them.
    EXPECT_TRUE(writable.contains(plain));
    EXPECT_TRUE(pathsAfter(command.arguments, "--bind").isEmpty());
}

TEST(SandboxArgumentsTest, BindsEachRootThroughTheDescriptorItChecked)
{
    const testsupport::TemporaryFolder folder;
    const QString project = folder.makeFolder("project");

    const SandboxedCommand command = prepared({project}, false);

    const qsizetype option = command.arguments.indexOf("--bind-fd");
    ASSERT_GE(option, 0);
    // This is the number the child process sees; the inherited list leads from it to the
    // descriptor open in this process.
    const int number = command.arguments.at(option + 1).toInt();
    const auto handed = std::find_if(command.inherited.begin(), command.inherited.end(),
                                     [number](const InheritedDescriptor& inherited) { return inherited.childNumber == number; });
    ASSERT_NE(handed, command.inherited.end());
    // The link in /proc names the folder the descriptor is really open on. Binding by descriptor
    // keeps bwrap on that folder even if the path comes to name another one in between.
    EXPECT_EQ(QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(handed->descriptor.get())), project);
}

TEST(SandboxArgumentsTest, BindsTheFoldersThatHoldANestedEntryInPlaceEachOnceOutermostFirst)
{
    const testsupport::TemporaryFolder folder;
    const QString project = folder.makeFolder("project");
    folder.makeFolder("project/.git");
    folder.makeFolder("project/a/b/.git");
    folder.makeFolder("project/a/c/.git");
    folder.makeFolder("project/a/b/d/.agents");

    const SandboxedCommand command = prepared({project}, false);

    const QStringList holders = foldersBoundBelow(command, project);
    // The four are "a", "a/b", "a/c" and "a/b/d". "a" and "a/b" lie above several entries but may
    // appear only once, and the project is a root, so it is not counted below itself.
    ASSERT_EQ(holders.size(), 4) << holders.join(' ').toStdString();
    EXPECT_EQ(holders.first(), project + "/a");
    // "a/b" and "a/c" lie side by side, so either may come first. A folder must come before those
    // inside it, because mounting the outer one later would cover the inner mounts.
    EXPECT_EQ(QSet<QString>(holders.begin() + 1, holders.end() - 1), QSet<QString>({project + "/a/b", project + "/a/c"}));
    EXPECT_EQ(holders.last(), project + "/a/b/d");
    EXPECT_TRUE(pathsAfter(command.arguments, "--ro-bind-try").contains(project + "/a/b/d/.agents"));
}

TEST(SandboxArgumentsTest, BindsNoMoreHoldingFoldersThanTheScanMayFindEntries)
{
    const testsupport::TemporaryFolder folder;
    const QString project = folder.makeFolder("project");
    folder.makeFolder("project/x/y/z/.git");
    SandboxRequest request = argumentsRequest({project}, false);
    // "x", "x/y" and "x/y/z" all lead to the one ".git", but a limit of 2 leaves room for the
    // outer two only. The entry itself must still be bound read-only, as the last check shows.
    request.scanLimits.maximumFound = 2;

    const SandboxedCommand command = prepared(request);

    EXPECT_EQ(foldersBoundBelow(command, project), QStringList({project + "/x", project + "/x/y"}));
    EXPECT_TRUE(pathsAfter(command.arguments, "--ro-bind-try").contains(project + "/x/y/z/.git"));
}

TEST(SandboxArgumentsTest, OnlyTheNetworkModeKeepsTheNetwork)
{
    const SandboxedCommand confined = prepared({}, false);
    const SandboxedCommand network = prepared({}, true);

    EXPECT_TRUE(confined.arguments.contains("--unshare-net"));
    EXPECT_FALSE(network.arguments.contains("--unshare-net"));
}

TEST(SandboxArgumentsTest, HandsTheFilterAndTheStatusOverOnTheirNumbers)
{
    const SandboxedCommand command = prepared({}, false);

    EXPECT_EQ(pathsAfter(command.arguments, "--seccomp"), QStringList({"3"}));
    EXPECT_EQ(pathsAfter(command.arguments, "--json-status-fd"), QStringList({"4"}));
    ASSERT_GE(command.inherited.size(), 2u);
    // The numbers must agree with those given to --seccomp and --json-status-fd above, since bwrap
    // knows the descriptors by them alone.
    EXPECT_EQ(command.inherited[0].childNumber, 3);
    EXPECT_EQ(command.inherited[1].childNumber, 4);
    EXPECT_TRUE(command.inherited[0].descriptor.isValid());
    EXPECT_TRUE(command.inherited[1].descriptor.isValid());
    EXPECT_TRUE(command.statusReader.isValid());
    for (const char* option : {"--unshare-user", "--disable-userns", "--unshare-pid", "--unshare-ipc", "--unshare-uts",
                               "--die-with-parent"})
        EXPECT_TRUE(command.arguments.contains(option)) << option;
    EXPECT_EQ(command.arguments.at(command.arguments.indexOf("--cap-drop") + 1), "ALL");
}

TEST(SandboxArgumentsTest, BwrapStartsWithoutTheLoadersVariablesAndTheCommandsOwnWhichItSetsForTheCommand)
{
    SandboxRequest request = argumentsRequest({}, false);
    // LD_LIBRARY_PATH and GCONV_PATH would change which libraries bwrap itself loads, so they may
    // reach the command but not bwrap.
    request.environment = {{"PATH", "/usr/bin"}, {"HOME", "/home/me"}, {"LD_LIBRARY_PATH", "/opt/lib"},
                           {"GCONV_PATH", "/opt/gconv"}, {"TMPDIR", "/tmp"}};
    // HOME is also among the app's variables: bwrap keeps "/home/me" while the command gets
    // "/elsewhere". TOKEN has NULs where "%1" stands. As NUL also separates the arguments in the
    // file, an uncut value would go on as the further arguments "--bind", "/" and "/".
    request.commandVariables = {{"NODE_ENV", "production"}, {"LD_PRELOAD", "/repo/libfast.so"}, {"HOME", "/elsewhere"},
                                {"TOKEN", QStringLiteral("secret%1--bind%1/%1/").arg(QChar(0))}};
    const SandboxedCommand command = prepared(request);

    EXPECT_EQ(command.environment,
              (vosk::ShellProcess::Environment{{"PATH", "/usr/bin"}, {"HOME", "/home/me"}, {"TMPDIR", "/tmp"}}));
    // Set by bwrap from a file of arguments, never on its command line,
    // which every user of this computer can read.
    EXPECT_FALSE(command.arguments.contains("--setenv"));
    EXPECT_FALSE(command.arguments.join(' ').contains("secret"));
    const QStringList files = argumentsAfter(command.arguments, "--args", 1);
    ASSERT_EQ(files.size(), 1);
    const auto file = std::find_if(command.inherited.begin(), command.inherited.end(),
                                   [&](const auto& inherited) { return inherited.childNumber == files[0].toInt(); });
    ASSERT_NE(file, command.inherited.end());
    QByteArray text(4096, '\0');
    // pread leaves the file offset where it is, so looking at the text does not move the place
    // from which bwrap will read.
    text.truncate(::pread(file->descriptor.get(), text.data(), size_t(text.size()), 0));
    ASSERT_TRUE(text.endsWith('\0'));
    // The last NUL ends the final argument; left in, it would add an empty item and upset the
    // count of three.
    QStringList arguments = QString::fromLocal8Bit(text.chopped(1)).split(QChar(0));
    // Each variable takes "--setenv", a name and a value. The loop below reads two places ahead
    // and relies on whole groups.
    ASSERT_EQ(arguments.size() % 3, 0) << arguments.join(' ').toStdString();
    QStringList setForTheCommand;
    for (qsizetype index = 0; index < arguments.size(); index += 3) {
        EXPECT_EQ(arguments[index], "--setenv");
        setForTheCommand.append(arguments[index + 1] + '=' + arguments[index + 2]);
    }
    // The command's own come last, over the app's; a value ends at a NUL.
    EXPECT_EQ(setForTheCommand, QStringList({"GCONV_PATH=/opt/gconv", "LD_LIBRARY_PATH=/opt/lib", "HOME=/elsewhere",
                                             "LD_PRELOAD=/repo/libfast.so", "NODE_ENV=production", "TOKEN=secret"}));
}

} // namespace
