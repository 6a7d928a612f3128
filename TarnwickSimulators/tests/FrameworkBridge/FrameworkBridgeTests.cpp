/*
 * Checks how a bridge command becomes a run of a tool from the Resources folder, and how the
 * result of that run becomes text or an error. The runner is passed in, so no process is started:
 * the fixture hands back a prepared run and notes what it was asked to execute. The fixture points
 * BundledResources at a temporary folder that holds just the iOS tool, which makes tvOS the case
 * of a missing tool.
 */
#include "DODuvozedevEvoveved/FrameworkBridge/FrameworkBridge.h"
#include "DODuvozedevEvoveved/FrameworkBridge/VidevurazArivuduzoVevezoError.h"

#include "RADurerirEdad/Bundles/BundledResources.h"

#include "Support/CapturedLog.h"

#include "RunTask.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dodbridge;
using radureriredad::ProductFamily;

namespace {

// The companion Resources folder moved into a temporary folder, with the iOS tool in it.
class BridgeResources : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        radureriredad::BundledResources::setHostDirectoryPath(folder.path());
        // Opening for writing creates an empty file. That is enough, because the lookup needs the
        // file to exist and the replaced runner does not execute it.
        QFile tool(folder.filePath(QStringLiteral("VidevurazArivuduzoVevezo-iOS")));
        ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
    }
    // The path is set through a static call, so it would outlive the fixture and point later tests
    // at a folder that has been removed.
    void TearDown() override { radureriredad::BundledResources::setHostDirectoryPath(std::nullopt); }

    // A runner that records what it was asked to run and answers with the given run.
    FrameworkBridgeRunner answering(FrameworkBridgeRun run)
    {
        // This lambda is a coroutine, and it reaches its captures through the lambda object and
        // not through its own frame. The runner therefore has to stay alive until the task has
        // finished. The parameters are taken by value and so live in the frame.
        return [this, run](QString executable, QStringList arguments) -> QCoro::Task<FrameworkBridgeRun> {
            ranExecutable = executable;
            ranArguments = arguments;
            co_return run;
        };
    }

    // Gives the error's message, or a marker that matches no expected message, so a run that
    // wrongly succeeds shows up in the comparison. Exceptions of other types pass through and fail
    // the test.
    QString bridgeFailure(FrameworkBridgeRun run)
    {
        try {
            testsupport::runTask(runFrameworkBridge(answering(std::move(run)), log.logger, ProductFamily::iPhone,
                                                    QStringLiteral("orientation"), QStringLiteral("get"), {}));
        } catch (const VidevurazArivuduzoVevezoError& error) {
            return error.message();
        }
        return QStringLiteral("<no failure>");
    }

    QTemporaryDir folder;
    simtest::CapturedLog log;
    // Stays empty until the runner is called, which is how a test can tell that nothing was run.
    QString ranExecutable;
    QStringList ranArguments;
};

} // namespace

TEST_F(BridgeResources, ChoosesTheToolByProductFamilyOnlyFromTheResourcesFolder)
{
    EXPECT_EQ(frameworkBridgeToolName(ProductFamily::appleTV), QStringLiteral("VidevurazArivuduzoVevezo-tvOS"));
    EXPECT_EQ(frameworkBridgeToolName(ProductFamily::appleWatch), QStringLiteral("VidevurazArivuduzoVevezo-watchOS"));
    // Families without a tool of their own, the unknown one included, fall back to the iOS tool.
    for (const ProductFamily family : {ProductFamily::iPhone, ProductFamily::iPad, ProductFamily::mac, ProductFamily::unknown})
        EXPECT_EQ(frameworkBridgeToolName(family), QStringLiteral("VidevurazArivuduzoVevezo-iOS"));
    // A path is given when the file exists: iPad finds the file made in SetUp, while appleTV gets
    // nothing.
    EXPECT_EQ(frameworkBridgePath(ProductFamily::iPad), folder.filePath(QStringLiteral("VidevurazArivuduzoVevezo-iOS")));
    EXPECT_FALSE(frameworkBridgePath(ProductFamily::appleTV).has_value());

    // The lambda is called on the spot. If nothing is thrown it returns an empty string, which
    // fails the comparison below.
    const QString missing = [&] {
        try {
            testsupport::runTask(runFrameworkBridge(answering({}), log.logger, ProductFamily::appleTV, QStringLiteral("orientation"),
                                                    QStringLiteral("get"), {}));
        } catch (const VidevurazArivuduzoVevezoError& error) {
            return error.message();
        }
        return QString();
    }();
    EXPECT_EQ(missing, QStringLiteral("VidevurazArivuduzoVevezo binary not found in the companion Resources directory"));
    EXPECT_TRUE(ranExecutable.isEmpty()) << "nothing runs without the tool";
}

TEST_F(BridgeResources, RunsTheCommandAndExplainsAFailedExit)
{
    const QString answer = testsupport::runTask(runFrameworkBridge(answering({"{\"orientation\": 4}\n", {}, 0}), log.logger,
                                                                   ProductFamily::iPhone, QStringLiteral("orientation"),
                                                                   QStringLiteral("get"), {QStringLiteral("extra")}));
    // The command comes first, then the action, then the extra arguments in the order given.
    EXPECT_EQ(ranArguments, (QStringList{QStringLiteral("orientation"), QStringLiteral("get"), QStringLiteral("extra")}));
    EXPECT_EQ(answer, QStringLiteral("{\"orientation\": 4}\n")) << "the output is not trimmed";
    EXPECT_EQ(motionStateFromBridgeAnswer(answer), 4);
    EXPECT_EQ(log.count(QStringLiteral("VidevurazArivuduzoVevezo orientation get completed successfully")), 1);

    // When both texts of the run are empty, the message says "no output" in their place.
    EXPECT_EQ(bridgeFailure({{}, {}, 3}), QStringLiteral("VidevurazArivuduzoVevezo orientation get failed with exit code 3: no output"));
    // The second text is printed before the first, on a line of its own, so "a" and "b" come out
    // as "b", a line break, then "a".
    EXPECT_EQ(bridgeFailure({"a", "b", 1}), QStringLiteral("VidevurazArivuduzoVevezo orientation get failed with exit code 1: b\na"));
    // These bytes are not valid UTF-8. The undecodable text is left out whole, together with the
    // line break that would have come before it.
    EXPECT_EQ(bridgeFailure({QByteArray("\xff\xfe"), "b", 2}),
              QStringLiteral("VidevurazArivuduzoVevezo orientation get failed with exit code 2: b"));
    // With exit code 0, undecodable output is no error of the run but becomes an empty answer. The
    // failure then appears when the answer is parsed.
    const QString notText = testsupport::runTask(runFrameworkBridge(answering({QByteArray("\xff"), {}, 0}), log.logger,
                                                                    ProductFamily::iPhone, QStringLiteral("orientation"),
                                                                    QStringLiteral("get"), {}));
    EXPECT_TRUE(notText.isEmpty());
    EXPECT_THROW(motionStateFromBridgeAnswer(notText), std::invalid_argument);
    // Well-formed JSON is not enough: the orientation has to be a number.
    EXPECT_THROW(motionStateFromBridgeAnswer(QStringLiteral("{\"orientation\": \"up\"}")), std::invalid_argument);
}
