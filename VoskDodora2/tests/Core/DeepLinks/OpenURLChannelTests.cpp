#include "Core/DeepLinks/OpenURLChannel.h"
#include "TestLocations.h"

#include "CapturingLogger.h"
#include "FakeGitHubOAuth.h"
#include "InMemoryKeychainBackend.h"
#include "RunTask.h"
#include "ScopedUserDefaults.h"

#include "GitHubAuth/GitHubAuth.h"
#include "GitHubAuth/GitHubBrowserSignIn.h"
#include "GitHubAuth/GitHubSignIn.h"
#include "Keychain/KeychainManager.h"
#include "Core/SignIn/BrowserSignIn.h"
#include "Support/DesktopEntryKeys.h"
#include "Support/InstalledApplication.h"
#include "Support/PrivateSessionBus.h"
#include "Support/TaskOutcome.h"

#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace duzudevi;
using testsupport::waitUntil;
using vosk::OpenURLChannel;
using vosk::testing::desktopEntryKeys;
using vosk::testing::InstalledApplication;
using vosk::testing::PrivateSessionBus;

namespace {

QUrl link(const char* text)
{
    return QUrl(QString::fromUtf8(text));
}

// Takes the links whose host is "github-oauth", as a waiting sign-in would.
bool signInTakes(const QUrl& url)
{
    return url.host() == QLatin1StringView("github-oauth");
}

// The shared pointers are taken by value, so the coroutine keeps them alive after the caller has
// dropped the returned task. The opener only records the page's URL and reports success, so no
// browser starts.
QCoro::Task<> recordSignIn(std::shared_ptr<std::optional<GitHubAccount>> into, std::shared_ptr<QList<QUrl>> opened)
{
    BrowserOpener opener = [opened](const QUrl& url) {
        opened->append(url);
        return true;
    };
    *into = co_await GitHubAuth::signInWithBrowser(std::move(opener));
}

} // namespace

TEST(OpenURLChannelTest, EveryLinkGoesToTheSignInFirstAndOnlyTheRestToDeepLinksHeldUntilTheyCanBeRouted)
{
    QList<QUrl> offered;
    OpenURLChannel channel([&offered](const QUrl& url) {
        offered.append(url);
        return signInTakes(url);
    });
    channel.open(link("tarnwick://chat/1"));
    channel.open(link("tarnwick://github-oauth?state=s&code=c"));
    // An empty URL is dropped before the sign-in sees it, which is why only four of the five links
    // count as offered at the end.
    channel.open(QUrl());

    QList<QUrl> routed;
    // Setting the handler delivers the held link at once. The sign-in link was consumed when it
    // arrived and is not held.
    channel.setDeepLinkHandler([&routed](const QUrl& url) { routed.append(url); });
    EXPECT_EQ(routed, QList<QUrl>{link("tarnwick://chat/1")}) << "held until routing was set up";
    channel.open(link("tarnwick://project/2"));
    channel.open(link("tarnwick://github-oauth?state=other"));

    EXPECT_EQ(routed, (QList<QUrl>{link("tarnwick://chat/1"), link("tarnwick://project/2")}));
    EXPECT_EQ(offered.size(), 4);
}

TEST(OpenURLChannelTest, TheGitHubSignInTakesOnlyItsOwnRedirectAndCompletesWithIt)
{
    testsupport::ScopedUserDefaults defaults;
    testsupport::ScopedCapturingLogger logger;
    const auto keychain = std::make_shared<testsupport::InMemoryKeychainBackend>();
    // The previous backend is kept so that it can be put back at the end. Until then the sign-in
    // stores its data in memory only.
    const auto previousKeychain = KeychainManager::shared().setBackend(keychain);
    const auto server = testsupport::FakeGitHubServer::start();
    const testsupport::ScopedGitHubSignInServer signInServer(*server);
    testsupport::FakeGitHubOAuth oauth(*server);

    OpenURLChannel channel;
    QList<QUrl> routed;
    channel.setDeepLinkHandler([&routed](const QUrl& url) { routed.append(url); });
    // Opened before any sign-in starts. It leaves one routed link, the count that must stay the
    // same for the rest of the test.
    channel.open(link("tarnwick://github-oauth?state=s&code=c"));
    EXPECT_EQ(routed.size(), 1) << "with no sign-in waiting, even this is an ordinary link";

    auto account = std::make_shared<std::optional<GitHubAccount>>();
    auto opened = std::make_shared<QList<QUrl>>();
    // The task starts running when it is called, so the opener has already been given the page
    // when the next line checks it. The result arrives later through account.
    recordSignIn(account, opened);
    ASSERT_EQ(opened->size(), 1);

    // A redirect with the wrong state is consumed and logged but does not end the sign-in: the
    // genuine answer below still completes it.
    channel.open(link("tarnwick://github-oauth?state=forged&code=c"));
    EXPECT_EQ(routed.size(), 1);
    EXPECT_EQ(logger->eventsWithAction(QStringLiteral("github_sign_in_redirect")).size(), 1);
    channel.open(oauth.authorize(opened->first()));
    ASSERT_TRUE(waitUntil([&] { return account->has_value(); }));
    EXPECT_EQ((*account)->login, QStringLiteral("octo-person"));
    EXPECT_EQ(routed.size(), 1);

    // Signing out comes first, while the in-memory backend is still in place; after the switch it
    // would act on the previous keychain.
    GitHubAuth::signOut();
    KeychainManager::shared().setBackend(previousKeychain);
}

TEST(OpenURLChannelTest, ThePendingBrowserSignInTakesItsAnswerBeforeAnyOtherRouting)
{
    OpenURLChannel channel;
    QList<QUrl> routed;
    channel.setDeepLinkHandler([&routed](const QUrl& url) { routed.append(url); });
    const QUrl answer = link("tarnwick://apple-sign-in?state=S1&id_token=t");
    // The sign-in accepts only the URL equal to answer, and its opener reports success without
    // showing a page.
    const auto signIn = vosk::testing::startTask(vosk::BrowserSignIn::open(
        link("https://backend.test/page"), [answer](const QUrl& url) { return url == answer; },
        [](const QUrl&) { return true; }));

    channel.open(link("tarnwick://apple-sign-in?state=S2&id_token=t"));
    EXPECT_EQ(routed.size(), 1) << "another state goes on to the other routing";
    channel.open(answer);
    ASSERT_TRUE(waitUntil([&] { return signIn->finished; }));
    EXPECT_EQ(*signIn->value, answer);
    EXPECT_EQ(routed.size(), 1) << "the answer is consumed";
    channel.open(answer);
    EXPECT_EQ(routed.size(), 2) << "with nothing pending, even the answer is an ordinary link";
}

TEST(OpenURLChannelTest, TheRunningApplicationTakesLinksOnTheSessionBusAndASecondOneCannotTakeItsName)
{
    PrivateSessionBus bus;
    // Where no private bus can be started the test is skipped, not failed.
    if (!bus.unavailableReason().isEmpty())
        GTEST_SKIP() << bus.unavailableReason().toStdString();

    OpenURLChannel running([](const QUrl& url) { return signInTakes(url); });
    QList<QUrl> routed;
    running.setDeepLinkHandler([&routed](const QUrl& url) { routed.append(url); });
    int activations = 0;
    QObject::connect(&running, &OpenURLChannel::activationRequested, [&activations] { ++activations; });
    ASSERT_TRUE(running.exportOn(bus.connect(QStringLiteral("running"))));

    // The second channel is on a connection of its own to the same bus, as another process would
    // be.
    OpenURLChannel second([](const QUrl&) { return false; });
    EXPECT_FALSE(second.exportOn(bus.connect(QStringLiteral("second")))) << "the name belongs to the running one";

    // The second start hands its link over instead; a request carries one link.
    const QDBusConnection caller = bus.connect(QStringLiteral("caller"));
    // Three requests: one with two links, one for the sign-in and one ordinary link. Only the last
    // adds to routed: the first is refused whole, not cut to its first link, and the second is
    // taken by the sign-in.
    const QDBusPendingCall several = OpenURLChannel::handOver(caller, {link("tarnwick://chat/6"), link("tarnwick://chat/7")});
    const QDBusPendingCall signIn = OpenURLChannel::handOver(caller, {link("tarnwick://github-oauth?state=s")});
    const QDBusPendingCall call = OpenURLChannel::handOver(caller, {link("tarnwick://chat/7")});
    // The receiver lives in this same thread, so the replies are polled for; blocking on one would
    // keep the receiver from answering.
    ASSERT_TRUE(waitUntil([&] { return several.isFinished() && signIn.isFinished() && call.isFinished(); }));
    EXPECT_FALSE(call.isError()) << call.error().message().toStdString();
    EXPECT_EQ(routed, QList<QUrl>{link("tarnwick://chat/7")}) << "a request with several links is refused whole";
    // Each request asks for activation, the refused one and the sign-in's included.
    EXPECT_EQ(activations, 3);
}

TEST(OpenURLChannelTest, OnlyTarnwickLinksOfBoundedLengthAreOfferedAtAll)
{
    QList<QUrl> offered;
    OpenURLChannel channel([&offered](const QUrl& url) {
        offered.append(url);
        return false;
    });
    QList<QUrl> routed;
    channel.setDeepLinkHandler([&routed](const QUrl& url) { routed.append(url); });
    const QUrl longest(QStringLiteral("tarnwick://project/") + QString(OpenURLChannel::maximumLinkLength - 19, u'a'));
    // A scheme that merely begins with "tarnwick" is refused like any other foreign one. The
    // refused links reach neither the sign-in nor the handler.
    for (const QUrl& url : {link("https://example.com/project/1"), link("file:///etc/passwd"), link("Tarnwick2://project/1"),
                            QUrl(longest.toString() + u'a'), longest, link("tarnwick://project/2")})
        channel.open(url);
    EXPECT_EQ(offered, (QList<QUrl>{longest, link("tarnwick://project/2")}));
    EXPECT_EQ(routed, offered);
}

TEST(OpenURLChannelTest, TheDesktopEntryNamesTheApplicationIdAndTakesTarnwickLinks)
{
    const InstalledApplication& installed = InstalledApplication::shared();
    ASSERT_TRUE(installed.failure().isEmpty()) << installed.failure().toStdString();
    const QString path = installed.filePath(QStringLiteral("share/applications/") + OpenURLChannel::applicationID
                                            + QStringLiteral(".desktop"));
    ASSERT_TRUE(QFile::exists(path)) << "D-Bus activation finds the application by this file name";
    const QHash<QString, QString> entry = desktopEntryKeys(path);
    EXPECT_EQ(entry.value(QStringLiteral("MimeType")), QStringLiteral("x-scheme-handler/tarnwick;"));
    EXPECT_EQ(entry.value(QStringLiteral("DBusActivatable")), QStringLiteral("true"));
    EXPECT_TRUE(entry.value(QStringLiteral("Exec")).endsWith(QStringLiteral("%U"))) << "it takes links as arguments";
}

TEST(OpenURLChannelTest, TheObjectPathFollowsTheApplicationId)
{
    // Dots become slashes. A hyphen becomes an underscore, because D-Bus object paths allow only
    // letters, digits and underscores between slashes.
    EXPECT_EQ(OpenURLChannel::objectPath(QStringLiteral("app.tarnwick.Tarnwick")), QStringLiteral("/app/tarnwick/Tarnwick"));
    EXPECT_EQ(OpenURLChannel::objectPath(QStringLiteral("org.my-app.App")), QStringLiteral("/org/my_app/App"));
}
