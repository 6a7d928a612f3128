/*
 * Checks the bar that offers to sign in to an integration again, first as a pure state and then as
 * a widget. The state test compares what make() returns for each integration state, progress and
 * error. The widget tests run against local fake HTTPS servers: the fixture connects and
 * authorizes an integration once, and each test then makes its tokens useless or sets its state,
 * starts a sign-in from a bar and follows the result in the model. The sign-ins are asynchronous,
 * so the tests wait for a signal or for the model's state.
 */
#include "Screens/Integrations/IntegrationSignInBar.h"

#include "Core/Integrations/Model/ConnectingModel.h"
#include "Core/Integrations/Model/FollowingWebSession.h"
#include "Core/SignIn/BrowserSignIn.h"
#include "Screens/Integrations/IntegrationIcon.h"
#include "FakeOAuthServer.h"
#include "FollowingBrowser.h"
#include "RunTask.h"
#include "SelfSignedCertificate.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using duzudevi::Integration;
using duzudevi::IntegrationState;
using testsupport::FakeMcpServer;
using testsupport::FakeOAuthServer;
using testsupport::runTask;
using vosk::IntegrationSignInBar;
using vosk::IntegrationSignInBarState;
using SignInBarAction = IntegrationSignInBarState::Action;

namespace {

// The name contains "&" and angle brackets, so any escaping done while the sentence is built would
// show up as a difference.
TEST(IntegrationSignInBarState, FollowsTheStateAndTheBarsProgress)
{
    Integration notes;
    notes.id = QStringLiteral("n");
    notes.name = QStringLiteral("R&D <Notes>");
    struct Case {
        const char* what;
        std::optional<IntegrationState> state;
        bool isSigningIn;
        std::optional<QString> error;
        IntegrationSignInBarState expected;
    };
    const QString needed = QStringLiteral("R&D <Notes> sign-in needed");
    const QString refused = QStringLiteral("R&D <Notes> did not accept its key");
    // Just a refused key asks for a key; a missing or unreachable state falls back to the sign-in
    // offer. While signing in, the button loses its text and the two flags swap. An earlier error
    // is kept beside the sign-in offer but dropped for a refused key, where "Cancelled." would no
    // longer fit the action.
    const std::vector<Case> cases = {
        {"needs sign-in", IntegrationState::needsSignIn(std::nullopt), false, std::nullopt,
         {needed, SignInBarAction::signIn, "Sign In", true, false, std::nullopt}},
        {"no state counts as sign-in needed", std::nullopt, false, QString("Cancelled."),
         {needed, SignInBarAction::signIn, "Sign In", true, false, QString("Cancelled.")}},
        {"signing in", IntegrationState::needsSignIn(std::nullopt), true, std::nullopt,
         {needed, SignInBarAction::signIn, "", false, true, std::nullopt}},
        {"key refused hides an earlier failure", IntegrationState::keyRefused(), false, QString("Cancelled."),
         {refused, SignInBarAction::enterKey, "Enter Key", true, false, std::nullopt}},
        {"unreachable counts as sign-in needed", IntegrationState::unreachable("down"), false, std::nullopt,
         {needed, SignInBarAction::signIn, "Sign In", true, false, std::nullopt}},
    };
    for (const Case& each : cases)
        EXPECT_EQ(IntegrationSignInBarState::make(notes, each.state, each.isSigningIn, each.error), each.expected)
            << each.what;
}

// A server that takes only the tokens its authorization server issued.
class SignInBarOverAServer : public vosk::testing::ConnectingModel {
protected:
    // Goes through the whole first sign-in, so that each test starts with an integration the model
    // already knows.
    SignInBarOverAServer()
    {
        FakeOAuthServer* issuer = oauth.get();
        // Returning nothing lets the request through to the fake server's normal reply. A request
        // without an accepted token gets the issuer's challenge instead.
        speakLegacyWithOneTool(*server, [issuer](const testsupport::HttpRequest& request) -> std::optional<QByteArray> {
            if (issuer->acceptsAuthorization(request.header(QByteArrayLiteral("authorization"))))
                return std::nullopt;
            return issuer->challenge();
        });
        // Links the fake browser is led to are handed to BrowserSignIn, which is how a sign-in
        // started by a bar gets its result back.
        browser.openLink = [](const QUrl& link) { vosk::BrowserSignIn::offer(link); };
        makeModel();
        const vosk::CustomMCPServerRequest request{server->url(), std::nullopt, vosk::CustomMCPAuthentication::automatic()};
        // The first connection carries no token, so it meets the challenge. The discovery it
        // brings back is what authorize() needs next.
        const vosk::CustomMCPConnectResult probed = runTask(model->connect(request, {}));
        const auto added = runTask(model->authorize(request, probed.discovery.value_or(duzudevi::MCPOAuthDiscovery()),
                                                    std::make_shared<vosk::testing::FollowingWebSession>(), {}));
        // A constructor can't use the ASSERT macros, because they return. After a failure the
        // integration is a default one and the test body still runs.
        EXPECT_TRUE(added);
        integration = added.value_or(Integration());
    }

    // Declared before the server because the server's request handler keeps a raw pointer to it:
    // members are destroyed in reverse order, so the handler goes first.
    std::unique_ptr<FakeOAuthServer> oauth = FakeOAuthServer::start();
    std::unique_ptr<FakeMcpServer> server = FakeMcpServer::start();
    // Both trusts read the certificate of a server that is already started, so they have to follow
    // the servers in this list.
    testsupport::ScopedCertificateTrust oauthTrust{oauth->certificate()};
    testsupport::ScopedCertificateTrust serverTrust{server->certificate()};
    testsupport::FollowingBrowser browser;
    Integration integration;
};

TEST_F(SignInBarOverAServer, SignsInAgainThroughTheBrowserAndFollowsTheState)
{
    // The tokens from the fixture's sign-in stop working, so the integration has to get new ones
    // through the browser. The state is set by hand because no request has yet met the refusal.
    oauth->invalidateAccessTokens();
    model->setState(IntegrationState::needsSignIn(std::nullopt), integration.id);
    IntegrationSignInBar bar(integration, model.get(), browser.opener());
    bar.show();
    EXPECT_EQ(bar.textLabel()->text(), integration.name + " sign-in needed");
    // Plain text matters because the name comes from outside and could contain markup.
    EXPECT_EQ(bar.textLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(bar.icon()->source(), vosk::IntegrationIcon::Source(integration.id));
    EXPECT_EQ(bar.icon()->side(), 20);
    ASSERT_EQ(bar.actionButton()->text(), QStringLiteral("Sign In"));

    // The spy is set up before the click so that the signal can't be missed.
    QSignalSpy ended(&bar, &IntegrationSignInBar::signInEnded);
    QTest::mouseClick(bar.actionButton(), Qt::LeftButton);
    EXPECT_TRUE(bar.isSigningIn());
    EXPECT_FALSE(bar.actionButton()->isVisible());
    // A second start while one is running must change nothing: the counts below stay at one signal
    // and one opened page.
    bar.signIn();
    ASSERT_TRUE(ended.wait(testsupport::hangLimitInMilliseconds));
    EXPECT_EQ(ended.count(), 1);
    EXPECT_EQ(browser.openedURLs.size(), 1);
    EXPECT_EQ(model->state(integration.id), IntegrationState::ready());
    EXPECT_FALSE(bar.errorLabel()->isVisible());

    // The model later says the key was refused: the bar offers Enter Key to its presenter.
    model->setState(IntegrationState::keyRefused(), integration.id);
    EXPECT_EQ(bar.textLabel()->text(), integration.name + " did not accept its key");
    QSignalSpy enterKey(&bar, &IntegrationSignInBar::enterKeyRequested);
    QTest::mouseClick(bar.actionButton(), Qt::LeftButton);
    EXPECT_EQ(enterKey.count(), 1);
    // Still the one page from the sign-in above, so the Enter Key click went to the presenter and
    // not to the browser.
    EXPECT_EQ(browser.openedURLs.size(), 1);
}

TEST_F(SignInBarOverAServer, AFailedSignInShowsItsSentenceAndASignInOutlivesTheBar)
{
    model->setState(IntegrationState::needsSignIn(std::nullopt), integration.id);
    // The browser cannot be opened: the sign-in fails with its own sentence.
    auto failing = std::make_unique<IntegrationSignInBar>(integration, model.get(), [](const QUrl&) { return false; });
    failing->show();
    QSignalSpy ended(failing.get(), &IntegrationSignInBar::signInEnded);
    failing->signIn();
    ASSERT_TRUE(ended.wait(testsupport::hangLimitInMilliseconds));
    // Checks that there is a sentence, not its wording. The button is enabled again so that the
    // person can retry.
    EXPECT_TRUE(failing->errorLabel()->isVisible());
    EXPECT_FALSE(failing->errorLabel()->text().isEmpty());
    EXPECT_EQ(failing->errorLabel()->textFormat(), Qt::PlainText);
    EXPECT_TRUE(failing->actionButton()->isEnabled());

    // A bar taken away while its sign-in runs: the sign-in still ends signed in.
    oauth->invalidateAccessTokens();
    // The bar is destroyed right after the start, before the event loop has run, so most of the
    // sign-in happens without it.
    auto leaving = std::make_unique<IntegrationSignInBar>(integration, model.get(), browser.opener());
    leaving->signIn();
    leaving.reset();
    // The bar and its signals are gone, so the end can be seen only in the model.
    ASSERT_TRUE(testsupport::waitUntil([&] { return model->state(integration.id) == IntegrationState::ready(); }));
    // The first bar had an opener of its own that refused, so the single page recorded here
    // belongs to the second bar.
    EXPECT_EQ(browser.openedURLs.size(), 1);
}

} // namespace
