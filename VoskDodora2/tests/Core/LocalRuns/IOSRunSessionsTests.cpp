/*
 * Runs a small app on an iOS simulator and checks how the run, the attached simulator session and
 * the chat that shows it stay in step. The fixture points the shared simulator client at a test
 * service, personsRun brings the app up, and attach opens a session for that run in a chat. The
 * tests then move the chat away, swap devices, stop or shut down, and read the result from
 * LocalSimulatorSessions, LocalSimulators, RunEntries and LocalRuns. These are process-wide
 * singletons, so what a test leaves in them reaches the next one. The last test needs no simulator
 * and covers which chat a run opens in.
 */
#include "Core/LocalRuns/IOSLaunchFixture.h"
#include "Core/LocalRuns/IOSRunColumns.h"
#include "Core/LocalSimulators/AttachFailure.h"
#include "Core/LocalSimulators/LocalSimulators.h"
#include "Core/LocalSimulators/ServiceSimulatorSession.h"
#include "Core/LocalSimulators/SimulatorServiceClient.h"
#include "Core/Simulators/LocalSimulatorSession.h"
#include "Core/Simulators/LocalSimulatorSessions.h"

#include "TemporaryFolder.h"

#include <QCoroFuture>
#include <QImage>
#include <QPromise>

#include <gtest/gtest.h>

namespace vosk::ios_run_sessions_tests {
namespace {

using LocalIOSRuns::Outcome;

// The stand-in service lives on from test to test, so its folder does too.
const QString& serviceFolder()
{
    // Both statics are built on the first call and last until the process ends. The folder is
    // declared first because the lambda uses it, and so it is also destroyed after the path.
    static testsupport::TemporaryFolder folder;
    static const QString path = [] {
        const QString made = folder.makeFolder(QStringLiteral("service"));
        QImage screen(40, 80, QImage::Format_ARGB32_Premultiplied);
        screen.fill(Qt::blue);
        screen.save(made + QStringLiteral("/screen.png"));
        return made;
    }();
    return path;
}

// Given to the service client as its way to wait, so no delay it asks for ever runs out during a
// test. The promise is started but not finished, and it has to stay in the coroutine's frame: a
// QPromise destroyed while unfinished cancels its future, which would let the wait end.
QCoro::Task<> neverPasses(std::chrono::milliseconds)
{
    QPromise<void> never;
    never.start();
    const QFuture<void> passed = never.future();
    co_await passed;
}

// A launched Garden whose simulator the stand-in service attaches.
class IOSRunSessionsTest : public tests::IOSLaunchFixture {
protected:
    IOSRunSessionsTest()
    {
        // The client is shared, so the destructor has to put the application's own services back.
        SimulatorServiceClient::shared().setServices({QStringLiteral(TARNWICK_FAKE_SIMULATOR_SERVICE), neverPasses});
        // The app only sleeps for a minute, long enough to count as running until a test ends it.
        writeApp("exec sleep 60\n");
    }
    ~IOSRunSessionsTest() override
    {
        LocalIOSRuns::forgetChat(gardenChat);
        // A test that never called personsRun has no device to detach.
        if (upRun)
            SimulatorServiceClient::shared().detach(upRun->device);
        SimulatorServiceClient::shared().setServices(SimulatorServiceClient::Services::application());
    }

    // The person's Run, which leaves the chat starting until the simulator is attached.
    Outcome::Up personsRun()
    {
        const Outcome outcome = start(false, false);
        EXPECT_TRUE(std::holds_alternative<Outcome::Up>(outcome.value));
        // Kept in the fixture as well as returned, since isShown and the destructor both need its
        // device.
        upRun = std::get<Outcome::Up>(outcome.value);
        return *upRun;
    }
    std::shared_ptr<LocalSimulatorSession> attach(const Outcome::Up& up, const QString& chatID)
    {
        return testsupport::runTask(LocalIOSRuns::attachSession(up, chatID));
    }
    // Reads upRun without a check, so call personsRun first.
    bool isShown() const { return LocalSimulators::shared().inUse(upRun->device); }

    // Members are set up before the constructor's body and outlive the destructor's body, so the
    // variable is in place from setServices to the last detach.
    testsupport::ScopedEnvironmentVariable service{"TARNWICK_FAKE_SERVICE_FOLDER", serviceFolder().toUtf8()};
    std::optional<Outcome::Up> upRun;
};

// Follows one chat through its states: up but not attached, attached, away, back, replaced by
// another device, and shut down. Being away changes only whether the device counts as in use; the
// session object stays the same.
TEST_F(IOSRunSessionsTest, theAttachedSimulatorCountsAsShownExceptWhileItsChatIsAway)
{
    const Outcome::Up up = personsRun();
    LocalSimulatorSessions& sessions = LocalSimulatorSessions::shared();
    EXPECT_TRUE(sessions.isStarting(gardenChat)) << "up, but not yet attached";
    EXPECT_FALSE(isShown()) << "no chat shows it yet";

    const std::shared_ptr<LocalSimulatorSession> session = attach(up, gardenChat);
    EXPECT_EQ(sessions.session(gardenChat), session.get());
    EXPECT_EQ(session->device(), up.device);
    EXPECT_FALSE(sessions.isStarting(gardenChat));
    EXPECT_TRUE(isShown());

    LocalIOSRuns::markChatAway(gardenChat);
    EXPECT_FALSE(isShown()) << "an idle sweep may shut it down";
    EXPECT_EQ(sessions.session(gardenChat), session.get()) << "the session stays while away";
    EXPECT_TRUE(LocalIOSRuns::markChatBack(gardenChat));
    EXPECT_TRUE(isShown());
    EXPECT_FALSE(LocalIOSRuns::markChatBack(QStringLiteral("a chat with nothing")));

    // A second run's simulator in the same chat takes the first one's place.
    auto other = std::make_shared<LocalIOSRuns::RunEntry>(*LocalIOSRuns::RunEntries::shared().entry(key));
    // The second run is a copy of the first entry with its own key and device. Its process is
    // cleared so that the copy does not refer to the first run's app.
    other->key = QStringLiteral("/elsewhere/Shop");
    other->device = QStringLiteral("SHOP-DEVICE");
    other->process = nullptr;
    LocalIOSRuns::RunEntries::shared().replace(other);
    Outcome::Up shop = up;
    shop.device = other->device;
    attach(shop, gardenChat);
    EXPECT_EQ(sessions.session(gardenChat)->device(), QStringLiteral("SHOP-DEVICE"));
    EXPECT_FALSE(isShown()) << "the first device is no longer shown";
    EXPECT_TRUE(LocalSimulators::shared().inUse(QStringLiteral("SHOP-DEVICE")));
    // The destructor detaches only upRun's device, so the second run's entry and device are
    // cleared here by hand.
    LocalIOSRuns::RunEntries::shared().remove(other->key);
    SimulatorServiceClient::shared().detach(other->device);
    // The first device has to be on show again, or the shutdown below would have no session to
    // take out of the chat.
    attach(up, gardenChat);

    testsupport::runTask(LocalSimulators::shared().shutdown(up.device, devices.developer));
    EXPECT_EQ(sessions.session(gardenChat), nullptr) << "a device that shuts down leaves every chat";
}

TEST_F(IOSRunSessionsTest, aGoneRunIsNoLongerRunningAndAStopWhileAttachingLeavesNoSession)
{
    // Built by hand with a device that no run uses, so attaching has to fail. A try block is used
    // instead of EXPECT_THROW because the message is checked too.
    Outcome::Up gone{QStringLiteral("Garden"), QStringLiteral("iPhone 17 Pro"), QStringLiteral("NO-SUCH-DEVICE"),
                     QStringLiteral("com.acme.garden"), false, QString()};
    try {
        attach(gone, gardenChat);
        ADD_FAILURE() << "attached a run that is gone";
    } catch (const AttachFailure& failure) {
        EXPECT_EQ(failure.message(), "Garden is no longer running.");
    }

    const Outcome::Up up = personsRun();
    // The task is held and not yet run to its end, so that stop arrives while attaching is
    // unfinished. Running it afterwards then has to end in CancelledError.
    auto attaching = LocalIOSRuns::attachSession(up, gardenChat);
    LocalIOSRuns::stop(gardenChat);
    EXPECT_THROW(testsupport::runTask(std::move(attaching)), duzudevi::CancelledError);
    EXPECT_EQ(LocalSimulatorSessions::shared().session(gardenChat), nullptr);
    EXPECT_FALSE(isShown());
}

// Shutting down from the session has to clear four things: the run's entry, the chat's column
// target, its session and the device itself.
TEST_F(IOSRunSessionsTest, shuttingTheSimulatorDownEndsItsRunAndTheDevice)
{
    const Outcome::Up up = personsRun();
    LocalIOSRuns::setColumnTarget(gardenChat, {duzudevi::AgentScope{}, repository});
    const std::shared_ptr<LocalSimulatorSession> session = attach(up, gardenChat);
    // Taken before the shutdown because the entry is gone afterwards. The shared pointer keeps the
    // process object alive so that its end can still be watched.
    const std::shared_ptr<ShellProcess> app = LocalIOSRuns::RunEntries::shared().entry(key)->process;

    testsupport::runTask(LocalIOSRuns::shutDownSession(session, gardenChat));
    EXPECT_EQ(LocalIOSRuns::RunEntries::shared().entry(key), nullptr);
    EXPECT_EQ(LocalIOSRuns::columnTarget(gardenChat), std::nullopt);
    EXPECT_EQ(LocalSimulatorSessions::shared().session(gardenChat), nullptr);
    EXPECT_EQ(devices.simctlCommands().last(), (QStringList{"shutdown", up.device}));
    ASSERT_TRUE(testsupport::waitUntil([&] { return app->hasEnded(); }));
    // Lets queued events through once the app has ended, so a bar raised by that end would be
    // there for the next check to catch.
    QCoreApplication::processEvents();
    EXPECT_FALSE(LocalRuns::shared().bar(gardenChat)) << "an app that was ended is not reported";
}

// A request opens a column only if the chat is waiting for the same run key. With no wait it is
// dropped, with a wait for Shop it is dropped and the wait stays, and with Garden's own key it is
// published and the wait is used up.
TEST(LocalIOSRuns, aRunTheAgentBringsUpOpensOnlyInTheChatThatWaitsForItsRepository)
{
    const ScopedRepository garden{QStringLiteral("."), QStringLiteral("/projects/Garden"), QStringLiteral("/projects/Garden"),
                                  QStringLiteral(".")};
    const Outcome::Up up{QStringLiteral("Garden"), QStringLiteral("iPhone 17 Pro"), QStringLiteral("UDID-1"),
                         QStringLiteral("com.acme.garden"), false, QStringLiteral("hello\n")};
    LocalIOSRuns::RunColumns& columns = LocalIOSRuns::RunColumns::shared();
    const QString chat = QStringLiteral("waiting-chat");

    LocalIOSRuns::requestOpen(garden, up, chat);
    EXPECT_EQ(columns.openRequest(), std::nullopt) << "the chat waits for nothing";
    LocalIOSRuns::waitToOpen(chat, QStringLiteral("/projects/Shop"));
    LocalIOSRuns::requestOpen(garden, up, chat);
    EXPECT_EQ(columns.openRequest(), std::nullopt);
    EXPECT_EQ(columns.waitingToOpen(chat), QStringLiteral("/projects/Shop")) << "kept for its own repository";

    LocalIOSRuns::waitToOpen(chat, LocalRuns::runKey(garden));
    LocalIOSRuns::requestOpen(garden, up, chat);
    ASSERT_TRUE(columns.openRequest());
    EXPECT_FALSE(columns.openRequest()->id.isNull());
    EXPECT_EQ(columns.openRequest()->chatID, chat);
    EXPECT_EQ(columns.openRequest()->repository, garden);
    EXPECT_EQ(columns.openRequest()->up, up);
    EXPECT_EQ(columns.waitingToOpen(chat), std::nullopt);
    // RunColumns is shared, so the request is cleared or a later test would find it.
    columns.setOpenRequest(std::nullopt);
}

} // namespace
} // namespace vosk::ios_run_sessions_tests
