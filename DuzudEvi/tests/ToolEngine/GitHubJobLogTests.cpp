#include "FakeGitHubServer.h"
#include "FakeGitHubSignIn.h"
#include "RunTask.h"

#include "ToolEngine/GitHubToolError.h"
#include "ToolEngine/VidivToolManager.h"

#include <gtest/gtest.h>

using namespace duzudevi;
using namespace std::chrono_literals;
using testsupport::FakeGitHubServer;

namespace {

// Lines "line 0" to "line <count - 1>", those at errorAt marked as errors.
QStringList numberedLogLines(int count, const QList<int>& errorAt = {})
{
    QStringList lines;
    for (int index = 0; index < count; ++index)
        lines << QStringLiteral("line %1").arg(index) + (errorAt.contains(index) ? QStringLiteral(" ##[error]") : QString());
    return lines;
}

QStringList linesFromTo(const QStringList& lines, int first, int last)
{
    return lines.mid(first, last - first + 1);
}

QString trimmedLog(const QStringList& lines)
{
    return VidivToolManager::trimJobLog(lines.join(QLatin1Char('\n')), 30000);
}

const QString jobLogJobPath = QStringLiteral("/repos/acme/shop/actions/jobs/7");
const QString jobLogDownloadPath = QStringLiteral("/repos/acme/shop/actions/jobs/7/logs");

class JobLogOverFake : public ::testing::Test {
protected:
    void SetUp() override { signIn->setToken(QStringLiteral("gho_test_token")); }

    QString logOfJob() { return testsupport::runTask(VidivToolManager::jobLog(7, shop)); }

    QString refusal()
    {
        try {
            logOfJob();
        } catch (const GitHubToolError& error) {
            return error.description();
        }
        ADD_FAILURE() << "no GitHubToolError";
        return {};
    }

    // The log file on another host, as GitHub's storage serves it.
    void serveLogElsewhere(const QByteArray& log)
    {
        server->redirect("GET", jobLogDownloadPath, server->url(QStringLiteral("/storage/log.txt?sig=s3cr3t"), FakeGitHubServer::otherHost).toEncoded());
        server->route("GET", QStringLiteral("/storage/log.txt"),
                      [log](const testsupport::HttpRequest&, std::shared_ptr<testsupport::HttpResponder> responder) {
                          responder->respond(200, log);
                      });
    }

    const GitHubRepository shop{QStringLiteral("acme"), QStringLiteral("shop")};
    testsupport::ScopedGitHubSignIn signIn;
    std::unique_ptr<FakeGitHubServer> server = FakeGitHubServer::start();
    testsupport::ScopedGitHubAPI api{*server};
};

} // namespace

TEST(GitHubJobLogTrim, KeepsTheEndOfALogWithoutErrors)
{
    const QStringList short150 = numberedLogLines(150);
    const QStringList long1000 = numberedLogLines(1000);

    EXPECT_EQ(trimmedLog(short150), short150.join(QLatin1Char('\n')));
    EXPECT_EQ(trimmedLog(long1000),
              (QStringList{QStringLiteral("[... 800 earlier lines ...]")} + linesFromTo(long1000, 800, 999)).join(QLatin1Char('\n')));
    EXPECT_EQ(VidivToolManager::trimJobLog(QString(), 30000), "(The log is empty.)");
}

TEST(GitHubJobLogTrim, KeepsWindowsAroundErrorsAndAShortEnd)
{
    const QStringList oneError = numberedLogLines(1000, {100});
    const QStringList twoErrors = numberedLogLines(1000, {100, 110});
    const QStringList earlyError = numberedLogLines(100, {3});
    const QString gap = QStringLiteral("[... %1 lines ...]");

    EXPECT_EQ(trimmedLog(oneError), (QStringList{QStringLiteral("[... 60 earlier lines ...]")} + linesFromTo(oneError, 60, 105)
                                  + QStringList{gap.arg(854)} + linesFromTo(oneError, 960, 999))
                                     .join(QLatin1Char('\n')));
    EXPECT_EQ(trimmedLog(twoErrors), (QStringList{QStringLiteral("[... 60 earlier lines ...]")} + linesFromTo(twoErrors, 60, 115)
                                   + QStringList{gap.arg(844)} + linesFromTo(twoErrors, 960, 999))
                                      .join(QLatin1Char('\n')));
    EXPECT_EQ(trimmedLog(earlyError),
              (linesFromTo(earlyError, 0, 8) + QStringList{gap.arg(51)} + linesFromTo(earlyError, 60, 99)).join(QLatin1Char('\n')));
}

TEST(GitHubJobLogTrim, StripsLeadingTimestampsAndOneCarriageReturn)
{
    const QString log = QStringLiteral("2024-05-01T10:11:12.1234567Z step one\r\n"
                                       "2024-05-01T10:11:13Z  two blanks\r\r\n"
                                       "plain 2024-05-01T10:11:12Z in the middle\r\n");
    EXPECT_EQ(VidivToolManager::trimJobLog(log, 30000), "step one\n two blanks\r\nplain 2024-05-01T10:11:12Z in the middle\n");
}

TEST(GitHubJobLogTrim, CutsToTheLastCharactersAsAPersonCountsThem)
{
    const QString log = QStringLiteral("abc\nd") + QStringLiteral("e\u0301") + QStringLiteral("f");
    EXPECT_EQ(VidivToolManager::trimJobLog(log, 7), log);
    EXPECT_EQ(VidivToolManager::trimJobLog(log, 6), QStringLiteral("[... start cut ...]\nbc\nde\u0301f"));

    const QString big = QString(30001, QLatin1Char('x'));
    const QString cut = VidivToolManager::trimJobLog(big, 30000);
    EXPECT_EQ(cut, QStringLiteral("[... start cut ...]\n") + QString(30000, QLatin1Char('x')));
}

TEST_F(JobLogOverFake, AFinishedJobsLogComesFromTheStorageHostWithoutTheToken)
{
    server->json("GET", jobLogJobPath, R"({"name":"test","status":"completed","conclusion":"failure",
        "html_url":"https://github.example/acme/shop/actions/runs/1/job/7",
        "steps":[{"name":"Set up","conclusion":"success"},{"name":"Run tests","conclusion":"failure"},
                 {"name":7,"conclusion":"failure"},{"name":"Lint","conclusion":"failure"}]})");
    serveLogElsewhere("2024-05-01T10:00:00.0000000Z Run tests\r\n2024-05-01T10:00:01.0000000Z ##[error]Process completed with exit code 1.\r\n");

    EXPECT_EQ(logOfJob(), "Log of test (job 7, failure) in acme/shop: https://github.example/acme/shop/actions/runs/1/job/7\n"
                          "Failed steps: Run tests, Lint\n"
                          "\n"
                          "Run tests\n"
                          "##[error]Process completed with exit code 1.\n");
    const auto apiReads = server->requests("GET", jobLogDownloadPath);
    const auto storageReads = server->requests("GET", QStringLiteral("/storage/log.txt"));
    ASSERT_EQ(apiReads.size(), 1);
    ASSERT_EQ(storageReads.size(), 1);
    EXPECT_EQ(apiReads[0].header("authorization"), "Bearer gho_test_token");
    EXPECT_EQ(storageReads[0].header("authorization"), QByteArray());
    EXPECT_EQ(storageReads[0].header("host").left(9), "localhost");

    server->json("GET", jobLogJobPath, R"({"status":"completed","steps":[{"name":"Run tests","conclusion":"failure"}]})");
    EXPECT_EQ(logOfJob(), "Log of job 7 (job 7, finished) in acme/shop: \n"
                          "Failed step: Run tests\n"
                          "\n"
                          "Run tests\n"
                          "##[error]Process completed with exit code 1.\n");
}

TEST_F(JobLogOverFake, AJobStillRunningAnswersWithoutALog)
{
    server->json("GET", jobLogJobPath, R"({"status":"queued","steps":[]})");

    EXPECT_EQ(logOfJob(), "Job job 7 (7) is still queued; its log is available once it finishes. Tell the user rather "
                          "than checking again right away.");
    EXPECT_TRUE(server->requests("GET", jobLogDownloadPath).isEmpty());

    server->json("GET", jobLogJobPath, R"({"name":"build","status":null})");
    EXPECT_EQ(logOfJob(), "Job build (7) is still running; its log is available once it finishes. Tell the user rather "
                          "than checking again right away.");
}

TEST_F(JobLogOverFake, AMissingJobAndAnExpiredLogAreExplained)
{
    EXPECT_EQ(refusal(), "There is no GitHub Actions job 7 in acme/shop. job_id comes from github_checks status; checks "
                         "from other CI services have no log here (follow their link instead).");

    server->json("GET", jobLogJobPath, R"({"name":"test","status":"completed","conclusion":"success"})");
    server->json("GET", jobLogDownloadPath, R"({"message":"Gone"})", 410);
    const QString expired = "The log of job 7 is no longer available: GitHub keeps Actions logs only for a limited time. "
                            "Re-running the job (action rerun, if the user wants) produces a new one.";
    EXPECT_EQ(refusal(), expired);

    server->json("GET", jobLogDownloadPath, R"({"message":"Not Found"})", 404);
    EXPECT_EQ(refusal(), expired);
}
