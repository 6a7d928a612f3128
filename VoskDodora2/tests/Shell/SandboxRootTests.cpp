#include "Shell/SandboxFixture.h"
#include "Shell/SandboxRoots.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace tests;
using namespace vosk::ShellSessions;

namespace {

class SandboxRootTest : public SandboxUserTest { };

struct Swap {
    const char* name;
    const char* script; // %1 the root's parent, %2 where the link leads
};

TEST_P(SandboxRootTest, ARootSwappedForALinkBetweenTwoCommandsRefusesTheNext)
{
    // A chat's project in a folder of /tmp, whose parent every command may rename.
    const SandboxFixtureFolder temporary(SandboxFixtureFolder::inTmp);
    // Where the link leads: a folder the sandbox must not write, standing in
    // for the home folder or "/".
    fixture.writeFile(QStringLiteral("victim/project/keep.txt"), "keep");
    const QString victim = fixture.filePath(QStringLiteral("victim"));
    const Swap swaps[] = {
        {"parent-moved-aside-for-a-link", "mv '%1' '%1.moved' && ln -s '%2' '%1'"},
        {"root-replaced-by-a-link", "mv '%1' '%1.moved' && mkdir '%1' && ln -s '%2/project' '%1/project'"},
    };
    for (const Swap& swap : swaps) {
        SCOPED_TRACE(swap.name);
        const QString parent = temporary.makeFolder(QString::fromUtf8(swap.name) + QStringLiteral("/parent"));
        const QString root = temporary.makeFolder(QString::fromUtf8(swap.name) + QStringLiteral("/parent/project"));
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
