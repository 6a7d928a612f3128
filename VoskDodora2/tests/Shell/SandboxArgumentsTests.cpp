#include "Shell/CommandSandbox.h"

#include "ScopedEnvironmentVariable.h"
#include "TemporaryFolder.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace vosk::ShellSessions;

namespace {

// The paths that follow each occurrence of `option`.
QStringList pathsAfter(const QStringList& arguments, const QString& option)
{
    QStringList paths;
    const qsizetype end = arguments.indexOf("--");
    for (qsizetype index = 0; index + 1 < end; ++index) {
        if (arguments[index] == option)
            paths.append(arguments[index + 1]);
    }
    return paths;
}

SandboxedCommand prepared(const QStringList& chatFolders, bool networkAllowed)
{
    SandboxRequest request;
    request.commandArguments = {"/bin/bash", "-c", "echo 'a b' \"$HOME\""};
    request.chatFolders = chatFolders;
    request.networkAllowed = networkAllowed;
    request.appFolders = {};
    request.bwrapProgram = "/bin/true"; // only the vector is looked at
    SandboxPreparation preparation = prepareSandboxedCommand(request);
    if (!preparation.command) {
        ADD_FAILURE() << preparation.refusal.toStdString();
        return {};
    }
    return std::move(*preparation.command);
}

TEST(SandboxArgumentsTest, BindsEachResolvedRootOnceInRootOrderThenTheTemporaryOnes)
{
    const testsupport::TemporaryFolder folder;
    const QString first = folder.makeFolder("first");
    const QString second = folder.makeFolder("second");
    const QString temporary = folder.makeFolder("tmpdir");
    QFile::link(first, folder.filePath("link-to-first"));
    const testsupport::ScopedEnvironmentVariable tmpdir("TMPDIR", QFile::encodeName(temporary + "/"));

    const SandboxedCommand command
        = prepared({folder.filePath("link-to-first"), second, first, folder.filePath("missing")}, false);

    EXPECT_EQ(pathsAfter(command.arguments, "--bind"), QStringList({first, second, "/tmp", temporary}));
    EXPECT_EQ(command.arguments.mid(command.arguments.indexOf("--") + 1),
              QStringList({"/bin/bash", "-c", "echo 'a b' \"$HOME\""}));
}

TEST(SandboxArgumentsTest, ARootBelowAProtectedNameStaysReadOnly)
{
    const testsupport::TemporaryFolder folder;
    const QString inside = folder.makeFolder(".agents/project");
    const QString plain = folder.makeFolder("plain");

    const SandboxedCommand command = prepared({inside, plain}, false);

    EXPECT_FALSE(pathsAfter(command.arguments, "--bind").contains(inside));
    EXPECT_TRUE(pathsAfter(command.arguments, "--bind").contains(plain));
}

TEST(SandboxArgumentsTest, OnlyTheNetworkModeKeepsTheNetworkAndTheSshAgent)
{
    const testsupport::TemporaryFolder folder;
    const QString agentSocket = folder.writeFile("agent.sock", "");
    const testsupport::ScopedEnvironmentVariable agent("SSH_AUTH_SOCK", QFile::encodeName(agentSocket));

    const SandboxedCommand confined = prepared({}, false);
    const SandboxedCommand network = prepared({}, true);

    EXPECT_TRUE(confined.arguments.contains("--unshare-net"));
    EXPECT_FALSE(network.arguments.contains("--unshare-net"));
    EXPECT_FALSE(pathsAfter(confined.arguments, "--bind-try").contains(agentSocket));
    EXPECT_TRUE(pathsAfter(network.arguments, "--bind-try").contains(agentSocket));
}

TEST(SandboxArgumentsTest, HandsTheFilterAndTheStatusOverOnTheirNumbers)
{
    const SandboxedCommand command = prepared({}, false);

    EXPECT_EQ(pathsAfter(command.arguments, "--seccomp"), QStringList({"3"}));
    EXPECT_EQ(pathsAfter(command.arguments, "--json-status-fd"), QStringList({"4"}));
    ASSERT_EQ(command.inherited.size(), 2u);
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

} // namespace
