/*
 * Checks how a repository and account are resolved to a server project ID. A stored ID is first
 * confirmed with a GET; when none is stored, or the answer is 404, a POST creates a project and
 * its ID is stored. The tests queue answers on a fake backend, run the resolving task, and then
 * compare the result, the requests received and the contents of the store. Gated answers hold one
 * resolution open while another starts.
 */
#include "Core/Publishing/PublishProjects.h"

#include "Core/Backend/VoskAPIError.h"
#include "Core/ToolResults/ToolFailure.h"
#include "Core/Publishing/PublishProjectStore.h"
#include "Json/JsonText.h"

#include "Support/ScopedProjectsEnvironment.h"
#include "Support/VoskBackendFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace vosk::testing {
namespace {

using duzudevi::Json;
using testsupport::FakeVoskBackend;

const QString projectsPath = QStringLiteral("projects");

// The repository "web" of the project "Shop", on the fake backend, signed in
// as account "7".
class PublishProjectsTests : public VoskBackendFixture {
protected:
    PublishProjectsTests() { signIn(); }

    QCoro::Task<QString> resolve(QString accountID = QStringLiteral("7")) const
    {
        return PublishProjects::projectID(web, accountID);
    }
    // The methods and paths the backend was asked, in order.
    QStringList asked() const
    {
        QStringList lines;
        for (const testsupport::HttpRequest& request : backend.requests())
            lines.append(QString::fromLatin1(request.method) + u' ' + request.path);
        return lines;
    }

    // The order matters: shop needs the environment, and web needs both.
    tests::ScopedProjectsEnvironment environment;
    QString shop = environment.projectFolder(QStringLiteral("Shop"));
    ScopedRepository web{QStringLiteral("web"), environment.temp.makeFolder(QStringLiteral("projects/Shop/web")), shop,
        QStringLiteral("web")};
};

TEST_F(PublishProjectsTests, ConcurrentResolutionsOfOneRepositoryAndAccountShareOneRequestSequence)
{
    PublishProjectStore::setProjectID("p-gone", web, "7");
    const auto gate = std::make_shared<testsupport::AnswerGate>();
    // The gate holds back the 404, which keeps the first resolution unfinished until the second
    // has started.
    backend.enqueue("GET", "projects/p-gone", FakeVoskBackend::Answer::heldBy(gate, 404, R"({"detail":"Not Found"})"));
    // Just one creation is queued, enough for both callers only if they share it.
    backend.enqueue("POST", projectsPath, 201, R"({"id":"p-new","name":"web"})");

    QCoro::Task<QString> first = resolve();
    // Waits until the check has reached the backend; only then is the second call certain to meet
    // a resolution already under way.
    ASSERT_TRUE(testsupport::waitUntil([this] { return backend.count("GET", "projects/p-gone") == 1; }));
    QCoro::Task<QString> second = resolve();
    gate->release();
    EXPECT_EQ(testsupport::runTask(std::move(first)), QStringLiteral("p-new"));
    EXPECT_EQ(testsupport::runTask(std::move(second)), QStringLiteral("p-new"));
    // Two callers, but one GET and one POST in total.
    EXPECT_EQ(asked(), (QStringList{"GET /projects/p-gone", "POST /projects"}));

    // A failure is shared the same way, and the next caller starts afresh.
    backend.enqueue("GET", "projects/p-new", FakeVoskBackend::Answer::heldBy(gate, 500, R"({"detail":"Down"})"));
    QCoro::Task<QString> failing = resolve();
    ASSERT_TRUE(testsupport::waitUntil([this] { return backend.count("GET", "projects/p-new") == 1; }));
    QCoro::Task<QString> sharing = resolve();
    gate->release();
    EXPECT_EQ(errorOf<VoskAPIError>(std::move(failing)).status(), 500);
    EXPECT_EQ(errorOf<VoskAPIError>(std::move(sharing)).status(), 500);
    EXPECT_EQ(backend.count("GET", "projects/p-new"), 1);

    // A second GET shows that the shared failure was not kept as the result for later callers.
    backend.enqueue("GET", "projects/p-new", 200, R"({"id":"p-new"})");
    EXPECT_EQ(testsupport::runTask(resolve()), QStringLiteral("p-new"));
    EXPECT_EQ(backend.count("GET", "projects/p-new"), 2);
}

// Sharing goes by repository and account together, so two accounts on the same repository must not
// receive each other's ID.
TEST_F(PublishProjectsTests, ResolutionsOfTwoAccountsRunApartAndMakeTwoProjects)
{
    // The queued answer below is used first, for account 7; this standing one serves the later
    // POST for account 8.
    backend.setStandingAnswer("POST", projectsPath, {201, R"({"id":"p-shared-name"})"});
    const auto gate = std::make_shared<testsupport::AnswerGate>();
    backend.enqueue("POST", projectsPath, FakeVoskBackend::Answer::heldBy(gate, 201, R"({"id":"p-of-7"})"));
    QCoro::Task<QString> ofSeven = resolve("7");
    ASSERT_TRUE(testsupport::waitUntil([this] { return backend.count("POST", projectsPath) == 1; }));
    // Account 8 is not signed in: its pinned request fails while 7's waits.
    EXPECT_THROW(testsupport::runTask(resolve("8")), ToolFailure);
    gate->release();
    EXPECT_EQ(testsupport::runTask(std::move(ofSeven)), QStringLiteral("p-of-7"));

    signIn(1800, QStringLiteral(R"({"id":"8"})"));
    EXPECT_EQ(testsupport::runTask(resolve("8")), QStringLiteral("p-shared-name"));
    PublishProjectStore::State state;
    {
        // Reading the whole file needs the lock held by the caller, unlike the single-member
        // calls.
        const std::scoped_lock held(PublishProjectStore::lock());
        state = PublishProjectStore::read(shop);
    }
    // Both IDs sit side by side under the one key "web", so storing the second left the first in
    // place.
    EXPECT_EQ(state.repositories, (std::map<QString, std::map<QString, QString>>{
                                      {"web", {{"7", "p-of-7"}, {"8", "p-shared-name"}}}}));
    for (const testsupport::HttpRequest& request : backend.requests("POST", projectsPath))
        EXPECT_EQ(duzudevi::JsonText::parse(request.body), (Json{{"name", "web"}}));
}

TEST_F(PublishProjectsTests, AStoredIDIsCheckedAndOnlyA404MakesANewProject)
{
    // An empty resolved value means that the resolution must throw a VoskAPIError.
    struct Case {
        const char* name;
        FakeVoskBackend::Answer check;
        std::optional<QString> resolved;
        QString storedAfter;
        QStringList asked;
    };
    // In the first case the answer carries the ID p-other, but the stored p-1 is still what is
    // returned and kept. Only the 404 leads to a POST; a 500, a 403 or an empty 200 body ends in
    // an error with the stored ID untouched.
    const std::vector<Case> cases{
        {"the backend knows it", {200, R"({"id":"p-other","name":"web"})"}, "p-1", "p-1",
            {"GET /projects/p-1"}},
        {"the backend lost it", {404, R"({"detail":"Not Found"})"}, "p-new", "p-new",
            {"GET /projects/p-1", "POST /projects"}},
        {"the backend fails", {500, R"({"detail":"Down"})"}, std::nullopt, "p-1", {"GET /projects/p-1"}},
        {"an empty answer has no id", {200, ""}, std::nullopt, "p-1", {"GET /projects/p-1"}},
        {"forbidden is not gone", {403, R"({"detail":"No."})"}, std::nullopt, "p-1", {"GET /projects/p-1"}},
    };
    for (const Case& testCase : cases) {
        // Empties the request log so that asked() covers this case alone.
        backend.clearRequests();
        PublishProjectStore::setProjectID("p-1", web, "7");
        PublishProjectStore::setLink("https://shop.example", web, "7");
        backend.enqueue("GET", "projects/p-1", testCase.check);
        // Queued in each case although just the 404 needs it, so a needless POST would get a
        // usable answer and show up in asked() and the stored ID.
        backend.enqueue("POST", projectsPath, 201, R"({"id":"p-new"})");
        if (testCase.resolved) {
            EXPECT_EQ(testsupport::runTask(resolve()), *testCase.resolved) << testCase.name;
        } else {
            EXPECT_THROW(testsupport::runTask(resolve()), VoskAPIError) << testCase.name;
        }
        EXPECT_EQ(PublishProjectStore::projectID(web, "7"), testCase.storedAfter) << testCase.name;
        // Replacing the ID must not disturb the link stored for the same repository and account.
        EXPECT_EQ(PublishProjectStore::link(web, "7"), QStringLiteral("https://shop.example")) << testCase.name;
        EXPECT_EQ(asked(), testCase.asked) << testCase.name;
    }
}

TEST_F(PublishProjectsTests, AnIDThatCannotNameARouteIsNeverSentNorStored)
{
    // As a path segment ".." would point to the parent route, so it is rejected before any request
    // goes out.
    PublishProjectStore::setProjectID("..", web, "7");
    EXPECT_EQ(errorOf<VoskAPIError>(resolve()).kind(), VoskAPIError::Kind::invalidResponse);
    EXPECT_TRUE(backend.requests().isEmpty());

    // Here the bad ID comes from the backend: empty, a parent reference, or one with a line break.
    for (const char* created : {"", "..", "a\nb"}) {
        PublishProjectStore::setProjectID("p-1", web, "7");
        backend.enqueue("GET", "projects/p-1", 404, R"({"detail":"Not Found"})");
        // Building the body through Json escapes the line break, so the answer is valid JSON and
        // the ID itself is what gets rejected.
        backend.enqueue("POST", projectsPath, 201, Json{{"id", created}}.dump().c_str());
        EXPECT_EQ(errorOf<VoskAPIError>(resolve()).kind(), VoskAPIError::Kind::invalidResponse) << created;
        // The old ID stays stored even though the backend answered 404 for it, because no usable
        // replacement arrived.
        EXPECT_EQ(PublishProjectStore::projectID(web, "7"), QStringLiteral("p-1")) << created;
    }

    // A "/" stays inside the one segment.
    PublishProjectStore::setProjectID("a/b", web, "7");
    // The fake matches routes by their decoded path.
    backend.enqueue("GET", "projects/a/b", 200, R"({"id":"a/b"})");
    EXPECT_EQ(testsupport::runTask(resolve()), QStringLiteral("a/b"));
    // The raw target shows the slash sent as %2F; unescaped, "a/b" would become two path segments.
    EXPECT_EQ(backend.requests().last().target, QByteArray("/projects/a%2Fb"));
}

} // namespace
} // namespace vosk::testing
