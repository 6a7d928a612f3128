/*
 * Signs in to ChatGPT against a local fake service, following the path from the sheet that opens
 * the page, through the loopback listener that takes the redirect, to the token exchange and the
 * stored account. Other tests stop that path at a taken port, a refused page, a press of cancel or
 * a denial, and check that the sheet and listener are closed afterwards. The last ones need no
 * sign-in: they check how an error becomes a reason, an analytics event and a log entry. Keychain
 * and configuration are shared by the process, so the fixture sets them before each test and puts
 * them back after.
 */
#include "Screens/SignIn/SignInTesting.h"
#include "Support/RecordingAnalyticsClient.h"

#include "Screens/SignIn/ChatGPTSignIn.h"
#include "Core/SignIn/SignInPageError.h"

#include "CapturingLogger.h"
#include "FakeOpenAIAuthServer.h"
#include "FollowingBrowser.h"
#include "InMemoryKeychainBackend.h"
#include "RunTask.h"

#include "ChatGPTAuth/ChatGPTAuth.h"
#include "ChatGPTAuth/ChatGPTAuthConfiguration.h"
#include "ChatGPTAuth/ChatGPTAuthError.h"
#include "ChatGPTAuth/ChatGPTTokenStore.h"
#include "ChatGPTAuth/LoopbackCallbackServer.h"
#include "Foundation/HttpError.h"
#include "Keychain/KeychainManager.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace duzudevi;
using namespace std::chrono_literals;
using signintesting::pressCancel;
using signintesting::settle;
using testsupport::FakeOpenAIAuthServer;
using testsupport::runTask;
using testsupport::waitUntil;
using vosk::WebSignInSheet;
namespace ChatGPTSignIn = vosk::ChatGPTSignIn;

namespace {

const QString chatGPTFailedEvent = QStringLiteral("chatgpt_sign_in_failed");
const QString chatGPTSucceededEvent = QStringLiteral("chatgpt_sign_in_succeeded");

// The ChatGPT sign-in pointed at a fake sign-in service, over an in-memory
// keychain, with analytics and the log recorded.
class ChatGPTSignInTest : public ::testing::Test {
protected:
    // The token store is reset last, once the in-memory keychain and the fake's configuration are
    // in place, so that a store kept from an earlier test is not carried into this one.
    void SetUp() override
    {
        previousKeychain = KeychainManager::shared().setBackend(keychain);
        ChatGPTAuthConfiguration configuration = server.configuration();
        ChatGPTAuth::setConfiguration(configuration);
        ChatGPTAuth::resetTokenStoreForTesting();
    }

    void TearDown() override
    {
        // The order matters: the token store is reset while the in-memory keychain is still
        // installed, and the previous keychain goes back last, so the test's account does not
        // reach it.
        settle();
        ChatGPTAuth::resetTokenStoreForTesting();
        ChatGPTAuth::setConfiguration({});
        KeychainManager::shared().setBackend(previousKeychain);
    }

    // The failure a sign-in ended with; fails the test when it signed in.
    std::exception_ptr failureOf(WebSignInSheet& sheet)
    {
        // The exception is handed back as a pointer, which keeps it alive after the catch. A test
        // can then check the sheet and the port first and rethrow it later to look at its type.
        try {
            runTask(ChatGPTSignIn::start(&sheet));
        } catch (...) {
            return std::current_exception();
        }
        ADD_FAILURE() << "the sign-in did not fail";
        return nullptr;
    }

    static quint16 redirectPort(const QUrl& authorizeURL)
    {
        // The redirect address is itself an escaped value inside the page's query, so it is
        // decoded fully before it is parsed as an address of its own and asked for its port.
        return quint16(QUrl(QUrlQuery(authorizeURL).queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded)).port());
    }

    static bool isListening(quint16 port)
    {
        // A completed connection is the only proof needed: nothing is sent, and the socket closes
        // when it leaves scope. A port nobody listens on makes the wait return false.
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port);
        return probe.waitForConnected(1000);
    }

    testsupport::ScopedCapturingLogger logger;
    vosk::testing::ScopedRecordingAnalytics analytics;
    std::shared_ptr<testsupport::InMemoryKeychainBackend> keychain =
        std::make_shared<testsupport::InMemoryKeychainBackend>();
    // Filled by SetUp with the backend that was in use before, and given back by TearDown.
    std::shared_ptr<KeychainBackend> previousKeychain;
    FakeOpenAIAuthServer server;
};

// One row of the reason table. The error is thrown by a function instead of being stored, so that
// it arrives with its own type in a handler for std::exception.
struct ReasonCase {
    const char* name;
    std::function<void()> raise;
    QString reason;
    bool isCancellation;
};

} // namespace

TEST_F(ChatGPTSignInTest, TheBrowserFollowsThePageBackToTheListenerAndTheEntrySignsInAndClosesTheSheet)
{
    testsupport::FollowingBrowser browser;
    WebSignInSheet sheet(browser.opener());
    bool wasShowingWhileWaiting = false;
    const auto startedAt = ChatGPTSignIn::Clock::now();

    QCoro::Task<ChatGPTAccount> signIn = ChatGPTSignIn::start(&sheet);
    // start runs up to its first wait within the call, so the sheet is already showing here. Read
    // after runTask, it would be closed again.
    wasShowingWhileWaiting = sheet.isShowing();
    const ChatGPTAccount account = runTask(std::move(signIn));

    EXPECT_TRUE(wasShowingWhileWaiting);
    EXPECT_EQ(account, (ChatGPTAccount{"account-1", QString("person@example.com"), QString("plus")}));
    EXPECT_EQ(ChatGPTAuth::currentAccount(), account);
    ASSERT_EQ(browser.openedURLs.size(), 1);
    EXPECT_EQ(browser.openedURLs[0].path(), FakeOpenAIAuthServer::authorizePath);
    // The account can be ready before the browser has received the listener's closing page, so the
    // test waits for the status, which is 0 until then.
    EXPECT_TRUE(waitUntil([&] { return browser.finalStatus != 0; }));
    EXPECT_EQ(browser.finalStatus, 200);
    EXPECT_EQ(browser.finalURL.path(), ChatGPTAuth::callbackPath);
    EXPECT_EQ(server.requests(FakeOpenAIAuthServer::tokenPath).size(), 1);
    EXPECT_FALSE(sheet.isShowing()) << "the page closed once the redirect came";
    EXPECT_FALSE(isListening(redirectPort(browser.openedURLs[0])));

    // The sign-in sends no success event itself; its caller does, with the time it noted before
    // starting. The single event found below is the one from this call.
    ChatGPTSignIn::trackSuccess(account.planType, ChatGPTSignIn::Method::browser, QStringLiteral("settings"), startedAt);
    const auto events = analytics.client().events(chatGPTSucceededEvent);
    ASSERT_EQ(events.size(), 1);
    const QVariantMap& properties = events[0].properties;
    // QVariantMap keeps its keys sorted, so the expected names stand in alphabetical order.
    // Comparing the whole list also catches a property that should not be sent.
    EXPECT_EQ(properties.keys(), (QStringList{"entry_point", "latency_ms", "method", "plan"}));
    EXPECT_EQ(properties.value("method"), "browser");
    EXPECT_EQ(properties.value("entry_point"), "settings");
    EXPECT_EQ(properties.value("plan"), "plus");
    EXPECT_GE(properties.value("latency_ms").toLongLong(), 0);
}

TEST_F(ChatGPTSignInTest, GivingUpInTheWaitingWindowCancelsTheSignInQuietly)
{
    signintesting::ScriptedBrowser browser;
    WebSignInSheet sheet(browser.opener());
    // The start is set 1500 ms in the past to give the latency a known lower bound. The upper
    // bound of 60,000 catches a wrong unit: in microseconds the same wait would give at least
    // 1,500,000.
    const auto startedAt = ChatGPTSignIn::Clock::now() - 1500ms;

    QCoro::Task<ChatGPTAccount> signIn = ChatGPTSignIn::start(&sheet);
    ASSERT_TRUE(sheet.isShowing());
    ASSERT_EQ(browser.opened.size(), 1);
    // The port is known only from the page's redirect address, so it is read now and used again
    // after the cancel to see that the listener is gone.
    const quint16 port = redirectPort(browser.opened[0]);
    EXPECT_TRUE(isListening(port));
    // The cancel comes before the task is awaited; its exception is kept in the task and appears
    // when runTask takes the result.
    pressCancel(sheet);

    try {
        runTask(std::move(signIn));
        FAIL() << "the sign-in went on";
    } catch (const std::exception& error) {
        EXPECT_NE(dynamic_cast<const CancelledError*>(&error), nullptr);
        EXPECT_TRUE(ChatGPTSignIn::isCancellation(error));
        EXPECT_EQ(ChatGPTSignIn::failureReason(error), "cancelled");
        ChatGPTSignIn::trackFailure(error, ChatGPTSignIn::Method::browser, QStringLiteral("onboarding"), startedAt);
    }

    EXPECT_FALSE(sheet.isShowing());
    EXPECT_FALSE(isListening(port));
    EXPECT_FALSE(ChatGPTAuth::isSignedIn());
    // No token request means the sign-in stopped before any code was exchanged.
    EXPECT_TRUE(server.requests(FakeOpenAIAuthServer::tokenPath).isEmpty());
    const auto events = analytics.client().events(chatGPTFailedEvent);
    ASSERT_EQ(events.size(), 1);
    const QVariantMap& properties = events[0].properties;
    // A cancel is reported with its reason but without the error property that other failures
    // carry, and it leaves the log empty.
    EXPECT_EQ(properties.keys(), (QStringList{"entry_point", "latency_ms", "method", "reason"})) << "no error";
    EXPECT_EQ(properties.value("reason"), "cancelled");
    EXPECT_EQ(properties.value("entry_point"), "onboarding");
    EXPECT_GE(properties.value("latency_ms").toLongLong(), 1500);
    EXPECT_LT(properties.value("latency_ms").toLongLong(), 60'000);
    EXPECT_TRUE(logger->events().isEmpty()) << "nothing logged";
}

TEST_F(ChatGPTSignInTest, APageThatCannotBeOpenedFailsTheSignInAtOnceAsAFailureNotACancel)
{
    signintesting::ScriptedBrowser browser;
    browser.opens = false;
    WebSignInSheet sheet(browser.opener());

    const std::exception_ptr failure = failureOf(sheet);

    // The refused page is still recorded, which is what lets the next lines read its redirect port
    // and find the listener stopped.
    ASSERT_EQ(browser.opened.size(), 1);
    EXPECT_FALSE(sheet.isShowing());
    EXPECT_FALSE(isListening(redirectPort(browser.opened[0])));
    try {
        std::rethrow_exception(failure);
    } catch (const vosk::SignInPageError& error) {
        EXPECT_FALSE(ChatGPTSignIn::isCancellation(error));
        EXPECT_EQ(ChatGPTSignIn::failureReason(error), "other");
        EXPECT_EQ(error.message(), QStringLiteral("The sign-in page could not be opened in a web browser. Check that "
                                                  "a default web browser is set, then try again."));
    } catch (...) {
        ADD_FAILURE() << "not the page's failure";
    }
    // The test never calls trackFailure, so this entry was written during the sign-in itself,
    // under the sheet's own action name.
    const auto logged = logger->eventsWithAction(QStringLiteral("webSignInSheet"));
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged[0].message, QStringLiteral("A sign-in page could not be opened"));
}

TEST_F(ChatGPTSignInTest, NoFreePortFailsBeforeAnythingIsShown)
{
    QTcpServer taken;
    // Port 0 lets the system choose a free port, which this server then holds for the whole test.
    // Made the only port in the configuration, it leaves the sign-in nothing to fall back on.
    ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, 0));
    ChatGPTAuthConfiguration configuration = ChatGPTAuth::configuration();
    configuration.loopbackPorts = {taken.serverPort()};
    ChatGPTAuth::setConfiguration(configuration);
    signintesting::ScriptedBrowser browser;
    WebSignInSheet sheet(browser.opener());

    const std::exception_ptr failure = failureOf(sheet);

    // The redirect address in the page needs the listener's port, so listening comes first and a
    // failure there ends the sign-in with no page opened and no sheet shown.
    EXPECT_TRUE(browser.opened.isEmpty());
    EXPECT_FALSE(sheet.isShowing());
    try {
        std::rethrow_exception(failure);
    } catch (const LoopbackCallbackServer::ServerError& error) {
        EXPECT_EQ(ChatGPTSignIn::failureReason(error), "no_free_port");
    } catch (...) {
        ADD_FAILURE() << "not the listener's failure";
    }
}

TEST_F(ChatGPTSignInTest, DenyingAccessOnThePageEndsAsTheAuthorizationsCancelAfterTheSheetCloses)
{
    // Set before the start, because the following browser goes through the page and back without a
    // further step from the test.
    server.denyAuthorization(QStringLiteral("access_denied"));
    testsupport::FollowingBrowser browser;
    WebSignInSheet sheet(browser.opener());

    const std::exception_ptr failure = failureOf(sheet);

    EXPECT_FALSE(sheet.isShowing());
    try {
        std::rethrow_exception(failure);
    } catch (const ChatGPTAuth::AuthError& error) {
        // A denial on the page arrives as the authorization's own cancelled error, while giving up
        // in the waiting window throws CancelledError. Both must count as a cancellation.
        EXPECT_EQ(error, ChatGPTAuth::AuthError::cancelled());
        EXPECT_TRUE(ChatGPTSignIn::isCancellation(error));
    } catch (...) {
        ADD_FAILURE() << "not the authorization's cancel";
    }
}

TEST(ChatGPTSignInReasons, EachFailureHasItsReasonInTheTablesOrder)
{
    // Different errors may share a reason: both listener errors give "no_free_port", even when
    // listening failed for another cause, and both HTTP errors give "network". Authorization
    // errors without a reason of their own fall to "auth_failed", and types the table does not
    // know to "other". Only the two "cancelled" rows are cancellations.
    const QList<ReasonCase> cases{
        {"task cancelled", [] { throw CancelledError(); }, "cancelled", true},
        {"denied", [] { throw ChatGPTAuth::AuthError::cancelled(); }, "cancelled", true},
        {"wrong state", [] { throw ChatGPTAuth::AuthError::stateMismatch(); }, "state_mismatch", false},
        {"code ran out", [] { throw ChatGPTAuth::AuthError::expired(); }, "code_expired", false},
        {"refused", [] { throw ChatGPTAuth::AuthError::failed("ChatGPT sign-in failed: no"); }, "auth_failed", false},
        {"not signed in", [] { throw ChatGPTAuth::AuthError::notSignedIn(); }, "auth_failed", false},
        {"session expired", [] { throw ChatGPTAuth::AuthError::sessionExpired(); }, "auth_failed", false},
        {"port taken", [] { throw LoopbackCallbackServer::ServerError::noFreePort(); }, "no_free_port", false},
        {"listen failed", [] { throw LoopbackCallbackServer::ServerError::listenFailed("denied"); }, "no_free_port", false},
        {"host unknown", [] { throw HttpError::transport(QNetworkReply::HostNotFoundError, "Host not found"); }, "network", false},
        {"timed out", [] { throw HttpError::ofKind(HttpError::Kind::totalTimeout); }, "network", false},
        {"page not opened", [] { throw vosk::SignInPageError(); }, "other", false},
        {"anything else", [] { throw std::runtime_error("boom"); }, "other", false},
    };
    for (const ReasonCase& reasonCase : cases) {
        try {
            // The handler takes a reference to the base class, so the error keeps its real type,
            // on which the reason depends; a copy as std::exception would lose it.
            reasonCase.raise();
        } catch (const std::exception& error) {
            EXPECT_EQ(ChatGPTSignIn::failureReason(error), reasonCase.reason) << reasonCase.name;
            EXPECT_EQ(ChatGPTSignIn::isCancellation(error), reasonCase.isCancellation) << reasonCase.name;
        }
    }
}

TEST(ChatGPTSignInTracking, AFailureCarriesItsErrorCutTo200CharactersAndIsLoggedUnlessTheCodeRanOut)
{
    testsupport::ScopedCapturingLogger logger;
    vosk::testing::ScopedRecordingAnalytics analytics;
    const auto startedAt = ChatGPTSignIn::Clock::now();
    // The prefix has 24 characters and 226 more make 250, so a cut to 200 keeps the prefix and 176
    // of the "x".
    const QString longText = QStringLiteral("ChatGPT sign-in failed: ") + QString(226, u'x');
    ASSERT_EQ(longText.size(), 250);

    ChatGPTSignIn::trackFailure(ChatGPTAuth::AuthError::failed(longText), ChatGPTSignIn::Method::deviceCode,
                                QStringLiteral("settings"), startedAt);
    ChatGPTSignIn::trackFailure(ChatGPTAuth::AuthError::expired(), ChatGPTSignIn::Method::deviceCode,
                                QStringLiteral("settings"), startedAt);

    const auto events = analytics.client().events(chatGPTFailedEvent);
    // Both failures reach analytics. They differ only in the log, where the expired code leaves no
    // entry.
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0].properties.keys(), (QStringList{"entry_point", "error", "latency_ms", "method", "reason"}));
    EXPECT_EQ(events[0].properties.value("method"), "device_code");
    EXPECT_EQ(events[0].properties.value("reason"), "auth_failed");
    EXPECT_EQ(events[0].properties.value("error"), longText.left(200));
    EXPECT_EQ(events[1].properties.value("reason"), "code_expired");
    EXPECT_EQ(events[1].properties.value("error"), ChatGPTAuth::AuthError::expired().message());

    const auto logged = logger->events();
    ASSERT_EQ(logged.size(), 1) << "the ran-out code is not logged";
    EXPECT_EQ(logged[0].level, VidivLogLevel::warning);
    EXPECT_EQ(logged[0].message, QStringLiteral("ChatGPT sign-in failed"));
    EXPECT_EQ(logged[0].field("action"), QStringLiteral("chatGPTSignIn"));
    EXPECT_EQ(logged[0].field("method"), QStringLiteral("device_code"));
    EXPECT_EQ(logged[0].field("reason"), QStringLiteral("auth_failed"));
    // The log carries the same shortened text as the event, not the full 250 characters.
    EXPECT_EQ(logged[0].field("error"), longText.left(200));
}

TEST(ChatGPTSignInTracking, ASuccessWithoutAPlanHasNoPlanProperty)
{
    vosk::testing::ScopedRecordingAnalytics analytics;
    const auto startedAt = ChatGPTSignIn::Clock::now();
    // An empty plan and an absent one are treated alike: the property is left out, not sent empty.
    ChatGPTSignIn::trackSuccess(QString(), ChatGPTSignIn::Method::browser, QStringLiteral("chat"), startedAt);
    ChatGPTSignIn::trackSuccess(std::nullopt, ChatGPTSignIn::Method::browser, QStringLiteral("chat"), startedAt);

    const auto events = analytics.client().events(chatGPTSucceededEvent);
    ASSERT_EQ(events.size(), 2);
    for (const auto& event : events)
        EXPECT_EQ(event.properties.keys(), (QStringList{"entry_point", "latency_ms", "method"}));
}
