// run_app as a chat's agent calls it: a real turn through the shared runner
// against the fake model server, with the app's tool manager over the
// library's tool engine, so each call runs on the tool batch's thread as in
// the app. The project "Garden" is a git repository of plain files the app
// serves itself.

#include "Core/AppTools/AppToolManager.h"
#include "Core/LocalRuns/LocalRuns.h"
#include "Foundation/Paths.h"
#include "ToolEngine/VidivToolManager.h"

#include "Core/ChatSession/ChatTurnFixture.h"
#include "Core/LocalRuns/LocalRunsFixture.h"

#include <QProcess>

namespace vosk::testing {
namespace {

using duzudevi::Json;

class RunAppTurnTest : public ChatTurnFixture {
protected:
    void SetUp() override
    {
        gardenFolder = duzudevi::Paths::standardized(*projects->projectNamed(QStringLiteral("Garden"))->url());
        ASSERT_EQ(QProcess::execute(QStringLiteral("git"), {QStringLiteral("init"), QStringLiteral("-q"), gardenFolder}), 0);
        manager = AppToolManager::installInSharedRunner(std::make_shared<duzudevi::VidivToolManager>(environment.logger));
    }

    void TearDown() override
    {
        if (model->isProcessing())
            model->pause(Reason::manuallyPaused, QStringLiteral("Paused."));
        testsupport::waitUntil([] { return duzudevi::AgentRunner::shared().activeTraceIDs().isEmpty(); });
        LocalRuns::shared().stopRunsInside(gardenFolder);
        EXPECT_TRUE(testsupport::waitUntil([this] { return !LocalRuns::shared().hasRun(gardenFolder); }));
        duzudevi::AgentRunner::shared().configure(nullptr);
    }

    QString gardenFolder;
    std::shared_ptr<AppToolManager> manager;
};

TEST_F(RunAppTurnTest, TheAgentTagsAWebAppWritesItsPageAndRunsItAndTheAppServesThePage)
{
    const std::string page = "<!doctype html><title>Roses</title><h1>Roses in bloom</h1>\n";
    scriptCall(QStringLiteral("toolu_tag"), QStringLiteral("set_repo_type"), {{"type", "web_app"}});
    scriptCall(QStringLiteral("toolu_page"), QStringLiteral("create_file"),
               {{"file_path", "index.html"}, {"content", page}});
    scriptCall(QStringLiteral("toolu_run"), QStringLiteral("run_app"), Json::object());
    scriptText(QStringLiteral("Your page is up."));
    startTurn(QStringLiteral("Make me a page about roses and run it"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !model->isProcessing(); }));

    const std::vector<Json> requests = bodies();
    ASSERT_EQ(requests.size(), 4u);
    for (std::size_t index = 1; index < requests.size(); ++index) {
        const std::string result = resultText(lastToolResult(requests[index]));
        EXPECT_EQ(result.rfind("SUCCESS", 0), 0u) << result;
    }
    const QString ran = QString::fromStdString(resultText(lastToolResult(requests[3])));
    EXPECT_TRUE(ran.contains("Garden is plain files, so the app serves them itself at http://localhost:")) << ran.toStdString();

    // The run stays up after the turn, at the address the agent was given.
    const std::optional<QUrl> served = LocalRuns::shared().servedURL(gardenFolder);
    ASSERT_TRUE(served);
    EXPECT_TRUE(ran.contains(served->toString())) << ran.toStdString();
    const QByteArray answer = httpGet(*served);
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 200") || answer.startsWith("HTTP/1.0 200")) << answer.toStdString();
    EXPECT_TRUE(answer.endsWith(QByteArray::fromStdString(page))) << answer.toStdString();
}

} // namespace
} // namespace vosk::testing
