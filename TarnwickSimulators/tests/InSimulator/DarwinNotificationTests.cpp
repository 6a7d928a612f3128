#include "InSimulator/InSimulatorFixture.h"

#include "RIDuzudidodUravavi/Errors/SimulatorFailureKind.h"
#include "RIDuzudidodUravavi/Notifications/SimulatorDarwinNotificationObserver.h"
#include "RIDuzudidodUravavi/Notifications/SimulatorNotificationObservationError.h"

#include "StandIn/CoreSimulator/StandInNotificationManager.h"

#include "Foundation/CancellableSleep.h"

#include <QTimer>

using namespace riduzudidoduravavi;
using standin::StandInDarwinNotifications;
using simtest::InSimulatorDevices;

namespace {

const QString themeChanged = QStringLiteral("com.apple.example.theme-changed");

QCoro::Task<> settleNotifications()
{
    co_await duzudevi::sleepFor(std::chrono::milliseconds(100), duzudevi::CancellationToken());
}

QString messageOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const duzudevi::UserFacingError& failure) {
        return failure.message();
    }
}

std::size_t deviceHandlers(const std::shared_ptr<standin::StandInDevice>& device)
{
    return std::dynamic_pointer_cast<standin::StandInNotificationManager>(device->notificationManager())->registeredHandlerCount();
}

} // namespace

TEST_F(InSimulatorDevices, DarwinNotificationsArriveAsNewestOnlySignalsUntilTheSimulatorLeavesBooted)
{
    std::shared_ptr<Simulator> simulator = simulatorInState();
    std::shared_ptr<standin::StandInDevice> standIn = device();
    const std::size_t handlersBefore = deviceHandlers(standIn);
    DarwinNotificationSubscription subscription =
        testsupport::runTask(SimulatorDarwinNotificationObserver::subscribe(simulator, themeChanged, {}));
    EXPECT_EQ(deviceHandlers(standIn), handlersBefore + 1);
    for (int index = 0; index < 10; ++index)
        standIn->darwinNotifications().post(themeChanged);
    testsupport::runTask(settleNotifications());
    EXPECT_TRUE(testsupport::runTask(subscription.changes.next({})).has_value());
    // Ten notifications nobody read left one signal: the next wait finds nothing until the end.
    QTimer::singleShot(100, [standIn] { standIn->changeState(1); });
    EXPECT_EQ(simtest::failureOf(subscription.changes.next({})), "The simulator must be booted to observe Darwin notifications");
    ASSERT_TRUE(subscription.failure());
    EXPECT_EQ(messageOf(subscription.failure()), "The simulator must be booted to observe Darwin notifications");
    EXPECT_EQ(standIn->darwinNotifications().observerCount(), 0u);
    EXPECT_EQ(deviceHandlers(standIn), handlersBefore);
}

TEST_F(InSimulatorDevices, DarwinSubscriptionsAreRefusedCancelledAndUndone)
{
    EXPECT_EQ(simtest::failureOf(SimulatorDarwinNotificationObserver::subscribe(simulatorInState(1), themeChanged, {})),
              "The simulator must be booted to observe Darwin notifications");
    std::shared_ptr<Simulator> simulator = simulatorInState();
    std::shared_ptr<standin::StandInDevice> standIn = device();
    const std::size_t handlersBefore = deviceHandlers(standIn);

    standIn->darwinNotifications().completeNextWith(StandInDarwinNotifications::Completion::error, QStringLiteral("No such name"));
    EXPECT_EQ(simtest::failureOf(SimulatorDarwinNotificationObserver::subscribe(simulator, themeChanged, {})), "No such name");
    standIn->darwinNotifications().completeNextWith(StandInDarwinNotifications::Completion::neither);
    EXPECT_EQ(simtest::failureOf(SimulatorDarwinNotificationObserver::subscribe(simulator, themeChanged, {})),
              "CoreSimulator returned no notification registration token");
    EXPECT_EQ(deviceHandlers(standIn), handlersBefore);

    // Cancelled while waiting: the registration that completes later is undone at once.
    standIn->darwinNotifications().completeNextWith(StandInDarwinNotifications::Completion::held);
    duzudevi::CancellationToken cancellation;
    // Cancelled once the registration is held, however long the call takes to get there.
    QTimer holdWatch;
    QObject::connect(&holdWatch, &QTimer::timeout, [&] {
        if (standIn->darwinNotifications().holdsRegistration())
            cancellation.cancel();
    });
    holdWatch.start(5);
    EXPECT_EQ(simtest::failureOf(SimulatorDarwinNotificationObserver::subscribe(simulator, themeChanged, cancellation)),
              "The request was cancelled.");
    standIn->darwinNotifications().releaseHeld();
    ASSERT_TRUE(testsupport::waitUntil([&] { return standIn->darwinNotifications().observerCount() == 0; }));
    ASSERT_TRUE(testsupport::waitUntil([&] { return deviceHandlers(standIn) == handlersBefore; }))
        << deviceHandlers(standIn) << " handlers instead of " << handlersBefore;

    DarwinNotificationSubscription subscription =
        testsupport::runTask(SimulatorDarwinNotificationObserver::subscribe(simulator, themeChanged, {}));
    subscription.cancel();
    subscription.cancel();
    EXPECT_FALSE(subscription.failure());
    EXPECT_EQ(testsupport::runTask(subscription.changes.next({})), std::nullopt);
    // The failed registration's, the late one's and this one's.
    EXPECT_EQ(standIn->darwinNotifications().invalidatedTokenCount(), 3u);

    standIn->darwinNotifications().setState(themeChanged, 7);
    EXPECT_EQ(SimulatorDarwinNotificationObserver::state(*simulator, themeChanged), 7u);
    standIn->answerDarwinNotifications(false);
    EXPECT_EQ(simtest::failureOf(SimulatorDarwinNotificationObserver::subscribe(simulator, themeChanged, {})),
              "CoreSimulator does not support Darwin notification observation");
    EXPECT_EQ(SimulatorFailureKind::of(std::make_exception_ptr(SimulatorNotificationObservationError::unsupported())),
              SimulatorFailureKind::unsupported(QStringLiteral("Darwin notification observation")));
    EXPECT_EQ(SimulatorFailureKind::of(std::make_exception_ptr(SimulatorNotificationObservationError::notBooted())),
              SimulatorFailureKind::notReady());
}

TEST_F(InSimulatorDevices, DarwinValuesAreReadFirstAndAgainAfterEachSignal)
{
    std::shared_ptr<Simulator> simulator = simulatorInState();
    std::shared_ptr<standin::StandInDevice> standIn = device();
    DarwinNotificationSubscription subscription =
        testsupport::runTask(SimulatorDarwinNotificationObserver::subscribe(simulator, themeChanged, {}));
    QStringList reads;
    std::function<QCoro::Task<quint64>(bool)> read = [&reads, simulator](bool first) -> QCoro::Task<quint64> {
        reads.append(first ? QStringLiteral("first") : QStringLiteral("later"));
        co_return SimulatorDarwinNotificationObserver::state(*simulator, themeChanged);
    };
    standIn->darwinNotifications().setState(themeChanged, 1);
    radureriredad::AsyncChannel<quint64> values = SimulatorDarwinNotificationObserver::values<quint64>(subscription, read);
    EXPECT_EQ(testsupport::runTask(values.next({})), 1u);
    standIn->darwinNotifications().setState(themeChanged, 2);
    standIn->darwinNotifications().post(themeChanged);
    EXPECT_EQ(testsupport::runTask(values.next({})), 2u);
    EXPECT_EQ(reads, (QStringList{QStringLiteral("first"), QStringLiteral("later")}));

    // Cancelling the stream cancels the subscription.
    values.cancel();
    ASSERT_TRUE(testsupport::waitUntil([&] { return standIn->darwinNotifications().observerCount() == 0; }));

    // A reader's error ends the stream, unless the subscription failed, which wins.
    DarwinNotificationSubscription second =
        testsupport::runTask(SimulatorDarwinNotificationObserver::subscribe(simulator, themeChanged, {}));
    std::function<QCoro::Task<quint64>(bool)> failing = [](bool) -> QCoro::Task<quint64> {
        throw duzudevi::UserFacingError(QStringLiteral("read failed"), QStringLiteral("test"));
        co_return quint64(0);
    };
    radureriredad::AsyncChannel<quint64> failed = SimulatorDarwinNotificationObserver::values<quint64>(second, failing);
    EXPECT_EQ(simtest::failureOf(failed.next({})), "read failed");
}
