/*
 * Checks how a preview link becomes a sign-in link carrying a one-time fetched token, and when the
 * plain link is used instead. The fixture builds real repositories, a chat and stored server
 * project IDs, then scripts the fake backend's answers. Tests go in through open(), for a
 * repository's own preview, or browse(), for an address met in a chat, and compare the encoded
 * link. They also count token requests and warnings, since a needless request or a repeated
 * warning would not show in the link.
 */
#include "Core/Publishing/PreviewSignIn.h"

#include "Storage/ChatModel.h"
#include "Core/Backend/VoskAuth.h"
#include "Core/Publishing/PublishProjectStore.h"

#include "Support/ChatsAndProjects.h"
#include "Support/NoSecretsLogged.h"
#include "Support/ScopedProjectsEnvironment.h"
#include "Support/VoskBackendFixture.h"

#include "GitCommandLine.h"

#include <QFile>

#include <gtest/gtest.h>

#include <optional>

namespace vosk::testing {

using testsupport::FakeVoskBackend;
using testsupport::runTask;

namespace {

// Compared with the logged message character for character, so a change to the wording must be
// made in both places.
const QString noTokenWarning = QStringLiteral("No preview token; opening the plain preview link");

// The project "Garden" with the git repositories "shop" and "blog", a chat
// in it, and the fake backend, signed in as account "7". Each repository
// has its server project ("p-shop", "p-blog") that the backend still knows.
class PreviewSignInTests : public VoskBackendFixture {
protected:
    // The order matters: the project has to be open before the chat can look it up by name, and
    // garden has to be set before repository() copies it into shop and blog as their owner folder.
    PreviewSignInTests()
    {
        signIn();
        projects = tests::openChatsAndGardenProject(environment, locations);
        garden = environment.temp.filePath(QStringLiteral("app/UserProjects/Garden"));
        shop = repository(QStringLiteral("shop"));
        blog = repository(QStringLiteral("blog"));
        chat = duzudevi::ChatStore::shared().createThread(projects->projectNamed(QStringLiteral("Garden"))->id(),
                                                         QStringLiteral("Chat"))
                   ->id();
        // For shop this stores p-shop under account 7 and makes GET projects/p-shop answer
        // {"id":"p-shop"}. The answer is a standing one, so the stored ID can be checked again on
        // each open within a test.
        for (const auto& [made, id] : {std::pair(shop, "p-shop"), std::pair(blog, "p-blog")}) {
            PublishProjectStore::setProjectID(id, made, QStringLiteral("7"));
            backend.setStandingAnswer("GET", QStringLiteral("projects/") + id,
                                      {200, QByteArray(R"({"id":")") + id + R"("})"});
        }
    }
    // The body runs before the members are destroyed, so the projects are closed while the
    // environment and its folder still exist.
    ~PreviewSignInTests() override { tests::closeChatsAndProjects(projects); }

    // Initialises a git repository in the project's folder. It reads garden, so it must not be
    // called before that is set.
    ScopedRepository repository(const QString& name) const
    {
        const QString folder = testsupport::initRepository(environment.temp, "app/UserProjects/Garden/" + name);
        return ScopedRepository{name, folder, garden, name};
    }
    // Stores version 3, not live and without a fingerprint, for account 7. The link is taken as
    // text, which lets a test store one that is no address.
    void givePreview(const ScopedRepository& repository, const QString& link) const
    {
        PublishProjectStore::setPreview(PublishPreview{3, link, false, {}}, repository, QStringLiteral("7"));
    }
    // Queues one answer for one request; a test that needs the same answer repeatedly sets a
    // standing answer instead.
    void answerToken(const QString& projectID, int status, const QByteArray& body)
    {
        backend.enqueue("POST", QStringLiteral("projects/%1/preview-token").arg(projectID), status, body);
    }
    int tokenRequests(const QString& projectID) const
    {
        return backend.count("POST", QStringLiteral("projects/%1/preview-token").arg(projectID));
    }
    // Counts events that match in both text and level; each comparison adds 0 or 1. The total runs
    // over the whole test, so tests compare it with an earlier count or with a known sum.
    int warnings() const
    {
        int count = 0;
        for (const testsupport::CapturedEvent& event : environment.logger->eventsWithAction("preview_token"))
            count += event.message == noTokenWarning && event.level == duzudevi::VidivLogLevel::warning;
        return count;
    }
    // Runs the task to its end and returns the fully encoded form, so that escapes such as %20 and
    // %26 take part in the comparison.
    QString open(std::optional<QString> page, const QString& link, const ScopedRepository& repository) const
    {
        return runTask(PreviewSignIn::openPreview(std::move(page), QUrl(link), repository)).toString(QUrl::FullyEncoded);
    }
    // Passes just an address and a chat ID; which repository the address belongs to is for the
    // code under test to find out.
    QString browse(const QString& address, std::optional<QString> chatID) const
    {
        return runTask(PreviewSignIn::signedURLForBrowsing(QUrl(address), std::move(chatID))).toString(QUrl::FullyEncoded);
    }

    // Declared first so that it is destroyed last, after the project objects that work in its
    // folder.
    tests::ScopedProjectsEnvironment environment;
    std::shared_ptr<duzudevi::ProjectLocations> locations = std::make_shared<duzudevi::ProjectLocations>();
    std::unique_ptr<duzudevi::ProjectsManager> projects;
    QString garden;
    ScopedRepository shop;
    ScopedRepository blog;
    QString chat;
};

TEST_F(PreviewSignInTests, AFetchedTokenSignsTheLinkOfThePage)
{
    struct Case {
        const char* name;
        bool hasDockerfile;
        std::optional<QString> page;
        QString link;
        QByteArray token;
        QString signedLink;
    };
    // Without a page, a Dockerfile decides between / and /index.html. A given page is trimmed to
    // one leading slash: //docs/intro// becomes /docs/intro. In the fourth case the base path,
    // port and #top stay, ?stale=1 goes, and the & in the page becomes %26 so that it cannot start
    // another query item.
    const Case cases[] = {
        {"a container opens on its root", true, std::nullopt, "https://shop.preview.example", "tok-1",
         "https://shop.preview.example/__tarnwick/preview-signin?token=tok-1&next=/"},
        {"a static site opens on its entry page", false, std::nullopt, "https://shop.preview.example/", "tok-2",
         "https://shop.preview.example/__tarnwick/preview-signin?token=tok-2&next=/index.html"},
        {"a page gets one leading and no trailing slash", false, "//docs/intro//", "https://shop.preview.example",
         "tok-3", "https://shop.preview.example/__tarnwick/preview-signin?token=tok-3&next=/docs/intro"},
        {"the link's own path stays and its query goes", false, "a b&c", "https://h.example:8443/base?stale=1#top",
         "tok-4", "https://h.example:8443/base/__tarnwick/preview-signin?token=tok-4&next=/a%20b%26c#top"},
        {"a token's reserved characters are escaped", false, "/", "https://shop.preview.example", "a+b/c=&d",
         "https://shop.preview.example/__tarnwick/preview-signin?token=a%2Bb%2Fc%3D%26d&next=/"},
    };
    for (const Case& testCase : cases) {
        // Clears what an earlier case left behind, since the cases share one folder. When there is
        // no file, remove() just returns false.
        QFile::remove(shop.url + QStringLiteral("/Dockerfile"));
        if (testCase.hasDockerfile)
            environment.temp.writeFile(QStringLiteral("app/UserProjects/Garden/shop/Dockerfile"), "FROM scratch\n");
        // The token is pasted into the JSON unescaped, so a case must not use a quote or a
        // backslash in it.
        answerToken(QStringLiteral("p-shop"), 200, R"({"token":")" + testCase.token + R"("})");
        EXPECT_EQ(open(testCase.page, testCase.link, shop), testCase.signedLink) << testCase.name;
    }
    const QList<testsupport::HttpRequest> asked = backend.requests("POST", QStringLiteral("projects/p-shop/preview-token"));
    // Five cases, five requests: a token is fetched anew for each opening and not kept. ASSERT
    // guards the indexing below.
    ASSERT_EQ(asked.size(), 5);
    EXPECT_TRUE(asked[0].body.isEmpty());
    EXPECT_TRUE(asked[0].header("authorization").startsWith("Bearer "));
    EXPECT_EQ(warnings(), 0);
    // The sign-in path is on the list as well as the tokens, because a logged signed link would
    // carry its token along.
    expectNoSecretLogged(*environment.logger, {"tok-1", "tok-2", "tok-3", "tok-4", "a+b/c=&d", "preview-signin"});
}

TEST_F(PreviewSignInTests, WithoutATokenThePlainLinkOpensAfterOneWarning)
{
    struct Case {
        const char* name;
        int status;
        QByteArray body;
    };
    // Three answers succeed as HTTP but hold no usable token, among them a number where text is
    // expected. They must end the same way as the status 500.
    const Case cases[] = {
        {"an empty object", 200, "{}"},
        {"an empty body", 200, ""},
        {"a token that is no text", 200, R"({"token":12})"},
        {"a failure status", 500, R"({"detail":"Down"})"},
    };
    for (const Case& testCase : cases) {
        // Taken anew for each case, so that the check is for exactly one more warning per opening,
        // whatever came before.
        const int before = warnings();
        answerToken(QStringLiteral("p-shop"), testCase.status, testCase.body);
        EXPECT_EQ(open(std::nullopt, QStringLiteral("https://shop.preview.example"), shop),
                  QStringLiteral("https://shop.preview.example/index.html"))
            << testCase.name;
        EXPECT_EQ(warnings(), before + 1) << testCase.name;
    }
    EXPECT_EQ(tokenRequests(QStringLiteral("p-shop")), 4);

    // The server project cannot be had either.
    backend.setStandingAnswer("GET", QStringLiteral("projects/p-shop"), {503, R"({"detail":"Busy"})"});
    EXPECT_EQ(open(QStringLiteral("docs"), QStringLiteral("https://shop.preview.example"), shop),
              QStringLiteral("https://shop.preview.example/docs"));
    EXPECT_EQ(warnings(), 5);
    EXPECT_EQ(tokenRequests(QStringLiteral("p-shop")), 4);
}

TEST_F(PreviewSignInTests, SignedOutThePlainLinkOpensWithoutARequestOrALogLine)
{
    // Being signed out is an ordinary state, not a fault, so it must leave neither a request nor
    // an event, unlike the failures that warn.
    VoskAuth::clearSession();
    EXPECT_EQ(open(QStringLiteral("/"), QStringLiteral("https://shop.preview.example/"), shop),
              QStringLiteral("https://shop.preview.example/"));
    EXPECT_EQ(tokenRequests(QStringLiteral("p-shop")), 0);
    EXPECT_TRUE(environment.logger->eventsWithAction("preview_token").isEmpty());
}

TEST(PreviewPageLinkTests, APageResolvesAgainstThePreviewLinkAsAFolder)
{
    struct Case {
        QString link;
        QString page;
        QString plain;
    };
    // The link's path counts as a folder even without a final slash, so /site plus index.html
    // gives /site/index.html. A page of / is absolute and leaves /site for the host's root. A ? or
    // % in a page belongs to the file name and is escaped, so 100% becomes 100%25.
    const Case cases[] = {
        {"https://h.example", "index.html", "https://h.example/index.html"},
        {"https://h.example/site", "index.html", "https://h.example/site/index.html"},
        {"https://h.example/site/", "/", "https://h.example/"},
        {"https://h.example/site/", "docs/a b?.html", "https://h.example/site/docs/a%20b%3F.html"},
        {"https://h.example", "100%", "https://h.example/100%25"},
        // A first segment with a colon reads as a scheme: the link itself stands in.
        {"https://h.example/site", "a:b", "https://h.example/site"},
        {"", "index.html", ""},
    };
    for (const Case& testCase : cases)
        EXPECT_EQ(PreviewSignIn::pageURL(QUrl(testCase.link), testCase.page).toString(QUrl::FullyEncoded), testCase.plain)
            << testCase.link.toStdString() << " " << testCase.page.toStdString();
}

TEST_F(PreviewSignInTests, OnlyAnAddressOnTheHostOfAChatRepositorysPreviewIsSigned)
{
    givePreview(shop, QStringLiteral("https://shop.preview.example"));
    // A stored preview whose text gives no host. It must be passed over without matching an
    // address or stopping the search.
    givePreview(blog, QStringLiteral("not a link"));
    // A standing answer, because several cases below fetch a token from the same project.
    backend.setStandingAnswer("POST", QStringLiteral("projects/p-shop/preview-token"), {200, R"({"token":"tok"})"});
    const QString signedDocs = QStringLiteral("https://shop.preview.example/__tarnwick/preview-signin?token=tok&next=/docs");
    struct Case {
        const char* name;
        QString address;
        std::optional<QString> chat;
        QString opened;
    };
    const std::optional<QString> none;
    // The signed link is built on the stored preview link, not on the typed address: port 8443 is
    // missing from the result, and so are ?tab=2 and #top. Hosts must be equal as a whole; a
    // shared ending is not enough, or a foreign host would be handed a token.
    const Case cases[] = {
        {"no chat", "https://shop.preview.example/docs", none, "https://shop.preview.example/docs"},
        {"a chat outside projects", "https://shop.preview.example/docs", QStringLiteral("unknown-chat"),
         "https://shop.preview.example/docs"},
        {"no host", "file:///tmp/index.html", chat, "file:///tmp/index.html"},
        {"another host", "https://blog.preview.example/docs", chat, "https://blog.preview.example/docs"},
        {"a host that only ends like it", "https://evil-shop.preview.example/docs", chat,
         "https://evil-shop.preview.example/docs"},
        {"its query and fragment are dropped", "https://shop.preview.example/docs/?tab=2#top", chat, signedDocs},
        {"ports are not compared", "https://shop.preview.example:8443/docs", chat, signedDocs},
        // Host names are case-insensitive, and an address keeps its host in
        // lower case: letter case never tells two hosts apart here.
        {"letter case", "https://SHOP.preview.example/docs", chat, signedDocs},
        {"the root opens the entry page", "https://shop.preview.example/", chat,
         "https://shop.preview.example/__tarnwick/preview-signin?token=tok&next=/index.html"},
    };
    for (const Case& testCase : cases)
        EXPECT_EQ(browse(testCase.address, testCase.chat), testCase.opened) << testCase.name;
    // Four cases sign: the one with a query, the port, the letter case and the root. The addresses
    // left plain must not cost a request.
    EXPECT_EQ(tokenRequests(QStringLiteral("p-shop")), 4);
    EXPECT_EQ(tokenRequests(QStringLiteral("p-blog")), 0);
}

TEST_F(PreviewSignInTests, TheFirstRepositoryInScopeOrderWinsAHostTheyShare)
{
    // The order is read from the scope instead of being assumed, so the test holds whichever
    // repository comes first.
    const std::vector<ScopedRepository> inOrder = ScopedRepository::all(ChatLookup::scope(chat));
    ASSERT_EQ(inOrder.size(), 2u);
    for (const ScopedRepository& each : inOrder)
        givePreview(each, QStringLiteral("https://shared.preview.example"));
    // The key is the repository's folder name here, so shop gives the p-shop set up by the
    // fixture.
    const QString first = QStringLiteral("p-") + inOrder[0].key;
    const QString second = QStringLiteral("p-") + inOrder[1].key;
    // Only the first project has an answer queued; the token text in the link shows which one was
    // asked.
    answerToken(first, 200, R"({"token":"first"})");
    EXPECT_EQ(browse(QStringLiteral("https://shared.preview.example/"), chat),
              QStringLiteral("https://shared.preview.example/__tarnwick/preview-signin?token=first&next=/index.html"));
    EXPECT_EQ(tokenRequests(first), 1);
    EXPECT_EQ(tokenRequests(second), 0);

    // Another account's preview is no preview of the one signed in.
    PublishProjectStore::clearPublication(inOrder[0], QStringLiteral("7"));
    // The first repository still has a preview on the same host, but under account 8. The lookup
    // for account 7 must go past it to the second repository.
    PublishProjectStore::setPreview(PublishPreview{1, QStringLiteral("https://shared.preview.example"), false, {}},
                                    inOrder[0], QStringLiteral("8"));
    answerToken(second, 200, R"({"token":"second"})");
    EXPECT_EQ(browse(QStringLiteral("https://shared.preview.example/"), chat),
              QStringLiteral("https://shared.preview.example/__tarnwick/preview-signin?token=second&next=/index.html"));
}

} // namespace
} // namespace vosk::testing
