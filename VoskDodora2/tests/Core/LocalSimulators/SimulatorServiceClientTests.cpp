/*
 * Drives a SimulatorServiceClient against a fake service program and checks attaching, input,
 * rotation, snapshots and recovery from a lost service. Test and service meet only through files
 * in a temporary folder: the test writes script.json to choose the service's behaviour, and reads
 * starts.log for its process ids and calls.log for the messages it read. The client works
 * asynchronously, so most checks run the event loop until a log or the session shows the expected
 * state. The attach's time limit is a promise that the test finishes by hand. For a service that
 * stops reading, a watchdog thread creates a resume file, so that a blocking send cannot hang the
 * run.
 */
#include "Core/LocalSimulators/SimulatorServiceClient.h"

#include "Core/LocalSimulators/AttachFailure.h"
#include "Core/LocalSimulators/ServiceSimulatorSession.h"

#include "ProcessEnded.h"
#include "RunTask.h"
#include "ScopedEnvironmentVariable.h"
#include "TemporaryFolder.h"
#include "TestLocations.h"

#include <QCoroFuture>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPromise>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>

namespace vosk::simulator_service_client_tests {
namespace {

const SimulatorPick phone{QStringLiteral("phone-type"), QStringLiteral("runtime-26"), QStringLiteral("iPhone 17 Pro"),
                          SimulatorFamily::iPhone};
const XcodeInstall xcode{QStringLiteral("/X/Xcode.app/Contents/Developer"), QStringLiteral("26.0")};

// No two corners alike, and no mirror of it looks the same.
QImage asymmetricScreen()
{
    // The screen is 40 by 80 pixels, and the tests expect it as 20 by 40 points, two pixels to a
    // point. The sides differ, so a quarter turn also shows in the size.
    QImage image(40, 80, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::blue);
    QPainter painter(&image);
    painter.fillRect(0, 0, 20, 10, Qt::red);
    painter.fillRect(30, 70, 10, 10, Qt::green);
    painter.fillRect(0, 40, 5, 5, Qt::yellow);
    return image;
}

// A datagram as the service's log keeps it: its selector and arguments, or
// a mark for one that is no whole message.
QString described(const QByteArray& datagram)
{
    // Text that is no JSON object parses to an empty one, so the emptiness check below covers
    // damaged messages too.
    const QJsonObject message = QJsonDocument::fromJson(datagram).object();
    if (message.isEmpty())
        return QStringLiteral("unreadable: ") + QString::fromUtf8(datagram);
    return message.value("sel").toString() + u' '
           + QString::fromUtf8(QJsonDocument(message.value("args").toArray()).toJson(QJsonDocument::Compact));
}

// Describes a message the test sends in the form used for one read from the log. The arguments go
// through Qt's JSON writer on both sides, so numbers and spacing come out alike and the texts can
// be compared directly.
QString described(const QString& selector, const duzudevi::Json& arguments)
{
    return described(QJsonDocument(QJsonObject{{"sel", selector},
                                               {"args", QJsonDocument::fromJson(QByteArray::fromStdString(arguments.dump())).array()}})
                         .toJson());
}

// One message a line, for a failure's message.
std::string lines(const QStringList& messages)
{
    return messages.join(u'\n').toStdString();
}

// Lets a stalled service read again when the hang limit passes first, so
// that a send that waits for the service ends in a failed check instead of
// a hung test.
class StallRelease {
public:
    // The watchdog starts counting at construction, so this is made just before the sends it
    // guards. The path is where the service's resume file is to appear.
    explicit StallRelease(QString resumeFile)
        : m_resumeFile(std::move(resumeFile))
        , m_watchdog([this] { watch(); })
    {
    }

    // Resuming first wakes the watchdog, so the join returns promptly even when a failed assertion
    // leaves the test early. A std::thread destroyed without a join would end the whole program.
    ~StallRelease()
    {
        resume();
        m_watchdog.join();
    }

    // May be called more than once: a test calls it to let the service go on, and the destructor
    // calls it again, which only sets the flag and opens the file anew.
    void resume()
    {
        {
            std::lock_guard lock(m_mutex);
            m_resumed = true;
        }
        m_changed.notify_one();
        writeResumeFile();
    }

    // Whether the hang limit passed before the test let the service go on.
    bool fired() const
    {
        // The flag is written on the watchdog's thread, so even reading it takes the lock.
        std::lock_guard lock(m_mutex);
        return m_fired;
    }

private:
    void watch()
    {
        std::unique_lock lock(m_mutex);
        // The predicate is checked before waiting, so a resume() that came before this thread got
        // here is not missed. It returns false only when the limit passed with m_resumed still
        // unset.
        if (m_changed.wait_for(lock, testsupport::hangLimit, [this] { return m_resumed; }))
            return;
        m_fired = true;
        writeResumeFile();
    }

    void writeResumeFile() const
    {
        QFile file(m_resumeFile);
        // Opening for writing creates the file, and nothing is put in it.
        file.open(QIODevice::WriteOnly);
    }

    const QString m_resumeFile;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_resumed = false;
    bool m_fired = false;
    // Last, so it starts once the members it reads exist.
    std::thread m_watchdog;
};

const QString touchSelector = QStringLiteral("touchWithDevice:phase:x:y:edge:");
const QString pinchSelector = QStringLiteral("twoFingerTouchWithDevice:phase:x1:y1:x2:y2:");
const QString pressSelector = QStringLiteral("pressWithDevice:button:");
// Many times the messages a socket's buffer holds.
constexpr int floodCount = 2000;

// Gives each test its own folder, environment and time limit, with helpers to script the fake
// service and read its logs. The helpers read the files afresh on each call, so they can serve as
// conditions in a wait.
class SimulatorServiceClientTest : public ::testing::Test {
protected:
    SimulatorServiceClientTest()
        : serviceFolder("TARNWICK_FAKE_SERVICE_FOLDER", folder.makeFolder(QStringLiteral("service")).toUtf8())
        , dataHome("XDG_DATA_HOME", folder.filePath(QStringLiteral("data")).toUtf8())
    {
        // Started but not finished, the promise keeps an attach's time limit pending until a test
        // calls finish().
        timeouts.start();
        asymmetricScreen().save(folder.filePath(QStringLiteral("service/screen.png")));
    }
    // The client lets a service go by closing its socket, without waiting:
    // a service writes its log in the test's folder until it has ended.
    ~SimulatorServiceClientTest() override
    {
        // This runs before the members are destroyed, so the folder still exists while the
        // processes end. A test that started no service passes at once, as all_of holds for an
        // empty list.
        EXPECT_TRUE(testsupport::waitUntil([this] { return std::ranges::all_of(starts(), testsupport::processEnded); }))
            << "a simulator service did not end";
    }

    // Builds what a client needs: the program to start and a delay that ignores the length asked
    // for. Clients built this way in one test share one limit, so after timeouts.finish() it has
    // passed for later ones too.
    SimulatorServiceClient::Services services(const QString& program = QStringLiteral(TARNWICK_FAKE_SIMULATOR_SERVICE))
    {
        // The attach's time limit passes when the test says so.
        auto timeout = std::make_shared<QFuture<void>>(timeouts.future());
        return {program, [timeout](std::chrono::milliseconds) -> QCoro::Task<> {
                    // The copy lives in the coroutine's own frame. The lambda's capture does not,
                    // and could be gone by the time the suspended coroutine goes on.
                    const QFuture<void> passed = *timeout;
                    co_await passed;
                }};
    }

    // Replaces the former script as a whole, so keys left out do not carry over, and script({})
    // clears the special behaviour. Tests call it while a service is running to change how it
    // answers the next message.
    void script(const QJsonObject& behaviour)
    {
        folder.writeFile(QStringLiteral("service/script.json"), QJsonDocument(behaviour).toJson());
    }

    // Returns the argument list of each whole message with this selector, in log order, as compact
    // JSON such as ["UDID-1",4,true]. Without a selector it returns those of all messages. A log
    // that does not exist yet gives an empty list, so a wait can poll it before the service has
    // started.
    QStringList calls(const QString& selector = {}) const
    {
        QStringList found;
        QFile log(folder.filePath(QStringLiteral("service/calls.log")));
        if (!log.open(QIODevice::ReadOnly))
            return found;
        for (const QByteArray& line : log.readAll().split('\n')) {
            const QJsonObject call = QJsonDocument::fromJson(line).object();
            if (!call.isEmpty() && (selector.isEmpty() || call.value("sel").toString() == selector))
                found.append(QString::fromUtf8(QJsonDocument(call.value("args").toArray()).toJson(QJsonDocument::Compact)));
        }
        return found;
    }

    // Every datagram the service read, in order.
    QStringList heard() const
    {
        QStringList found;
        QFile log(folder.filePath(QStringLiteral("service/calls.log")));
        if (!log.open(QIODevice::ReadOnly))
            return found;
        for (const QByteArray& line : log.readAll().split('\n')) {
            // Only empty lines are skipped, such as the piece after the last newline. Unlike
            // calls(), this keeps unreadable lines, so a message that was cut short makes a
            // comparison fail.
            if (!line.isEmpty())
                found.append(described(line));
        }
        return found;
    }

    // An attached session whose service has stopped reading.
    std::shared_ptr<ServiceSimulatorSession> attachStalled(SimulatorServiceClient& client)
    {
        // The script has to be in place before the press that triggers the stall.
        script({{"stall", pressSelector}});
        const auto session = attach(client);
        session->press(QStringLiteral("stall"));
        // Once the press is in the log, the service has read it and takes nothing after it.
        // Without this wait the following messages might still be read, and the tests could not
        // count on an idle reader.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !calls(pressSelector).isEmpty(); }, testsupport::hangLimitInMilliseconds));
        return session;
    }

    // Lists one process id for each start in the order of starting, across all clients of the
    // test. The last is the newest, and the size counts the starts.
    QList<pid_t> starts() const
    {
        QList<pid_t> pids;
        for (const QByteArray& line : folder.readFile(QStringLiteral("service/starts.log")).split('\n')) {
            if (!line.isEmpty())
                pids.append(pid_t(line.toLongLong()));
        }
        return pids;
    }

    // Kills the newest service process and waits for the client's next one.
    void killService()
    {
        // Counted before the kill. Counted afterwards, a quick restart could already be included,
        // and the wait below would look for one more that never comes.
        const qsizetype before = starts().size();
        // Guards last() against an empty list. A failed ASSERT returns from this helper only, so
        // the calling test goes on.
        ASSERT_GT(before, 0);
        ::kill(starts().last(), SIGKILL);
        ASSERT_TRUE(QTest::qWaitFor([&] { return starts().size() > before; }, testsupport::hangLimitInMilliseconds));
    }

    std::shared_ptr<ServiceSimulatorSession> attach(SimulatorServiceClient& client, const QString& device = QStringLiteral("UDID-1"))
    {
        // Runs the event loop until the attach is done. A failed attach comes out as an
        // AttachFailure exception, which attachFailure() turns into text.
        return testsupport::runTask(client.session(device, phone, xcode));
    }

    QString attachFailure(SimulatorServiceClient& client)
    {
        try {
            attach(client);
        } catch (const AttachFailure& failure) {
            return failure.message();
        }
        // Stands for success, so an attach that unexpectedly works shows up as a plain text
        // mismatch.
        return QStringLiteral("attached");
    }

    // Declared first because the two variables below take their values from its paths. It is also
    // destroyed last, after the environment has been put back.
    testsupport::TemporaryFolder folder;
    testsupport::ScopedEnvironmentVariable serviceFolder;
    testsupport::ScopedEnvironmentVariable dataHome;
    QPromise<void> timeouts;
};

TEST_F(SimulatorServiceClientTest, anAttachedScreenIsTheServicesSurfaceAndALiveSessionIsReused)
{
    script({{"rotation", "rot0"}});
    SimulatorServiceClient client(services());
    const auto session = attach(client);
    ASSERT_TRUE(session->surface());
    EXPECT_EQ(session->surface()->size(), QSize(40, 80));
    EXPECT_EQ(session->surface()->pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(session->install(), xcode);
    // The point size is waited for, not checked at once, as it may come after the attach has
    // completed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return session->pointSize() == QSizeF(20, 40); }, testsupport::hangLimitInMilliseconds));
    const QStringList attaches = calls(QStringLiteral("attachWithDevice:deviceSet:developerDirectory:reply:"));
    ASSERT_EQ(attaches.size(), 1);
    // The device set must lie under the data folder that the fixture put in XDG_DATA_HOME, which
    // keeps the test away from the user's own data.
    EXPECT_TRUE(attaches[0].startsWith(QStringLiteral("[\"UDID-1\",\"") + folder.filePath(QStringLiteral("data/Tarnwick/Simulators"))));
    EXPECT_EQ(attach(client), session);
    EXPECT_EQ(calls(QStringLiteral("attachWithDevice:deviceSet:developerDirectory:reply:")).size(), 1) << "no second message";

    session->key(4, true);
    session->press(QStringLiteral("lock"));
    session->shake();
    client.detach(QStringLiteral("UDID-1"));
    client.detach(QStringLiteral("UDID-1"));
    // Detaching is the last message sent, so once it is logged the key, press and shake before it
    // can be checked without further waits.
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls(QStringLiteral("detachWithDevice:")).size() == 1; }, testsupport::hangLimitInMilliseconds));
    EXPECT_EQ(calls(QStringLiteral("keyWithDevice:usage:isDown:")), (QStringList{"[\"UDID-1\",4,true]"}));
    EXPECT_EQ(calls(QStringLiteral("pressWithDevice:button:")), (QStringList{"[\"UDID-1\",\"lock\"]"}));
    EXPECT_EQ(calls(QStringLiteral("shakeWithDevice:")), (QStringList{"[\"UDID-1\"]"}));
    // A message that must not come cannot be waited for, so the second detach gets 50 ms in which
    // it would show up.
    QTest::qWait(50);
    EXPECT_EQ(calls(QStringLiteral("detachWithDevice:")).size(), 1) << "a device without a session sends nothing";
}

TEST_F(SimulatorServiceClientTest, theAttachGuardEndsWithTheFirstOfReplyTransportErrorAndTimeLimit)
{
    SimulatorServiceClient client(services());
    // The same client is used for each scripted failure, so every step also checks that the
    // failure before it does not block a new attach.
    script({{"attach", "error"}, {"error", "No simulator UDID-1 in the device set."}});
    EXPECT_EQ(attachFailure(client), "No simulator UDID-1 in the device set.");
    script({{"attach", "empty"}});
    EXPECT_EQ(attachFailure(client), "The simulator's screen could not be read.");
    script({{"attach", "unsealed"}});
    EXPECT_EQ(attachFailure(client), "The simulator's screen could not be read.") << "a surface that could change size is refused";
    script({{"attach", "crash"}});
    EXPECT_EQ(attachFailure(client), "The simulator service stopped.");
    ASSERT_TRUE(client.existingSession(QStringLiteral("UDID-1"))) << "a failed attach keeps its session";

    // The service never replies here, so only the time limit can end the attach.
    script({{"attach", "silent"}});
    auto waiting = client.session(QStringLiteral("UDID-1"), phone, xcode);
    // Lets the event loop run so that the attach is under way before its limit passes.
    QTest::qWait(100);
    timeouts.finish();
    try {
        testsupport::runTask(std::move(waiting));
        FAIL() << "the attach should have timed out";
    } catch (const AttachFailure& failure) {
        EXPECT_EQ(failure.message(), "The simulator's screen did not arrive in time.");
    }

    // The shared limit has already passed at this point, so the check also expects a failed start
    // to be reported ahead of the timeout.
    SimulatorServiceClient missing(services(folder.filePath(QStringLiteral("no-such-service"))));
    EXPECT_EQ(attachFailure(missing), "The simulator service did not start.");
}

TEST_F(SimulatorServiceClientTest, aKilledServiceIsReattachedThreeTimesAndTheFourthLossEndsTheSession)
{
    SimulatorServiceClient client(services());
    const auto session = attach(client);
    for (int crash = 0; crash < 3; ++crash) {
        killService();
        // killService() returns only after a new process has started, so the loss has been noticed
        // by now. A count back at 0 then means that the new attach succeeded, not that the client
        // has yet to react.
        ASSERT_TRUE(QTest::qWaitFor([&] { return client.restarts() == 0 && session->isLive(); }, testsupport::hangLimitInMilliseconds));
    }
    // One first attach and three after the kills make four. Each success cleared the count, so
    // these losses do not use up the tries of the next loop.
    EXPECT_EQ(calls(QStringLiteral("attachWithDevice:deviceSet:developerDirectory:reply:")).size(), 4);

    // From here the service starts but refuses the attach, so nothing clears the count and it
    // climbs from 0 to 3.
    script({{"attach", "error"}, {"error", "The simulator is gone."}});
    for (int crash = 0; crash < 3; ++crash) {
        killService();
        ASSERT_TRUE(QTest::qWaitFor([&] { return session->endedReason() == QStringLiteral("The simulator is gone."); },
                                    testsupport::hangLimitInMilliseconds));
        // Cleared so that the next round waits for a new reason instead of finding the old one.
        session->setEndedReason(std::nullopt);
    }
    // The next kill is made directly, because killService() would wait for another start. With the
    // script still refusing attaches, a further try would end in "The simulator is gone.", so the
    // different text below shows that the client gave up.
    EXPECT_EQ(client.restarts(), 3);
    ::kill(starts().last(), SIGKILL);
    ASSERT_TRUE(QTest::qWaitFor([&] { return session->endedReason() == QStringLiteral("The simulator service stopped."); },
                                testsupport::hangLimitInMilliseconds));
    EXPECT_EQ(client.restarts(), 4);
}

TEST_F(SimulatorServiceClientTest, rotationsTurnInOrderOnlyWhenTheServiceTurnsAndALostServiceEndsTheWait)
{
    SimulatorServiceClient client(services());
    const auto session = attach(client);
    // A QImage's cache key changes with its content, so it can tell later whether the surface was
    // replaced.
    const qint64 attachedSurface = session->surface()->cacheKey();
    for (int turn = 0; turn < 5; ++turn)
        EXPECT_EQ(testsupport::runTask(session->rotate()), std::nullopt);
    QStringList sent;
    // The orientation is the second argument, after the device.
    for (const QString& arguments : calls(QStringLiteral("rotateWithDevice:to:reply:")))
        sent.append(QJsonDocument::fromJson(arguments.toUtf8()).array().at(1).toString());
    // The turns form a cycle of four, starting after portrait. The fifth turn shows that it wraps
    // round to landscapeRight.
    EXPECT_EQ(sent, (QStringList{"landscapeRight", "portraitUpsideDown", "landscapeLeft", "portrait", "landscapeRight"}));

    // The turned screen follows each turn as a new surface of the display's own pixels.
    EXPECT_TRUE(QTest::qWaitFor([&] { return session->rotation() == QStringLiteral("rot90") && session->pointSize() == QSizeF(40, 20); },
                                testsupport::hangLimitInMilliseconds));
    ASSERT_TRUE(session->surface());
    EXPECT_NE(session->surface()->cacheKey(), attachedSurface);
    // Only the point size swaps, from 20 by 40 to 40 by 20. The pixels keep their 40 by 80 layout.
    EXPECT_EQ(session->surface()->size(), QSize(40, 80));
    EXPECT_EQ(session->endedReason(), std::nullopt);

    // A refused turn leaves the next turn the same one.
    script({{"rotate", "error"}, {"error", "Unknown orientation."}});
    EXPECT_EQ(testsupport::runTask(session->rotate()), QStringLiteral("Unknown orientation."));
    script({});
    EXPECT_EQ(testsupport::runTask(session->rotate()), std::nullopt);
    // The session stood at landscapeRight after five turns. The refused turn and this one
    // therefore both ask for portraitUpsideDown, and a session that moved on despite the refusal
    // would ask for landscapeLeft.
    EXPECT_EQ(QJsonDocument::fromJson(calls(QStringLiteral("rotateWithDevice:to:reply:")).last().toUtf8()).array().at(1).toString(),
              QStringLiteral("portraitUpsideDown"));

    // A surface that cannot be read ends the live screen instead of leaving the last frame up.
    script({{"rotate", "unreadable"}});
    // The turn itself is answered without an error. The failure shows only when the new surface
    // arrives, so it is awaited separately.
    EXPECT_EQ(testsupport::runTask(session->rotate()), std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return session->endedReason().has_value(); }, testsupport::hangLimitInMilliseconds));
    EXPECT_EQ(session->endedReason(), SimulatorServiceClient::unreadableScreenText);
    EXPECT_FALSE(session->surface());

    script({{"rotate", "crash"}});
    EXPECT_EQ(testsupport::runTask(session->rotate()), QStringLiteral("The simulator service stopped."));
    // The lost service is started again and the session attached to the new one.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        // Two starts and two attaches are the original service and its one successor. Being live
        // again also shows that the reattach cleared the ended reason left by the unreadable
        // surface.
        return starts().size() == 2 && calls(QStringLiteral("attachWithDevice:deviceSet:developerDirectory:reply:")).size() == 2
               && session->isLive();
    }, testsupport::hangLimitInMilliseconds));

    SimulatorServiceClient missing(services(folder.filePath(QStringLiteral("no-such-service"))));
    // Built directly and never attached through the client, so rotate() has to answer at once
    // instead of waiting for a reply.
    ServiceSimulatorSession lonely(QStringLiteral("UDID-2"), phone, xcode, missing);
    EXPECT_EQ(testsupport::runTask(lonely.rotate()), QStringLiteral("The simulator is not attached."));
}

// The service reads nothing while the app sends: every send returns at once,
// a touch's moves that could not go out give way to its latest one, and the
// rest arrives whole and in order once the service reads again.
TEST_F(SimulatorServiceClientTest, aServiceThatStopsReadingNeverHoldsTheAppAndGetsEveryCallInOrderWithTheLatestMoves)
{
    SimulatorServiceClient client(services());
    const auto session = attachStalled(client);
    // The log already holds the attach and the stalling press. Everything after this position
    // belongs to the flood.
    const qsizetype readBefore = heard().size();
    StallRelease release(folder.filePath(QStringLiteral("service/resume")));

    QStringList sent;
    // Records each message as it is sent, including moves that will later be dropped. The
    // description is made first because the arguments are then moved away.
    const auto send = [&](const QString& selector, duzudevi::Json arguments) {
        sent.append(described(selector, arguments));
        client.send(selector, std::move(arguments));
    };
    const auto touch = [&](qint64 phase, double x) { send(touchSelector, duzudevi::Json::array({"UDID-1", phase, x, 0.5, nullptr})); };
    const auto pinch = [&](qint64 phase, double x) { send(pinchSelector, duzudevi::Json::array({"UDID-1", phase, x, 0.5, 1 - x, 0.5})); };
    // Keys go through the session, not client.send(), so the message it should produce is written
    // down by hand.
    const auto key = [&](bool isDown) {
        sent.append(described(QStringLiteral("keyWithDevice:usage:isDown:"), duzudevi::Json::array({"UDID-1", 4, isDown})));
        session->key(4, isDown);
    };

    touch(0, 0);
    // Each move has its own x, from 1/4000 up to 0.5, so a lost or reordered one can be told from
    // its neighbours.
    for (int move = 1; move <= floodCount; ++move)
        touch(1, move / double(floodCount * 2));
    // Holds 2001 messages: the touch's first one and 2000 moves.
    const QStringList flood = sent;
    key(true);
    // This move replaces the flood's move that is still waiting, although a key was sent between
    // them. In the expected order nothing of the flood is left between the socket's share and the
    // key.
    touch(1, 0.75);
    touch(2, 0.75);
    pinch(0, 0.1);
    for (int move = 1; move <= floodCount / 4; ++move)
        pinch(1, 0.1 + move / double(floodCount * 10));
    pinch(2, 0.2);
    key(false);
    // The rotation is the last message, so its arrival in the log tells that the rest has been
    // read too.
    sent.append(described(QStringLiteral("rotateWithDevice:to:reply:"), duzudevi::Json::array({"UDID-1", "landscapeRight"})));
    auto turning = session->rotate();

    // Checked before resume(). A send that blocked would have been freed only by the watchdog,
    // which leaves its mark here.
    EXPECT_FALSE(release.fired()) << "a send waited for the service to read";
    EXPECT_EQ(heard().size(), readBefore) << "every send returned while the service read nothing";
    release.resume();
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard().size() > readBefore && heard().last() == sent.last(); },
                                testsupport::hangLimitInMilliseconds));
    EXPECT_EQ(testsupport::runTask(std::move(turning)), std::nullopt) << "the waiting call's reply came back";

    // What the socket's buffer took went out as sent; of the moves behind
    // it, each touch's latest; every other message, in order.
    const QStringList read = heard().mid(readBefore);
    // The key press is the first message behind the flood, so its position in the log is the
    // number of flood messages the socket took. If it is missing, indexOf gives -1 and the
    // assertion fails as well.
    const qsizetype buffered = read.indexOf(sent[qsizetype(flood.size())]);
    ASSERT_GT(buffered, 1) << lines(read);
    EXPECT_LT(buffered, flood.size()) << "the socket's buffer never filled";
    EXPECT_EQ(lines(read.mid(0, buffered)), lines(flood.mid(0, buffered)));
    const QStringList afterFlood = sent.mid(flood.size());
    // Index 0 is the key press, 1 and 2 end the touch, and 3 starts the pinch. Its 500 moves fill
    // 4 to 503, of which only 503 (3 + 2000 / 4) survives. Then come the pinch's end at 504, the
    // key release at 505 and the rotation at 506.
    EXPECT_EQ(lines(read.mid(buffered)), lines({afterFlood[0], afterFlood[1], afterFlood[2], afterFlood[3], afterFlood[3 + floodCount / 4],
                                                afterFlood[4 + floodCount / 4], afterFlood[5 + floodCount / 4], afterFlood[6 + floodCount / 4]}));
}

// Past the socket's buffer and the few calls that may wait, the service is
// stuck: it is ended as a lost one, its waiting call answered as the pane
// shows a lost service, and the session attached to a fresh service.
TEST_F(SimulatorServiceClientTest, aCallThatFindsNoRoomEndsTheStuckServiceAsALostOne)
{
    SimulatorServiceClient client(services());
    const auto session = attachStalled(client);
    // Kept now, because starts().last() will name the replacement later.
    const pid_t stuck = starts().last();
    StallRelease release(folder.filePath(QStringLiteral("service/resume")));
    // Leaves a call waiting for its reply, to check that losing the service answers it.
    auto turning = session->rotate();
    int keys = 0;
    // Keys are not merged as moves are, so each needs room of its own. The loop never returns to
    // the event loop, so a rising restart count shows that the loss is handled within a send. The
    // limit of 2000 keeps the test finite if it never is.
    while (client.restarts() == 0 && keys < floodCount) {
        session->key(4, keys % 2 == 0);
        ++keys;
    }
    ASSERT_EQ(client.restarts(), 1) << keys << " keys never found the outbox full";
    EXPECT_FALSE(release.fired()) << "a send waited for the service to read";
    EXPECT_EQ(testsupport::runTask(std::move(turning)), SimulatorServiceClient::stoppedText);
    // Signal 0 sends nothing and only asks whether the process exists. A killed process counts as
    // existing until its parent has collected it, so this also checks that the client does so.
    EXPECT_TRUE(testsupport::waitUntil([&] { return ::kill(stuck, 0) != 0; })) << "the stuck service was ended";
    ASSERT_TRUE(QTest::qWaitFor([&] { return client.restarts() == 0 && starts().size() == 2; }, testsupport::hangLimitInMilliseconds))
        << "the session is attached to a fresh service";
    EXPECT_TRUE(session->isLive());
}

TEST_F(SimulatorServiceClientTest, snapshotsAreUprightInEveryRotation)
{
    const QImage upright = asymmetricScreen();
    for (const char* rotation : {"rot0", "rot90", "rot180", "rot270"}) {
        script({{"rotation", rotation}});
        // A new client for each rotation starts its own service, which attaches with the script
        // just written.
        SimulatorServiceClient client(services());
        const auto session = attach(client);
        // The rotation may arrive after the attach, and a snapshot taken before it would be turned
        // by the wrong angle.
        ASSERT_TRUE(QTest::qWaitFor([&] { return session->rotation() == QString::fromLatin1(rotation); },
                                    testsupport::hangLimitInMilliseconds));
        const std::optional<QImage> snapshot = testsupport::runTask(session->snapshot());
        ASSERT_TRUE(snapshot) << rotation;
        // Both images are brought to one pixel format, so that the comparison is about the pixels
        // alone.
        EXPECT_EQ(snapshot->convertToFormat(QImage::Format_ARGB32_Premultiplied), upright) << rotation;
    }
    // This session was never attached and has no surface, so its snapshot is empty and the shared
    // client is only passed as a reference.
    ServiceSimulatorSession blank(QStringLiteral("UDID-3"), phone, xcode, SimulatorServiceClient::shared());
    EXPECT_EQ(testsupport::runTask(blank.snapshot()), std::nullopt);
}

} // namespace
} // namespace vosk::simulator_service_client_tests
