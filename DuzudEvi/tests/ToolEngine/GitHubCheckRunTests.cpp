/*
 * Checks how a GitHub check run is put into words: its state, its duration and the lines for its
 * annotations. The first three tests call static functions of VidivToolManager with plain values
 * and need no server. The others read annotations over HTTP from a fake GitHub, where the answers
 * are set up before the read and the requests received can be looked at afterwards.
 */
#include "FakeGitHubServer.h"
#include "FakeGitHubSignIn.h"
#include "RunTask.h"

#include "Json/JsonText.h"
#include "ToolEngine/VidivToolManager.h"

#include <gtest/gtest.h>

using namespace duzudevi;
using namespace std::chrono_literals;

namespace {

// A null pointer stands for a field that is absent, so the table of cases can hold both kinds in
// plain literals.
std::optional<QString> optionalCheckText(const char* text)
{
    return text ? std::optional<QString>(QString::fromUtf8(text)) : std::nullopt;
}

// The client signed in and pointed at a fake GitHub.
class CheckRunAnnotationsOverFake : public ::testing::Test {
protected:
    void SetUp() override { signIn->setToken(QStringLiteral("gho_test_token")); }

    QStringList annotationsOf(qint64 id)
    {
        return testsupport::runTask(
            VidivToolManager::checkRunAnnotations(id, GitHubRepository{QStringLiteral("acme"), QStringLiteral("shop")}));
    }

    testsupport::ScopedGitHubSignIn signIn;
    std::unique_ptr<testsupport::FakeGitHubServer> server = testsupport::FakeGitHubServer::start();
    // Takes the server by reference, so it must be declared after it: members are built in this
    // order and destroyed in the reverse one.
    testsupport::ScopedGitHubAPI api{*server};
};

} // namespace

TEST(GitHubCheckRun, StateWordFollowsStatusThenConclusion)
{
    // The conclusion matters only once the status is exactly "completed": "pending" with "success"
    // is still queued. Conclusions outside the known ones, or none, give "neutral". A status that
    // is absent or spelled differently, such as "Completed", gives "running". Upper and lower case
    // matter in both.
    const struct {
        const char* status;
        const char* conclusion;
        const char* word;
    } cases[] = {
        {"completed", "success", "passed"},          {"completed", "failure", "failed"},
        {"completed", "startup_failure", "failed"},  {"completed", "timed_out", "timed out"},
        {"completed", "action_required", "needs action"}, {"completed", "cancelled", "cancelled"},
        {"completed", "skipped", "skipped"},         {"completed", "neutral", "neutral"},
        {"completed", "stale", "neutral"},           {"completed", nullptr, "neutral"},
        {"completed", "Success", "neutral"},         {"queued", nullptr, "queued"},
        {"waiting", nullptr, "queued"},              {"pending", "success", "queued"},
        {"requested", nullptr, "queued"},            {"in_progress", nullptr, "running"},
        {nullptr, "success", "running"},             {"Completed", "success", "running"},
    };
    for (const auto& each : cases)
        EXPECT_EQ(VidivToolManager::checkState(optionalCheckText(each.status), optionalCheckText(each.conclusion)), QString::fromUtf8(each.word))
            << (each.status ? each.status : "(none)") << " / " << (each.conclusion ? each.conclusion : "(none)");
}

TEST(GitHubCheckRun, DurationIsSecondsOrMinutesAndSecondsOfWholeSecondDates)
{
    const Json start = "2024-05-01T12:00:00Z";
    // There are no hours: from 12:00:00 to 13:02:05 is 3725 seconds, which gives 62m 5s. From one
    // minute on the seconds are written even when they are 0. Fractions of a second, a blank in
    // place of the T, a missing offset, a day that doesn't exist and values that aren't strings
    // all give no duration.
    const struct {
        Json completed;
        std::optional<QString> duration;
    } cases[] = {
        {"2024-05-01T12:00:00Z", QStringLiteral("0s")},
        {"2024-05-01T12:00:59Z", QStringLiteral("59s")},
        {"2024-05-01T12:01:00Z", QStringLiteral("1m 0s")},
        {"2024-05-01T13:02:05Z", QStringLiteral("62m 5s")},
        {"2024-05-01T13:15:00Z", QStringLiteral("75m 0s")},
        // The same moment written with an offset.
        {"2024-05-01T14:00:42+02:00", QStringLiteral("42s")},
        {"2024-05-01T12:00:42.5Z", std::nullopt},
        {"2024-05-01 12:00:42Z", std::nullopt},
        {"2024-05-01T12:00:42", std::nullopt},
        {"2024-02-30T12:00:42Z", std::nullopt},
        {Json(1714564842), std::nullopt},
        {Json(), std::nullopt},
    };
    for (const auto& each : cases)
        EXPECT_EQ(VidivToolManager::checkDuration(&start, &each.completed), each.duration) << each.completed.dump();
    const Json completed = "2024-05-01T12:00:42Z";
    // A null pointer is a field that isn't there, unlike the JSON null in the table; both give no
    // duration.
    EXPECT_EQ(VidivToolManager::checkDuration(nullptr, &completed), std::nullopt);
    EXPECT_EQ(VidivToolManager::checkDuration(&start, nullptr), std::nullopt);
}

TEST(GitHubCheckRun, AnnotationLineHasDefaultsAndOneShortLineOfMessage)
{
    const Json full = JsonText::parse(R"({"path":"src/cart.js","start_line":42,"annotation_level":"failure",
                                          "message":"expected 3\nto equal 4"})");
    // Each field of the wrong type falls back by itself: the path to "?", the line to 0 even for
    // the string "42", the level to "note" and the message to nothing. The blank before the
    // message stays.
    const Json bare = JsonText::parse(R"({"path":7,"start_line":"42","message":null})");
    Json longMessage = Json::object();
    // The e and its combining accent are two code units but one character to the reader. The
    // message is cut after 400 such characters, 399 times a and the accented e, so the accent
    // stays and xyz is dropped. A cut after 400 code units would lose the accent.
    longMessage["message"] = (QString(399, QLatin1Char('a')) + QStringLiteral("e\u0301xyz")).toStdString();

    EXPECT_EQ(VidivToolManager::annotationLine(full), "    src/cart.js:42 [failure] expected 3 to equal 4");
    EXPECT_EQ(VidivToolManager::annotationLine(bare), "    ?:0 [note] ");
    EXPECT_EQ(VidivToolManager::annotationLine(longMessage),
              QStringLiteral("    ?:0 [note] ") + QString(399, QLatin1Char('a')) + QStringLiteral("e\u0301"));
}

TEST_F(CheckRunAnnotationsOverFake, GivesTheFirstThirtyAnnotationsInGitHubsOrder)
{
    Json annotations = Json::array();
    // The server hands out 45 although 30 are asked for, so the limit has to be kept by the client
    // too. The index goes into start_line to show which ones were kept, and in what order.
    for (int index = 0; index < 45; ++index) {
        Json annotation = Json::object();
        annotation["path"] = "a.js";
        annotation["start_line"] = index;
        annotation["message"] = "m";
        annotations.push_back(annotation);
    }
    server->json("GET", QStringLiteral("/repos/acme/shop/check-runs/77/annotations"),
                 QByteArray::fromStdString(annotations.dump()));

    const QStringList lines = annotationsOf(77);

    ASSERT_EQ(lines.size(), 30);
    EXPECT_EQ(lines.first(), "    a.js:0 [note] m");
    EXPECT_EQ(lines.last(), "    a.js:29 [note] m");
    const auto requests = server->requests("GET", QStringLiteral("/repos/acme/shop/check-runs/77/annotations"));
    // A single request: no further page is read.
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].target, "/repos/acme/shop/check-runs/77/annotations?per_page=30");
}

TEST_F(CheckRunAnnotationsOverFake, ARefusedOrUnreadableAnswerGivesNoLines)
{
    // An object where a list is expected.
    server->json("GET", QStringLiteral("/repos/acme/shop/check-runs/2/annotations"), R"({"message":"oops"})");
    // One element that isn't an object spoils the whole answer; the valid annotation before it is
    // not shown either.
    server->json("GET", QStringLiteral("/repos/acme/shop/check-runs/3/annotations"), R"([{"path":"a"},7])");

    EXPECT_EQ(annotationsOf(1), QStringList()); // not routed: 404
    EXPECT_EQ(annotationsOf(2), QStringList());
    EXPECT_EQ(annotationsOf(3), QStringList());
}
