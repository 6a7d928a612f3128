#include "Core/LocalSimulators/SimulatorServiceClient.h"

#include "Core/LocalSimulators/AttachFailure.h"
#include "Core/LocalSimulators/ServiceSimulatorSession.h"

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

#include <csignal>

namespace vosk::simulator_service_client_tests {
namespace {

const SimulatorPick phone{QStringLiteral("phone-type"), QStringLiteral("runtime-26"), QStringLiteral("iPhone 17 Pro"),
                          SimulatorFamily::iPhone};
const XcodeInstall xcode{QStringLiteral("/X/Xcode.app/Contents/Developer"), QStringLiteral("26.0")};

// No two corners alike, and no mirror of it looks the same.
QImage asymmetricScreen()
{
    QImage image(40, 80, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::blue);
    QPainter painter(&image);
    painter.fillRect(0, 0, 20, 10, Qt::red);
    painter.fillRect(30, 70, 10, 10, Qt::green);
    painter.fillRect(0, 40, 5, 5, Qt::yellow);
    return image;
}

class SimulatorServiceClientTest : public ::testing::Test {
protected:
    SimulatorServiceClientTest()
        : serviceFolder("TARNWICK_FAKE_SERVICE_FOLDER", folder.makeFolder(QStringLiteral("service")).toUtf8())
        , dataHome("XDG_DATA_HOME", folder.filePath(QStringLiteral("data")).toUtf8())
    {
        timeouts.start();
        asymmetricScreen().save(folder.filePath(QStringLiteral("service/screen.png")));
    }

    SimulatorServiceClient::Services services(const QString& program = QStringLiteral(TARNWICK_FAKE_SIMULATOR_SERVICE))
    {
        // The attach's time limit passes when the test says so.
        auto timeout = std::make_shared<QFuture<void>>(timeouts.future());
        return {program, [timeout](std::chrono::milliseconds) -> QCoro::Task<> {
                    const QFuture<void> passed = *timeout;
                    co_await passed;
                }};
    }

    void script(const QJsonObject& behaviour)
    {
        folder.writeFile(QStringLiteral("service/script.json"), QJsonDocument(behaviour).toJson());
    }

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
        const qsizetype before = starts().size();
        ASSERT_GT(before, 0);
        ::kill(starts().last(), SIGKILL);
        ASSERT_TRUE(QTest::qWaitFor([&] { return starts().size() > before; }, testsupport::hangLimitInMilliseconds));
    }

    std::shared_ptr<ServiceSimulatorSession> attach(SimulatorServiceClient& client, const QString& device = QStringLiteral("UDID-1"))
    {
        return testsupport::runTask(client.session(device, phone, xcode));
    }

    QString attachFailure(SimulatorServiceClient& client)
    {
        try {
            attach(client);
        } catch (const AttachFailure& failure) {
            return failure.message();
        }
        return QStringLiteral("attached");
    }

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
    ASSERT_TRUE(QTest::qWaitFor([&] { return session->pointSize() == QSizeF(20, 40); }, testsupport::hangLimitInMilliseconds));
    const QStringList attaches = calls(QStringLiteral("attachWithDevice:deviceSet:developerDirectory:reply:"));
    ASSERT_EQ(attaches.size(), 1);
    EXPECT_TRUE(attaches[0].startsWith(QStringLiteral("[\"UDID-1\",\"") + folder.filePath(QStringLiteral("data/Tarnwick/Simulators"))));
    EXPECT_EQ(attach(client), session);
    EXPECT_EQ(calls(QStringLiteral("attachWithDevice:deviceSet:developerDirectory:reply:")).size(), 1) << "no second message";

    session->key(4, true);
    session->press(QStringLiteral("lock"));
    session->shake();
    client.detach(QStringLiteral("UDID-1"));
    client.detach(QStringLiteral("UDID-1"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls(QStringLiteral("detachWithDevice:")).size() == 1; }, testsupport::hangLimitInMilliseconds));
    EXPECT_EQ(calls(QStringLiteral("keyWithDevice:usage:isDown:")), (QStringList{"[\"UDID-1\",4,true]"}));
    EXPECT_EQ(calls(QStringLiteral("pressWithDevice:button:")), (QStringList{"[\"UDID-1\",\"lock\"]"}));
    EXPECT_EQ(calls(QStringLiteral("shakeWithDevice:")), (QStringList{"[\"UDID-1\"]"}));
    QTest::qWait(50);
    EXPECT_EQ(calls(QStringLiteral("detachWithDevice:")).size(), 1) << "a device without a session sends nothing";
}

TEST_F(SimulatorServiceClientTest, theAttachGuardEndsWithTheFirstOfReplyTransportErrorAndTimeLimit)
{
    SimulatorServiceClient client(services());
    script({{"attach", "error"}, {"error", "No simulator UDID-1 in the device set."}});
    EXPECT_EQ(attachFailure(client), "No simulator UDID-1 in the device set.");
    script({{"attach", "empty"}});
    EXPECT_EQ(attachFailure(client), "The simulator's screen could not be read.");
    script({{"attach", "unsealed"}});
    EXPECT_EQ(attachFailure(client), "The simulator's screen could not be read.") << "a surface that could change size is refused";
    script({{"attach", "crash"}});
    EXPECT_EQ(attachFailure(client), "The simulator service stopped.");
    ASSERT_TRUE(client.existingSession(QStringLiteral("UDID-1"))) << "a failed attach keeps its session";

    script({{"attach", "silent"}});
    auto waiting = client.session(QStringLiteral("UDID-1"), phone, xcode);
    QTest::qWait(100);
    timeouts.finish();
    try {
        testsupport::runTask(std::move(waiting));
        FAIL() << "the attach should have timed out";
    } catch (const AttachFailure& failure) {
        EXPECT_EQ(failure.message(), "The simulator's screen did not arrive in time.");
    }

    SimulatorServiceClient missing(services(folder.filePath(QStringLiteral("no-such-service"))));
    EXPECT_EQ(attachFailure(missing), "The simulator service did not start.");
}

TEST_F(SimulatorServiceClientTest, aKilledServiceIsReattachedThreeTimesAndTheFourthLossEndsTheSession)
{
    SimulatorServiceClient client(services());
    const auto session = attach(client);
    for (int crash = 0; crash < 3; ++crash) {
        killService();
        ASSERT_TRUE(QTest::qWaitFor([&] { return client.restarts() == 0 && session->isLive(); }, testsupport::hangLimitInMilliseconds));
    }
    EXPECT_EQ(calls(QStringLiteral("attachWithDevice:deviceSet:developerDirectory:reply:")).size(), 4);

    script({{"attach", "error"}, {"error", "The simulator is gone."}});
    for (int crash = 0; crash < 3; ++crash) {
        killService();
        ASSERT_TRUE(QTest::qWaitFor([&] { return session->endedReason() == QStringLiteral("The simulator is gone."); },
                                    testsupport::hangLimitInMilliseconds));
        session->setEndedReason(std::nullopt);
    }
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
    const qint64 attachedSurface = session->surface()->cacheKey();
    for (int turn = 0; turn < 5; ++turn)
        EXPECT_EQ(testsupport::runTask(session->rotate()), std::nullopt);
    QStringList sent;
    for (const QString& arguments : calls(QStringLiteral("rotateWithDevice:to:reply:")))
        sent.append(QJsonDocument::fromJson(arguments.toUtf8()).array().at(1).toString());
    EXPECT_EQ(sent, (QStringList{"landscapeRight", "portraitUpsideDown", "landscapeLeft", "portrait", "landscapeRight"}));

    // The turned screen follows each turn as a new surface of the display's own pixels.
    EXPECT_TRUE(QTest::qWaitFor([&] { return session->rotation() == QStringLiteral("rot90") && session->pointSize() == QSizeF(40, 20); },
                                testsupport::hangLimitInMilliseconds));
    ASSERT_TRUE(session->surface());
    EXPECT_NE(session->surface()->cacheKey(), attachedSurface);
    EXPECT_EQ(session->surface()->size(), QSize(40, 80));
    EXPECT_EQ(session->endedReason(), std::nullopt);

    // A refused turn leaves the next turn the same one.
    script({{"rotate", "error"}, {"error", "Unknown orientation."}});
    EXPECT_EQ(testsupport::runTask(session->rotate()), QStringLiteral("Unknown orientation."));
    script({});
    EXPECT_EQ(testsupport::runTask(session->rotate()), std::nullopt);
    EXPECT_EQ(QJsonDocument::fromJson(calls(QStringLiteral("rotateWithDevice:to:reply:")).last().toUtf8()).array().at(1).toString(),
              QStringLiteral("portraitUpsideDown"));

    // A surface that cannot be read ends the live screen instead of leaving the last frame up.
    script({{"rotate", "unreadable"}});
    EXPECT_EQ(testsupport::runTask(session->rotate()), std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return session->endedReason().has_value(); }, testsupport::hangLimitInMilliseconds));
    EXPECT_EQ(session->endedReason(), SimulatorServiceClient::unreadableScreenText);
    EXPECT_FALSE(session->surface());

    script({{"rotate", "crash"}});
    EXPECT_EQ(testsupport::runTask(session->rotate()), QStringLiteral("The simulator service stopped."));

    SimulatorServiceClient missing(services(folder.filePath(QStringLiteral("no-such-service"))));
    ServiceSimulatorSession lonely(QStringLiteral("UDID-2"), phone, xcode, missing);
    EXPECT_EQ(testsupport::runTask(lonely.rotate()), QStringLiteral("The simulator is not attached."));
}

TEST_F(SimulatorServiceClientTest, snapshotsAreUprightInEveryRotation)
{
    const QImage upright = asymmetricScreen();
    for (const char* rotation : {"rot0", "rot90", "rot180", "rot270"}) {
        script({{"rotation", rotation}});
        SimulatorServiceClient client(services());
        const auto session = attach(client);
        ASSERT_TRUE(QTest::qWaitFor([&] { return session->rotation() == QString::fromLatin1(rotation); },
                                    testsupport::hangLimitInMilliseconds));
        const std::optional<QImage> snapshot = testsupport::runTask(session->snapshot());
        ASSERT_TRUE(snapshot) << rotation;
        EXPECT_EQ(snapshot->convertToFormat(QImage::Format_ARGB32_Premultiplied), upright) << rotation;
    }
    ServiceSimulatorSession blank(QStringLiteral("UDID-3"), phone, xcode, SimulatorServiceClient::shared());
    EXPECT_EQ(testsupport::runTask(blank.snapshot()), std::nullopt);
}

} // namespace
} // namespace vosk::simulator_service_client_tests
