/*
 * Runs the web_fetch and download_file tools through a whole engine against a fake web server.
 * Each test writes its calls as JSON, and the fixture turns them into tool calls, runs them as one
 * batch under a given scope and returns the results. The fixture and the engine share one approval
 * object, so a test can read afterwards which folders were asked about.
 */
#include "FakeWebServer.h"
#include "TemporaryFolder.h"
#include "ToolBatchRunner.h"

#include "ToolEngine/VidivToolManager.h"
#include "ToolEngine/WebTools.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace duzudevi;
using testsupport::FakeWebServer;

namespace {

// Answers every folder with the same sentence and remembers which it was asked.
class RefusingApproval final : public OutsideWriteApproval {
public:
    QCoro::Task<std::optional<QString>> approve(QString folder, AgentTool, AgentScope) override
    {
        // Nothing suspends while the lock is held, so the thread that took it also releases it.
        std::lock_guard lock(mutex);
        asked.append(folder);
        co_return QStringLiteral("The user kept that folder as it is.");
    }

    std::mutex mutex;
    QStringList asked;
};

class WebToolsThroughEngine : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping here returns before the engine exists, and the test body then does not run, so
        // the empty server and engine are never used.
        if (!FakeWebServer::unavailableReason().isEmpty())
            GTEST_SKIP() << FakeWebServer::unavailableReason().toStdString();
        server = FakeWebServer::start();
        server->page(QStringLiteral("/notes.txt"), "text/plain", "remember the milk");
        // The server must already be running, because the web tools take their address policy from
        // it. That is why the engine is an optional filled in here.
        engine.emplace(std::make_shared<NullLogger>(), approval, std::make_shared<const WebTools>(server->addressPolicy()));
        root = folder.makeFolder(QStringLiteral("orbit"));
        outside = folder.makeFolder(QStringLiteral("elsewhere"));
    }

    std::vector<ToolExecutionResult> run(const Json& calls, const AgentScope& scope)
    {
        return testsupport::runToolBatch(*engine, testsupport::toolCallsFromJson(calls), scope).results;
    }

    std::string notesURL() const { return server->url(QStringLiteral("/notes.txt")).toString().toStdString(); }

    std::unique_ptr<FakeWebServer> server;
    std::shared_ptr<RefusingApproval> approval = std::make_shared<RefusingApproval>();
    std::optional<VidivToolManager> engine;
    testsupport::TemporaryFolder folder;
    QString root;
    QString outside;
};

} // namespace

TEST_F(WebToolsThroughEngine, AFetchNeedsNoProjectAndADownloadSavesInsideTheProject)
{
    const std::vector<ToolExecutionResult> fetched =
        run(Json::array({Json{{"name", "web_fetch"}, {"parameters", {{"url", notesURL()}}}}}), AgentScope::none());
    // Stops the test before fetched[0] is read from an empty vector.
    ASSERT_EQ(fetched.size(), 1u);
    EXPECT_TRUE(fetched[0].success) << fetched[0].message.toStdString();
    EXPECT_TRUE(fetched[0].message.contains(QStringLiteral("remember the milk")));

    // The relative path is resolved against root. No step here creates docs, so the download has
    // to.
    const std::vector<ToolExecutionResult> saved = run(
        Json::array({Json{{"name", "download_file"}, {"parameters", {{"url", notesURL()}, {"file_path", "docs/notes.txt"}}}}}),
        AgentScope(root));
    EXPECT_TRUE(saved[0].success) << saved[0].message.toStdString();
    QFile file(root + QStringLiteral("/docs/notes.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("remember the milk"));
}

TEST_F(WebToolsThroughEngine, ADownloadOutsideTheChatsFoldersIsPutToTheUserFirst)
{
    const QString target = outside + QStringLiteral("/notes.txt");
    const std::vector<ToolExecutionResult> results =
        run(Json::array({Json{{"name", "download_file"},
                              {"parameters", {{"url", notesURL()}, {"file_path", target.toStdString()}}}}}),
            AgentScope(root, {}, std::nullopt, true));
    EXPECT_FALSE(results[0].success);
    EXPECT_EQ(results[0].message, QStringLiteral("The user kept that folder as it is."));
    // One entry, holding the folder and not the file path: the question is put once.
    EXPECT_EQ(approval->asked, QStringList{outside});
    EXPECT_FALSE(QFile::exists(target));
}
