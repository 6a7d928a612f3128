/*
 * Drives the website settings section from two sides. The plain fixture builds a section from a
 * fixed state and checks which rows, texts and links that state gives. The following fixture ties
 * a section to a real publish model on a fake backend, so a click travels through the model to a
 * queued answer and back into the rows. Both record opened addresses in a list instead of starting
 * a browser. Answers must be queued before the click that asks for them, and background work must
 * end before a fixture is torn down.
 */
#include "Screens/ProjectSettings/WebsiteSection.h"

#include "Core/Application/AppState.h"
#include "Core/Notifications/AgentBackgroundTasks.h"
#include "Core/Notifications/CompletionNotificationController.h"
#include "Core/Publishing/PreviewSignIn.h"
#include "Core/Publishing/PublishProjectStore.h"
#include "Json/JsonText.h"
#include "Screens/ProjectSettings/SettingsRow.h"
#include "Screens/ProjectSettings/SettingsSection.h"
#include "Screens/Publishing/PublishSheet.h"

#include "Support/PublishingBackendFixture.h"
#include "Support/RecordingNotificationCenter.h"
#include "Support/ScopedProjectsEnvironment.h"
#include "ScopedHangGuard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QUrlQuery>
#include <QPointer>
#include <QTest>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

// A made-up repository at paths that need not exist: these tests only pass it on and compare it.
const ScopedRepository shop{QStringLiteral("."), QStringLiteral("/nowhere/Shop"), QStringLiteral("/nowhere/Shop"),
                            QStringLiteral(".")};

class WebsiteSectionTests : public ::testing::Test {
protected:
    // The section's opener captures the fixture, which outlives the section because each test
    // holds it in a local variable.
    std::unique_ptr<WebsiteSection> section(WebsiteState state)
    {
        return std::make_unique<WebsiteSection>(shop, false, std::move(state),
                                                [this](const QUrl& url) { opened.append(url); });
    }

    QList<QUrl> opened;
};

TEST_F(WebsiteSectionTests, ANewerPreviewThanTheLiveSiteShowsEveryRowWithPublishingDisabled)
{
    // Live link and preview differ and the preview is not live, so both appear. Nothing is
    // followed and no sheet opener is set, which is why the two action rows stay disabled.
    const auto website = section({QStringLiteral("https://shop.example"),
                                  PublishPreview{5, QStringLiteral("https://preview.example/5"), false, std::nullopt}});
    ASSERT_TRUE(website->linkRow() && website->previewRow() && website->goLiveRow());
    EXPECT_EQ(website->linkRow()->value(), QStringLiteral("shop.example"));
    EXPECT_EQ(website->statusRow()->value(), QStringLiteral("Preview ready"));
    EXPECT_EQ(website->publishRow()->text(), QStringLiteral("Manage Publishing"));
    EXPECT_FALSE(website->goLiveRow()->isEnabled());
    EXPECT_FALSE(website->publishRow()->isEnabled());
    // Status, link, preview, go live and publish make five; with an empty state only status and
    // publish remain.
    EXPECT_EQ(website->section()->rows().size(), 5);

    // Clicked in the opposite order to the rows' usual reading, so the list also proves which row
    // opened which address. Without a model to follow, the preview opens at its plain link.
    website->previewRow()->click();
    website->linkRow()->click();
    EXPECT_EQ(opened, QList<QUrl>({QUrl("https://preview.example/5"), QUrl("https://shop.example")}));
}

TEST_F(WebsiteSectionTests, ALinkThatIsNoWebAddressOpensNothingAndOnlyCopies)
{
    // A link can come from stored or received data, so its scheme matters: a file address must not
    // reach the opener. It still counts as a published link, so the row is shown and the status is
    // Live.
    const QString link = QStringLiteral("file:///home/me/.ssh/id_ed25519");
    const auto website = section({link, std::nullopt});
    ASSERT_TRUE(website->linkRow());
    EXPECT_EQ(website->previewRow(), nullptr);
    EXPECT_EQ(website->goLiveRow(), nullptr);
    EXPECT_EQ(website->statusRow()->value(), QStringLiteral("Live"));
    website->linkRow()->click();
    EXPECT_TRUE(opened.isEmpty());

    std::unique_ptr<QMenu> menu(WebsiteSection::makeLinkMenu(link));
    // Copy is the one action left for such a link, and it copies the text unchanged.
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Copy Link"));
    menu->actions()[0]->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), link);
}

TEST_F(WebsiteSectionTests, NothingPublishedShowsOnlyTheStatusAndPublish)
{
    const auto website = section({});
    EXPECT_EQ(website->section()->rows().size(), 2);
    EXPECT_EQ(website->statusRow()->value(), QStringLiteral("Not published"));
    EXPECT_EQ(website->publishRow()->text(), QStringLiteral("Publish"));
    EXPECT_EQ(website->section()->footerLabel()->text(), QStringLiteral("Publish puts it at a link anyone can open."));
}

// A section following the publish model of a repository whose preview 4 is
// not live yet, on the publishing fake, signed in as account "7".
class FollowingWebsiteSectionTests : public PublishingBackendFixture {
protected:
    // The members below are already built when this body runs, so the section starts empty and
    // gets its rows from the model it is told to follow here.
    FollowingWebsiteSectionTests()
    {
        signInToPublishing();
        const duzudevi::Json preview{{"number", 4}, {"link", previewLink.toStdString()}, {"isLive", false}};
        // Written before the model is made, since the preview rows come from this saved file. Both
        // maps are keyed by repository and then by account, so "Site" and "7" must match the
        // repository and the signed-in account.
        environment.temp.writeFile(QStringLiteral("app/ZRMeta/Shop/") + PublishProjectStore::fileName,
                                   duzudevi::JsonText::pretty({{"repositories", {{"Site", {{"7", projectID.toStdString()}}}}},
                                                               {"previews", {{"Site", {{"7", preview}}}}}}));
        // The model is given the addresses of the tasks and the notifications, so both are
        // declared above it and are destroyed after it.
        model = std::make_unique<PublishModel>(site, PublishModel::Services{&tasks, &notifications});
        website->follow(*model);
        // Only the repository is recorded. The empty second argument means that there is no agent
        // to hand work to.
        website->setOpenPublishSheet(
            [this](const ScopedRepository& repository, const WebsiteSection::AskAgent&, QWidget*) {
                sheetsOpenedFor.push_back(repository);
            },
            {});
    }
    // This body runs while the members still exist, so a task that is still running can finish
    // before the model and the services it uses are destroyed.
    ~FollowingWebsiteSectionTests() override { testsupport::waitUntil([this] { return tasks.isEmpty(); }); }

    // The backend's answer once version 4 is live: it now has a public address beside its preview
    // address.
    QByteArray liveVersion() const
    {
        return duzudevi::JsonText::compact({{"number", 4}, {"status", "ready"}, {"is_live", true},
                                            {"url", "https://shop.example"}, {"preview_url", previewLink.toStdString()}});
    }

    const QString previewLink = QStringLiteral("https://v4.preview.example/");
    tests::ScopedProjectsEnvironment environment;
    // Hides the repository of the same name above; here it is the path of the project folder. It
    // is declared before the repository that uses it.
    QString shop = environment.projectFolder(QStringLiteral("Shop"));
    ScopedRepository site{QStringLiteral("Site"), environment.temp.makeFolder(QStringLiteral("projects/Shop/Site")), shop,
                          QStringLiteral("Site")};
    // The fake backend's id for the project, used both in the saved file and in the request paths
    // the tests queue.
    QString projectID = publishing.addProject(QStringLiteral("Site"));
    AgentBackgroundTasks tasks;
    AppState appState{true};
    CompletionNotificationController notifications{appState, std::make_shared<RecordingNotificationCenter>()};
    std::unique_ptr<PublishModel> model;
    QList<QUrl> opened;
    std::vector<ScopedRepository> sheetsOpenedFor;
    // Declared last and so destroyed first, while the model it follows and the list its opener
    // appends to are still there.
    std::unique_ptr<WebsiteSection> website = std::make_unique<WebsiteSection>(
        site, false, WebsiteState(), [this](const QUrl& url) { opened.append(url); });
};

TEST_F(FollowingWebsiteSectionTests, GoLiveShowsItsProgressAndFailureAndThenTheLiveSite)
{
    ASSERT_TRUE(website->previewRow() && website->goLiveRow());
    EXPECT_EQ(website->statusRow()->value(), QStringLiteral("Preview ready"));
    EXPECT_TRUE(website->goLiveRow()->isEnabled());
    EXPECT_TRUE(website->publishRow()->isEnabled());
    EXPECT_FALSE(website->failureLabel()->isVisibleTo(website.get()));

    // The refusal's "detail" text is what the failure label has to show later.
    publishing.enqueue("POST", QStringLiteral("projects/%1/versions/4/live").arg(projectID), 404,
                       R"({"detail":"Version not found"})");
    website->goLiveRow()->click();
    ASSERT_TRUE(website->goLiveRow());
    // Checked before the event loop runs again, so the answer cannot have arrived: the row must be
    // disabled by the click itself, which also stops a second request.
    EXPECT_FALSE(website->goLiveRow()->isEnabled()) << "while going live";
    EXPECT_EQ(website->publishRow()->text(), QStringLiteral("View Progress"));
    EXPECT_EQ(website->statusRow()->value(), QStringLiteral("Preview ready"));
    // Waits for the background task as well as the model, so the second attempt starts with
    // nothing left over from the first.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !model->isGoingLive() && tasks.isEmpty(); }));
    EXPECT_TRUE(website->failureLabel()->isVisibleTo(website.get()));
    EXPECT_EQ(website->failureLabel()->text(), QStringLiteral("Version not found"));
    // The button's text follows the state: "View Progress" while going live, "Publish" after the
    // failure because there is still no live link, and "Manage Publishing" once there is one.
    EXPECT_EQ(website->publishRow()->text(), QStringLiteral("Publish"));

    publishing.enqueue("POST", QStringLiteral("projects/%1/versions/4/live").arg(projectID), 200, liveVersion());
    // The same row serves as the retry, so a failure must leave it enabled.
    website->goLiveRow()->click();
    ASSERT_TRUE(testsupport::waitUntil([&] { return website->linkRow() != nullptr && tasks.isEmpty(); }));
    EXPECT_EQ(website->linkRow()->value(), QStringLiteral("shop.example"));
    EXPECT_EQ(website->statusRow()->value(), QStringLiteral("Live"));
    // Version 4 is now the live site, so it no longer counts as a preview waiting to go live and
    // both of its rows disappear.
    EXPECT_EQ(website->previewRow(), nullptr);
    EXPECT_EQ(website->goLiveRow(), nullptr);
    EXPECT_EQ(website->publishRow()->text(), QStringLiteral("Manage Publishing"));
    // A success also clears the message left by the earlier failure.
    EXPECT_FALSE(website->failureLabel()->isVisibleTo(website.get()));

    website->publishRow()->click();
    EXPECT_EQ(sheetsOpenedFor, std::vector<ScopedRepository>{site}) << "Manage Publishing opens the sheet";
}

TEST_F(FollowingWebsiteSectionTests, ThePreviewRowOpensTheSignedPreviewLink)
{
    // Just one token is queued, for the single click below.
    publishing.enqueue("POST", QStringLiteral("projects/%1/preview-token").arg(projectID), 200, R"({"token":"t-1"})");
    ASSERT_TRUE(website->previewRow());
    website->previewRow()->click();
    // The address is opened only after the token has arrived, so the click alone leaves the list
    // empty.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !opened.isEmpty(); }));
    ASSERT_EQ(opened.size(), 1);
    // What another program gets, on its command line, is the app's own
    // one-time address: no token.
    EXPECT_EQ(opened[0].host(), QStringLiteral("127.0.0.1"));
    EXPECT_FALSE(opened[0].toString().contains(QStringLiteral("t-1")));

    // A program of this user asking there is sent on to the signed link, once.
    const auto fetched = [&](const QUrl& address) {
        QNetworkAccessManager network;
        QNetworkRequest request(address);
        // Redirects are not followed, so the 302 and its Location header can be read here and no
        // request goes on to the preview host.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        std::unique_ptr<QNetworkReply> reply(network.get(request));
        EXPECT_TRUE(testsupport::waitUntil([&] { return reply->isFinished(); }));
        return std::pair(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                         reply->header(QNetworkRequest::LocationHeader).toUrl());
    };
    QUrl elsewhere = opened[0];
    elsewhere.setPath(QStringLiteral("/guess"));
    // A wrong path is refused and does not use up the address: the right one still redirects just
    // below.
    EXPECT_EQ(fetched(elsewhere).first, 404);
    const auto [status, signedLink] = fetched(opened[0]);
    EXPECT_EQ(status, 302);
    EXPECT_EQ(signedLink.path(), QStringLiteral("/__tarnwick/preview-signin"));
    EXPECT_EQ(QUrlQuery(signedLink).queryItemValue(QStringLiteral("token")), QStringLiteral("t-1"));
    EXPECT_EQ(signedLink.host(), QUrl(previewLink).host());
    // Any result but a redirect will do, including a refused connection, which has no HTTP status
    // and reads as 0.
    EXPECT_NE(fetched(opened[0]).first, 302) << "the address leads on once";
}

TEST_F(WebsiteSectionTests, GivenThePublishSheetPublishOpensItForTheRepositoryWithTheHandOff)
{
    const auto website = section({QStringLiteral("https://shop.example"), std::nullopt});
    // An empty opener counts as none, so the row stays disabled rather than doing nothing when
    // clicked.
    website->setOpenPublishSheet({}, {});
    EXPECT_FALSE(website->publishRow()->isEnabled()) << "nothing to open";

    std::vector<ScopedRepository> openedFor;
    QStringList handedOver;
    QWidget* openedFrom = nullptr;
    website->setOpenPublishSheet(
        [&](const ScopedRepository& repository, const WebsiteSection::AskAgent& askAgent, QWidget* from) {
            openedFor.push_back(repository);
            openedFrom = from;
            // The hand-off may be empty, as in the second half of this test, so it is tested
            // before it is called.
            if (askAgent)
                askAgent(QStringLiteral("Fix it."));
        },
        [&](const QString& prompt) { handedOver.append(prompt); });
    ASSERT_TRUE(website->publishRow()->isEnabled());
    website->publishRow()->click();
    ASSERT_EQ(openedFor.size(), 1u);
    EXPECT_EQ(openedFor.front(), shop);
    // The section passes itself as the widget the sheet is opened from.
    EXPECT_EQ(openedFrom, website.get());
    // The prompt went from the opener through the hand-off into the second function given above.
    EXPECT_EQ(handedOver, QStringList{QStringLiteral("Fix it.")});

    website->setOpenPublishSheet([&](const ScopedRepository& repository, const WebsiteSection::AskAgent& askAgent,
                                     QWidget*) {
        openedFor.push_back(repository);
        EXPECT_FALSE(askAgent) << "no hand-off given";
    },
                                 {});
    website->publishRow()->click();
    // Both openers append to the same list, so 2 shows that only the new one ran; with both, it
    // would be 3.
    EXPECT_EQ(openedFor.size(), 2u) << "a new opener replaces the old one";
}

TEST_F(WebsiteSectionTests, TheSettingsPublishSheetBuildsAnewOverTheWindowAndGoesOnceClosed)
{
    QWidget window;
    window.resize(600, 500);
    const auto website = section({});
    // The window is now the parent while the unique_ptr still owns the section. The section is
    // declared after the window and so is destroyed first, also when an assertion ends the test
    // early.
    website->setParent(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    WebsiteSection::publishSheet()(shop, {}, website.get());
    // The sheet is looked up among the window's children. The QPointer turns null when the sheet
    // is deleted, which is how its end is noticed below.
    QPointer<PublishSheet> sheet = window.findChild<PublishSheet*>();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_FALSE(sheet->reusesUnchangedPreview()) << "from the settings a publish always builds anew";
    // Follows from the empty hand-off passed to the opener above.
    EXPECT_FALSE(sheet->offersAgentHandOff());
    sheet->reject();
    // Hiding is not enough: the sheet must be deleted, or each opening from the settings would
    // leave one more behind in the window.
    EXPECT_TRUE(QTest::qWaitFor([&] { return sheet.isNull(); },
                                testsupport::hangLimitInMilliseconds)) << "the closed sheet goes";
    website->setParent(nullptr);
}

} // namespace
} // namespace vosk::testing
