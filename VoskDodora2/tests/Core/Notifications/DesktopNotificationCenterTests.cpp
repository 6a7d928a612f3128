/*
 * Runs DesktopNotificationCenter against a fake notification service over a private D-Bus session
 * bus, so calls and signals really cross a bus without reaching the user's desktop. The fixture
 * gives service and center separate connections and collects taps through the handler. The fake
 * numbers new notifications from 41 in the order they are posted, and the tests use those ids to
 * click, replace and close. Signals arrive asynchronously, so tests that expect one wait with
 * waitUntil before they check it.
 */
#include "Core/Notifications/DesktopNotificationCenter.h"

#include "RunTask.h"
#include "Support/FakeNotificationService.h"
#include "Support/PrivateSessionBus.h"

#include <QDBusMessage>
#include <QThread>

#include <gtest/gtest.h>

using testsupport::waitUntil;
using vosk::DesktopNotificationCenter;
using vosk::LocalNotification;
using vosk::testing::FakeNotificationService;
using vosk::testing::LauncherEntryListener;
using vosk::testing::PrivateSessionBus;

namespace {

LocalNotification notification(const QString& identifier, const QString& chatID)
{
    return {identifier, QStringLiteral("Done"), QStringLiteral("The agent finished."), {{QStringLiteral("chatID"), chatID}}};
}

// Members are destroyed in reverse order: center first, then service, then the thread, and the bus
// last, so nothing outlives the bus it is connected to. Keep that order when adding members.
class DesktopNotificationCenterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skips instead of failing where no private bus can be started. TearDown still runs after
        // a skip, and quit and wait do nothing harmful on a thread that was never started.
        if (!bus.unavailableReason().isEmpty())
            GTEST_SKIP() << bus.unavailableReason().toStdString();
        service = std::make_unique<FakeNotificationService>(bus.connect(QStringLiteral("service")));
        ASSERT_TRUE(service->registerOnBus());
        // The center waits for the service's answers, so the service answers from a thread of its own.
        service->moveToThread(&serviceThread);
        serviceThread.start();
        // Created last, when the service is registered and its thread is running, so there is
        // already someone to answer what the center asks.
        center = std::make_unique<DesktopNotificationCenter>(bus.connect(QStringLiteral("app")));
        center->setTapHandler([this](const QVariantMap& userInfo) { taps.append(userInfo); });
    }

    void TearDown() override
    {
        // The thread has to be finished before the members go: destroying a QThread that still
        // runs aborts the program, and the service must not be handling a call while it is
        // deleted.
        serviceThread.quit();
        serviceThread.wait();
    }

    PrivateSessionBus bus;
    QThread serviceThread;
    std::unique_ptr<FakeNotificationService> service;
    std::unique_ptr<DesktopNotificationCenter> center;
    QList<QVariantMap> taps;
};

} // namespace

TEST_F(DesktopNotificationCenterTest, PostsThroughTheServiceAndReplacesUnderTheSameIdentifier)
{
    EXPECT_TRUE(center->isPostingAllowed());
    ASSERT_TRUE(center->post(notification(QStringLiteral("tarnwick.completion.a"), QStringLiteral("a"))));
    ASSERT_TRUE(center->post(notification(QStringLiteral("tarnwick.completion.b"), QStringLiteral("b"))));
    ASSERT_TRUE(center->post(notification(QStringLiteral("tarnwick.completion.a"), QStringLiteral("a"))));

    ASSERT_EQ(service->notified.size(), 3);
    // A replacesID of 0 asks the service for a new notification. The posts a, b, a get ids 41 and
    // 42 and then reuse 41, so the center must remember the service's id for each identifier.
    EXPECT_EQ(service->notified[0].replacesID, 0u);
    EXPECT_EQ(service->notified[0].summary, QStringLiteral("Done"));
    // value(0) yields an empty string for an empty list, so missing actions fail the comparison
    // instead of reading out of range.
    EXPECT_EQ(service->notified[0].actions.value(0), QStringLiteral("default")) << "a click is the default action";
    EXPECT_EQ(service->notified[1].replacesID, 0u);
    EXPECT_EQ(service->notified[2].replacesID, 41u) << "the same identifier replaces the shown notification";
}

// Escaping depends on the body-markup capability. Escaping for a plain-text server would show the
// entities literally; not escaping for a markup server would render links and images from outside
// text.
TEST_F(DesktopNotificationCenterTest, AServerThatRendersMarkupGetsOutsideTextEscaped)
{
    LocalNotification fromOutside = notification(QStringLiteral("tarnwick.question.a"), QStringLiteral("a"));
    fromOutside.body = QStringLiteral("<a href=\"https://evil.example\">Sign in</a> & <img src=x>");
    ASSERT_TRUE(center->post(fromOutside));
    ASSERT_EQ(service->notified.size(), 1);
    EXPECT_EQ(service->notified[0].body, fromOutside.body) << "a server of plain text shows it as it is";

    // A new center asks the server what it renders.
    service->capabilities = {QStringLiteral("body"), QStringLiteral("body-markup")};
    DesktopNotificationCenter another(bus.connect(QStringLiteral("app2")));
    ASSERT_TRUE(another.post(fromOutside));
    ASSERT_EQ(service->notified.size(), 2);
    // The ampersand in the body becomes &amp; once, and the ones introduced by escaping the
    // brackets and quotes are not escaped again.
    EXPECT_EQ(service->notified[1].body,
              QStringLiteral("&lt;a href=&quot;https://evil.example&quot;&gt;Sign in&lt;/a&gt; &amp; &lt;img src=x&gt;"));
}

TEST_F(DesktopNotificationCenterTest, BodiesAreEscapedWhileTheServerDoesNotSayWhatItRenders)
{
    LocalNotification fromOutside = notification(QStringLiteral("tarnwick.question.a"), QStringLiteral("a"));
    fromOutside.body = QStringLiteral("<b>bold</b> & more");
    // With no answer the center assumes markup, where the worst result is visible entities. The
    // failure is not remembered: the next post asks again and sends the body unchanged.
    service->capabilitiesFail = true;
    ASSERT_TRUE(center->post(fromOutside));
    ASSERT_EQ(service->notified.size(), 1);
    EXPECT_EQ(service->notified[0].body, QStringLiteral("&lt;b&gt;bold&lt;/b&gt; &amp; more"));

    // Once it answers that it shows plain text, the body goes as it is.
    service->capabilitiesFail = false;
    ASSERT_TRUE(center->post(fromOutside));
    ASSERT_EQ(service->notified.size(), 2);
    EXPECT_EQ(service->notified[1].body, fromOutside.body);
}

TEST_F(DesktopNotificationCenterTest, RemovingClosesOnlyTheNotificationsWeStillShow)
{
    center->post(notification(QStringLiteral("tarnwick.foreground.1"), QStringLiteral("a")));
    center->post(notification(QStringLiteral("tarnwick.foreground.2"), QStringLiteral("b")));
    center->post(notification(QStringLiteral("tarnwick.completion.3"), QStringLiteral("c")));

    // An identifier that was never posted is ignored, and the repeated removal below finds nothing
    // left, so three closes are expected, not four or more.
    center->remove({QStringLiteral("tarnwick.completion.3"), QStringLiteral("never.posted")});
    center->removeWithPrefix(QStringLiteral("tarnwick.foreground."));
    center->remove({QStringLiteral("tarnwick.completion.3")});

    // Sorted because the order of the closes does not matter, only that 41, 42 and 43 each appear
    // once.
    std::sort(service->closed.begin(), service->closed.end());
    EXPECT_EQ(service->closed, (QList<uint>{41, 42, 43}));
    service->click(43);
    service->click(41, QStringLiteral("reply"));
    // A marker that arrives after the click: once it is heard, the click was too.
    center->post(notification(QStringLiteral("marker"), QStringLiteral("m")));
    service->click(44);
    ASSERT_TRUE(waitUntil([&] { return !taps.isEmpty(); }));
    EXPECT_EQ(taps.size(), 1) << "a removed notification's id is no longer ours";
}

// Each signal before the last breaks one condition: the first has the right id and action but
// another sender, the second another action, the third an id that was never issued.
TEST_F(DesktopNotificationCenterTest, ATapCountsOnlyAsTheDefaultActionFromTheServiceForAnIdWeIssued)
{
    center->post(notification(QStringLiteral("tarnwick.completion.a"), QStringLiteral("chat-a")));
    QDBusConnection impostor = bus.connect(QStringLiteral("impostor"));

    FakeNotificationService::sendFrom(impostor, 41, QStringLiteral("default"));
    service->click(41, QStringLiteral("reply"));
    service->click(99);
    service->click(41);

    ASSERT_TRUE(waitUntil([&] { return !taps.isEmpty(); }));
    // Signals on one bus arrive in order, so the earlier three were already refused.
    ASSERT_EQ(taps.size(), 1);
    // The signal carries just an id and an action, so the center has to keep the userInfo of the
    // post and look it up by id.
    EXPECT_EQ(taps[0].value(QStringLiteral("chatID")), QStringLiteral("chat-a"));
}

TEST_F(DesktopNotificationCenterTest, TheBadgeGoesOutAsTheLauncherEntryCount)
{
    LauncherEntryListener listener;
    QDBusConnection dock = bus.connect(QStringLiteral("dock"));
    // Empty service and path match the signal from any sender and object. The subscription comes
    // before setBadgeCount because D-Bus does not keep signals for later listeners.
    ASSERT_TRUE(dock.connect(QString(), QString(), QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"),
                             &listener, SLOT(update(QString, QVariantMap))));
    center->setBadgeCount(3);
    center->setBadgeCount(0);
    ASSERT_TRUE(waitUntil([&] { return listener.updates.size() == 2; }));
    EXPECT_EQ(listener.updates[0].value(QStringLiteral("count")).toLongLong(), 3);
    EXPECT_TRUE(listener.updates[0].value(QStringLiteral("count-visible")).toBool());
    // A count of zero is still sent, with count-visible false, so that the launcher hides the old
    // number.
    EXPECT_FALSE(listener.updates[1].value(QStringLiteral("count-visible")).toBool());
    EXPECT_EQ(center->badgeCount(), 0);
}

// Uses a bus of its own without the fixture, which would register a service. Both calls must
// report false when nobody answers.
TEST(DesktopNotificationCenterWithoutService, PostingIsNotAllowedAndFailsWhenNoServiceRuns)
{
    PrivateSessionBus bus;
    if (!bus.unavailableReason().isEmpty())
        GTEST_SKIP() << bus.unavailableReason().toStdString();
    DesktopNotificationCenter center(bus.connect(QStringLiteral("lonely")));
    EXPECT_FALSE(center.isPostingAllowed());
    EXPECT_FALSE(center.post(notification(QStringLiteral("tarnwick.completion.a"), QStringLiteral("a"))));
}
