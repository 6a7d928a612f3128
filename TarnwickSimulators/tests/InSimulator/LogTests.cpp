#include "InSimulator/InSimulatorFixture.h"

#include "RIDuzudidodUravavi/Logs/SimulatorLogCommands.h"

#include "RADurerirEdad/Data/AccumulatingBuffer.h"

#include "Foundation/CancellableSleep.h"
#include "Support/PauseFor.h"

#include <QTimer>

using namespace riduzudidoduravavi;
using simtest::InSimulatorDevices;

namespace {

std::shared_ptr<ProcessLogOperation> asProcessOperation(const std::shared_ptr<radureriredad::LogOperation>& operation)
{
    return std::dynamic_pointer_cast<ProcessLogOperation>(operation);
}

} // namespace

TEST(LogArguments, StreamGoesInFrontUnlessASubcommandComesFirst)
{
    const auto rewrite = &ProcessLogOperation::osLogArgumentsInsertStreamIfNeeded;
    EXPECT_EQ(rewrite({}), QStringList{QStringLiteral("stream")});
    EXPECT_EQ(rewrite({QStringLiteral("--level"), QStringLiteral("debug")}),
              (QStringList{QStringLiteral("stream"), QStringLiteral("--level"), QStringLiteral("debug")}));
    EXPECT_EQ(rewrite({QStringLiteral("show"), QStringLiteral("--last")}), (QStringList{QStringLiteral("show"), QStringLiteral("--last")}));
    EXPECT_EQ(rewrite({QStringLiteral("Show")}), (QStringList{QStringLiteral("stream"), QStringLiteral("Show")}));
}

TEST_F(InSimulatorDevices, LogRunsTheRuntimesToolIntoTheConsumerAndJudgesItsEnd)
{
    std::shared_ptr<Simulator> simulator = simulatorInState();
    SimulatorLogCommands log(simulator);
    auto consumer = std::make_shared<radureriredad::AccumulatingBuffer>();
    std::shared_ptr<radureriredad::LogOperation> shown =
        testsupport::runTask(log.tail({QStringLiteral("show"), QStringLiteral("--last")}, consumer));
    testsupport::runTask(shown->waitUntilCompleted());
    EXPECT_EQ(consumer->data(), "log show --last\n");
    EXPECT_EQ(shown->consumer(), consumer);
    EXPECT_EQ(device()->spawnRequests().back().value(QStringLiteral("environment")).toMap(), QVariantMap());

    std::shared_ptr<radureriredad::LogOperation> failing =
        testsupport::runTask(log.tail({QStringLiteral("show"), QStringLiteral("--fail")}, consumer));
    const QString tool = runtimeRoot() + QStringLiteral("/usr/bin/log");
    EXPECT_EQ(simtest::failureOf(failing->waitUntilCompleted()),
              QStringLiteral("Process %1 (%2) exited with code 64, which is not acceptable")
                  .arg(asProcessOperation(failing)->process().processIdentifier())
                  .arg(tool));

    std::shared_ptr<Simulator> rootless = simulatorInState(3, simtest::retiredRuntime);
    EXPECT_EQ(simtest::failureOf(SimulatorLogCommands(rootless).tail({}, consumer)), "Could not obtain runtime root for simulator");
}

TEST_F(InSimulatorDevices, CancellingALiveStreamSendsTermThenKill)
{
    std::shared_ptr<Simulator> simulator = simulatorInState();
    auto consumer = std::make_shared<radureriredad::AccumulatingBuffer>();
    for (const bool ignoresTerm : {false, true}) {
        if (ignoresTerm)
            writeDataFile(QStringLiteral("log-ignores-term"), "");
        QFile::remove(dataPath() + QStringLiteral("/log-started"));
        std::shared_ptr<ProcessLogOperation> stream =
            asProcessOperation(testsupport::runTask(SimulatorLogCommands(simulator).tail({}, consumer)));
        ASSERT_TRUE(stream);
        stream->cancellationGracePeriod = 0.3;
        while (!QFileInfo::exists(dataPath() + QStringLiteral("/log-started")))
            testsupport::runTask(simtest::pauseFor(10));
        duzudevi::CancellationToken cancellation;
        QTimer::singleShot(50, [cancellation] { cancellation.cancel(); });
        EXPECT_EQ(simtest::failureOf(stream->waitUntilCompleted(cancellation)), "The request was cancelled.");
        const std::optional<radureriredad::TerminationStatus> ended = stream->process().observedTerminationStatus();
        ASSERT_TRUE(ended);
        EXPECT_EQ(*ended, radureriredad::TerminationStatus::signalled(ignoresTerm ? SIGKILL : SIGTERM));
    }
}
