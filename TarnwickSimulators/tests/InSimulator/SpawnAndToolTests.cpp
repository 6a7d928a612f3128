#include "InSimulator/InSimulatorFixture.h"

#include "RIDuzudidodUravavi/Processes/InSimulatorToolError.h"
#include "RIDuzudidodUravavi/Processes/SimulatorRuntimeToolCommands.h"
#include "RIDuzudidodUravavi/Processes/SimulatorSubprocessLauncher.h"

#include "RADurerirEdad/Subprocess/SubprocessRunner.h"
#include "RADurerirEdad/Subprocess/TerminationStatus.h"

using namespace riduzudidoduravavi;
using radureriredad::Subprocess;
using radureriredad::SubprocessEnvironment;
using radureriredad::SubprocessLaunchMode;
using simtest::InSimulatorDevices;

namespace {

QString probe(const QString& root) { return root + QStringLiteral("/usr/bin/probe"); }

} // namespace

TEST_F(InSimulatorDevices, SpawnOptionsNameThePathFirstAndStandaloneFollowsTheMode)
{
    std::shared_ptr<Simulator> booted = simulatorInState(3);
    const SimulatorSubprocessLauncher launcher(booted);
    const Subprocess tool{probe(runtimeRoot()), {QStringLiteral("one"), QStringLiteral("two")},
                          SubprocessEnvironment::inherit(), SubprocessLaunchMode::standard};
    const QVariantMap options = launcher.spawnOptions(tool, -1, 7);
    EXPECT_EQ(options.value(QStringLiteral("arguments")).toStringList(),
              (QStringList{probe(runtimeRoot()), QStringLiteral("one"), QStringLiteral("two")}));
    // An inherited environment reaches the process as an empty map.
    EXPECT_EQ(options.value(QStringLiteral("environment")).toMap(), QVariantMap());
    EXPECT_FALSE(options.contains(QStringLiteral("stdout")));
    EXPECT_EQ(options.value(QStringLiteral("stderr")).toInt(), 7);
    EXPECT_EQ(options.value(QStringLiteral("standalone")).toBool(), false);

    struct Case {
        quint64 state;
        SubprocessLaunchMode mode;
        bool standalone;
    };
    for (const Case& item : {Case{3, SubprocessLaunchMode::posixSpawn, true}, Case{3, SubprocessLaunchMode::launchd, false},
                             Case{1, SubprocessLaunchMode::standard, true}, Case{1, SubprocessLaunchMode::launchd, false},
                             Case{77, SubprocessLaunchMode::standard, true}}) {
        const SimulatorSubprocessLauncher other(simulatorInState(item.state));
        const Subprocess described{probe(runtimeRoot()), {}, SubprocessEnvironment::exact({{QStringLiteral("A"), QStringLiteral("1")}}),
                                   item.mode};
        const QVariantMap made = other.spawnOptions(described, 3, -1);
        EXPECT_EQ(made.value(QStringLiteral("standalone")).toBool(), item.standalone) << item.state;
        EXPECT_EQ(made.value(QStringLiteral("environment")).toMap(), (QVariantMap{{QStringLiteral("A"), QStringLiteral("1")}}));
        EXPECT_EQ(made.value(QStringLiteral("stdout")).toInt(), 3);
    }
    EXPECT_EQ(radureriredad::TerminationStatus::fromStatLoc(9), radureriredad::TerminationStatus::signalled(9));
    EXPECT_EQ(radureriredad::TerminationStatus::fromStatLoc(768), radureriredad::TerminationStatus::exited(3));
}

TEST_F(InSimulatorDevices, RuntimeToolsRunAsRealProcessesInsideTheDevice)
{
    std::shared_ptr<Simulator> simulator = simulatorInState(3);
    const SimulatorRuntimeToolCommands tools(simulator);

    // Outputs and any exit code come back; the device's spawn service gets only the given variables.
    simtest::writeScript(programPath(QStringLiteral("probe")),
                         "printf 'out %s|' \"$@\"\nprintf 'VAR=%s' \"$VAR\" >&2\nexit 3\n");
    InSimulatorToolOutput output = testsupport::runTask(
        tools.run(probe(runtimeRoot()), {QStringLiteral("a"), QStringLiteral("b c")}, {{QStringLiteral("VAR"), QStringLiteral("v")}}));
    EXPECT_EQ(output, (InSimulatorToolOutput{"out a|out b c|", "VAR=v", 3}));
    const QVariantMap spawned = device()->spawnRequests().back();
    EXPECT_EQ(spawned.value(QStringLiteral("environment")).toMap(), (QVariantMap{{QStringLiteral("VAR"), QStringLiteral("v")}}));
    EXPECT_EQ(spawned.value(QStringLiteral("arguments")).toStringList(),
              (QStringList{probe(runtimeRoot()), QStringLiteral("a"), QStringLiteral("b c")}));

    // Default arguments and environment: nothing besides the path; a silent tool gives two empty buffers.
    simtest::writeScript(programPath(QStringLiteral("probe")), "exit 0\n");
    output = testsupport::runTask(tools.runRuntimeTool(QStringLiteral("usr/bin/probe"), {}, {}));
    EXPECT_EQ(output, (InSimulatorToolOutput{{}, {}, 0}));
    EXPECT_EQ(device()->spawnRequests().back().value(QStringLiteral("arguments")).toStringList(),
              QStringList{probe(runtimeRoot())});

    // A signal ends it: the trimmed standard error, invalid UTF-8 replaced.
    simtest::writeScript(programPath(QStringLiteral("probe")), "printf ' died\\377\\n' >&2\nkill -9 $$\n");
    try {
        testsupport::runTask(tools.run(probe(runtimeRoot())));
        ADD_FAILURE() << "no error";
    } catch (const InSimulatorToolError& error) {
        EXPECT_EQ(error.message(), probe(runtimeRoot()) + QStringLiteral(" was killed by signal 9: died\uFFFD"));
        EXPECT_EQ(error.signal(), 9);
    }
    simtest::writeScript(programPath(QStringLiteral("probe")), "kill -9 $$\n");
    EXPECT_EQ(simtest::failureOf(tools.run(probe(runtimeRoot()))),
              probe(runtimeRoot()) + QStringLiteral(" was killed by signal 9: "));
}

TEST_F(InSimulatorDevices, RuntimeToolsAreRefusedBeforeAnythingStarts)
{
    std::shared_ptr<Simulator> simulator = simulatorInState(3);
    const SimulatorRuntimeToolCommands tools(simulator);
    EXPECT_TRUE(simtest::failureOf(tools.runRuntimeTool(QStringLiteral("usr/bin/missing"), {}, {})).contains(QStringLiteral("missing")));
    // The spawn service's refusal of a path it does not know reaches the caller.
    simtest::writeFile(runtimeRoot() + QStringLiteral("/usr/bin/unmapped"), simtest::thinImage(simtest::arm64CpuType));
    EXPECT_EQ(simtest::failureOf(tools.runRuntimeTool(QStringLiteral("usr/bin/unmapped"), {}, {})),
              QStringLiteral("No such file or directory: ") + runtimeRoot() + QStringLiteral("/usr/bin/unmapped"));
    EXPECT_EQ(device()->spawnRequests().size(), 1u);

    std::shared_ptr<Simulator> rootless = simulatorInState(3, simtest::retiredRuntime);
    EXPECT_EQ(simtest::failureOf(SimulatorRuntimeToolCommands(rootless).runRuntimeTool(QStringLiteral("usr/bin/probe"), {}, {})),
              "Could not obtain runtime root for simulator");
}
