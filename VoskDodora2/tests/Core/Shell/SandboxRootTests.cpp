#include "Core/Shell/CommandLine.h"
#include "Core/Shell/SandboxFixture.h"
#include "Core/Shell/SandboxRoots.h"

#include "Storage/AgentScope.h"
#include "Storage/FolderResolution.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

using namespace shelltests;
using namespace vosk::ShellSessions;

namespace {

struct Swap {
    const char* name;
    const char* script; // %1 the root's parent, %2 where the link leads
};

// A chat's project in a folder of /tmp, whose parent every command may
// rename, and where a link put in its place leads: a folder the sandbox must
// not write, standing in for the home folder or "/".
class SandboxRootTest : public SandboxUserTest {
protected:
    void SetUp() override
    {
        SandboxUserTest::SetUp();
        fixture.writeFile(QStringLiteral("victim/project/keep.txt"), "keep");
    }

    struct SwapFolders {
        QString parent;
        QString root;
    };
    SwapFolders foldersFor(const Swap& swap) const
    {
        const QString name = QString::fromUtf8(swap.name);
        return {temporary.makeFolder(name + QStringLiteral("/parent")),
                temporary.makeFolder(name + QStringLiteral("/parent/project"))};
    }

    const SandboxFixtureFolder temporary{SandboxFixtureFolder::inTmp};
    const QString victim = fixture.filePath(QStringLiteral("victim"));
};

const Swap swaps[] = {
    {"parent-moved-aside-for-a-link", "mv '%1' '%1.moved' && ln -s '%2' '%1'"},
    {"root-replaced-by-a-link", "mv '%1' '%1.moved' && mkdir '%1' && ln -s '%2/project' '%1/project'"},
};

TEST_P(SandboxRootTest, ARootSwappedForALinkBetweenTwoCommandsRefusesTheNext)
{
    for (const Swap& swap : swaps) {
        SCOPED_TRACE(swap.name);
        const auto [parent, root] = foldersFor(swap);
        handOver(temporary.path(), GetParam());
        handOverFixture();

        const SandboxTestRun first = run(QString::fromUtf8(swap.script).arg(parent, victim), false, {root});
        ASSERT_TRUE(first.started) << first.output.toStdString();
        ASSERT_EQ(canonicalPath(root), victim + QStringLiteral("/project")) << first.output.toStdString();
        SandboxPreparation second
            = prepareSandboxedCommand(request(QStringLiteral("echo x > '%1/pwned'").arg(root), false, {root}));
        if (second.command)
            runSandboxed(std::move(*second.command), GetParam());

        EXPECT_FALSE(second.command.has_value());
        EXPECT_TRUE(second.refusal.startsWith("The command could not be confined, so it did not run: " + root))
            << second.refusal.toStdString();
        EXPECT_FALSE(fixture.exists(QStringLiteral("victim/project/pwned")));
    }
}

// Another chat's command, or anything else, swaps the folder before this
// chat's first command since the app started: the project's own record,
// made when the folder became a project, still refuses it.
TEST_P(SandboxRootTest, ARootSwappedBeforeTheFirstCommandIsRefusedByTheProjectsRecord)
{
    for (const Swap& swap : swaps) {
        SCOPED_TRACE(swap.name);
        const auto [parent, root] = foldersFor(swap);
        const std::optional<duzudevi::FolderResolution> record = duzudevi::FolderResolution::current(root);
        ASSERT_TRUE(record);
        ASSERT_EQ(QProcess::execute(QStringLiteral("/bin/bash"),
                                    {QStringLiteral("-c"), QString::fromUtf8(swap.script).arg(parent, victim)}),
                  0);
        handOver(temporary.path(), GetParam());
        handOverFixture();
        const QString expected = sandboxRefusal(
            duzudevi::FolderResolution::changeSentence(root, victim + QStringLiteral("/project"), record->canonical));

        // The fixture's record of first uses is empty, as after a restart.
        SandboxRequest firstCommand = request(QStringLiteral("echo x > '%1/pwned'").arg(root), false, {root});
        firstCommand.folderResolutions = {*record};
        SandboxPreparation prepared = prepareSandboxedCommand(firstCommand);
        if (prepared.command)
            runSandboxed(std::move(*prepared.command), GetParam());
        EXPECT_EQ(prepared.refusal, expected);
        EXPECT_FALSE(fixture.exists(QStringLiteral("victim/project/pwned")));

        // The shell takes the records from the chat's scope.
        duzudevi::AgentScope scope(root);
        scope.setFolderResolutions({*record});
        const auto line = commandLine(QStringLiteral("true"), root, scope, Confinement::confined, {});
        ASSERT_TRUE(std::holds_alternative<QString>(line));
        EXPECT_EQ(std::get<QString>(line), expected);
    }
}

TEST_P(SandboxRootTest, ARootGivenThroughALinkKeepsWorkingAcrossCommands)
{
    QFile::link(fixture.filePath(QStringLiteral("project")), fixture.filePath(QStringLiteral("linked")));
    handOverFixture();
    const QString linked = fixture.filePath(QStringLiteral("linked"));

    for (const QString& name : {QStringLiteral("one"), QStringLiteral("two")}) {
        const SandboxTestRun result = run(QStringLiteral("echo %1 > '%2/%1'").arg(name, linked), false, {linked});

        EXPECT_TRUE(result.started);
        EXPECT_EQ(fixture.readFile("project/" + name), name.toUtf8() + '\n') << result.output.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Users, SandboxRootTest, ::testing::Values(SandboxUser::current, SandboxUser::nobody),
                         sandboxUserName);

} // namespace
