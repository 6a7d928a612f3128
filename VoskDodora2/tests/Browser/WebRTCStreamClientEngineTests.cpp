// The remote simulator's stream page on the real web engine: real WebRTC
// from a second page that sends a canvas pattern, through our signalling
// fake over TLS on loopback.

#include "Screens/Simulators/WebRTCStreamClient.h"

#include "Screens/Browser/ApplicationWindowStates.h"
#include "Screens/Simulators/StreamHostView.h"

#include "CapturingLogger.h"
#include "RunTask.h"
#include "StreamPatternSender.h"
#include "StreamSignallingFake.h"
#include "StreamTestCertificate.h"
#include "StreamTurnRelay.h"
#include "Support/FakeWindowStates.h"
#include "TestLocations.h"

#include <QJsonObject>
#include <QWebEngineView>
#include <QVBoxLayout>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWidget>

#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::testing::webrtc_stream_client_engine_tests {
namespace {

const QString streamToken = QStringLiteral("token-'\\\n\u2028-secret");

QString bundledPage()
{
    return QStringLiteral(TARNWICK_RESOURCES_FOLDER "/tarnwick/WebRTC/webrtc_stream.html");
}

bool isRed(QRgb pixel)
{
    return qRed(pixel) > 170 && qGreen(pixel) < 90 && qBlue(pixel) < 90;
}

bool isBlue(QRgb pixel)
{
    return qBlue(pixel) > 170 && qRed(pixel) < 90 && qGreen(pixel) < 90;
}

bool isBlack(QRgb pixel)
{
    return qRed(pixel) < 40 && qGreen(pixel) < 40 && qBlue(pixel) < 40;
}

// A client streaming from the fake into one shown host.
struct StreamFixture {
    StreamFixture()
        : signalling(streamToken, relay.iceServers())
        , sender(signalling.senderAddress(), relay.iceServers())
    {
        host.resize(320, 240);
        host.show();
        client.attachHost(&host, hostToken);
    }

    // Starts the stream and waits until video plays.
    bool stream()
    {
        client.startStream(signalling.viewerAddress().toString(), streamToken);
        // A guard against a hang only: a stream that connects plays within a few seconds.
        return testsupport::waitUntil([this] { return client.isStreamActive(); }, std::chrono::seconds(30));
    }

    QImage grabbed()
    {
        const std::optional<QImage> picture = client.captureSnapshot();
        return picture ? *picture : QImage();
    }

    // Posts `body` to the bridge from a script in the page, as the page would.
    void postFromPage(const QString& body, const QString& before = {})
    {
        client.webView()->page()->runJavaScript(
            before + QStringLiteral("; new QWebChannel(qt.webChannelTransport, (channel) => "
                                    "channel.objects.bridge.postMessage(%1));")
                         .arg(body));
    }

    StreamTurnRelay relay;
    StreamSignallingFake signalling;
    StreamPatternSender sender;
    // Before the client, which it outlives, as a pane outlives its stream.
    QWidget host;
    WebRTCStreamClient client{bundledPage(), ApplicationWindowStates::shared()};
    QUuid hostToken = QUuid::createUuid();
};

// A client in a shown host that gives a start 300 ms to get ready.
struct StartGivenLittleTime {
    StartGivenLittleTime()
    {
        host.resize(320, 240);
        host.show();
        client.readyWithin = std::chrono::milliseconds(300);
        client.attachHost(&host, QUuid::createUuid());
    }

    // Before the client, which it outlives.
    QWidget host;
    WebRTCStreamClient client{bundledPage(), ApplicationWindowStates::shared()};
};

} // namespace

TEST(WebRTCStreamClientEngine, ShowsTheSentPatternOnceVideoPlays)
{
    ASSERT_TRUE(StreamTestCertificate::shared().unavailableReason.isEmpty());
    testsupport::ScopedCapturingLogger logger;
    StreamFixture fixture;
    ASSERT_EQ(fixture.relay.unavailableReason(), QString());
    ASSERT_TRUE(fixture.stream());

    EXPECT_EQ(fixture.signalling.tokensSeen(), QStringList{streamToken});
    EXPECT_TRUE(testsupport::waitUntil([&] { return fixture.client.videoSize() == QSizeF(320, 240); }));
    EXPECT_EQ(fixture.client.liveHostToken(), fixture.hostToken);
    // The pattern shows once the first frames are decoded.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        const QImage picture = fixture.grabbed();
        return !picture.isNull() && isRed(picture.pixel(80, 120)) && isBlue(picture.pixel(240, 120));
    })) << "left " << std::hex << fixture.grabbed().pixel(80, 120) << " right " << fixture.grabbed().pixel(240, 120);

    // Status lines reach the breadcrumbs; the token reaches no log at all.
    bool sawStreamingCrumb = false;
    for (const testsupport::CapturedBreadcrumb& crumb : logger->breadcrumbs()) {
        EXPECT_EQ(crumb.category, u"webrtc");
        EXPECT_EQ(crumb.level, duzudevi::VidivLogLevel::info);
        EXPECT_FALSE(crumb.fields.has_value());
        EXPECT_FALSE(crumb.message.contains(QStringLiteral("secret")));
        sawStreamingCrumb = sawStreamingCrumb || crumb.message == u"Streaming";
    }
    EXPECT_TRUE(sawStreamingCrumb);
    for (const testsupport::CapturedEvent& event : logger->events())
        EXPECT_FALSE(event.message.contains(QStringLiteral("secret")) || event.fields.values().contains(streamToken));
    // The token never reaches an address of the page.
    EXPECT_FALSE(fixture.client.webView()->url().toString().contains(QStringLiteral("secret")));
}

TEST(WebRTCStreamClientEngine, FitsOrFillsTheViewAsTheFillModeSays)
{
    StreamFixture fixture;
    fixture.host.resize(480, 240);
    ASSERT_TRUE(fixture.stream());
    ASSERT_TRUE(testsupport::waitUntil([&] { return isRed(fixture.grabbed().pixel(120, 120)); }));

    // Contain: the 4:3 picture stands between black bars.
    EXPECT_TRUE(testsupport::waitUntil([&] {
        const QImage picture = fixture.grabbed();
        return isBlack(picture.pixel(20, 120)) && isBlack(picture.pixel(460, 120));
    }));
    // Cover: the picture reaches both edges.
    fixture.client.setVideoFillMode(QStringLiteral("cover"));
    EXPECT_TRUE(testsupport::waitUntil([&] {
        const QImage picture = fixture.grabbed();
        return isRed(picture.pixel(20, 120)) && isBlue(picture.pixel(460, 120));
    }));
    // Any other text fits again.
    fixture.client.setVideoFillMode(QStringLiteral("Cover"));
    EXPECT_TRUE(testsupport::waitUntil([&] { return isBlack(fixture.grabbed().pixel(20, 120)); }));
}

TEST(WebRTCStreamClientEngine, StopDropsTheViewAndEndsTheStream)
{
    StreamFixture fixture;
    ASSERT_TRUE(fixture.stream());
    ASSERT_TRUE(testsupport::waitUntil([&] { return fixture.client.videoSize() == QSizeF(320, 240); }));

    fixture.client.stopStream();

    EXPECT_FALSE(fixture.client.isStreamActive());
    EXPECT_EQ(fixture.client.videoSize(), QSizeF(320, 240));
    EXPECT_EQ(fixture.client.webView(), nullptr);
    EXPECT_EQ(fixture.client.liveHostToken(), std::nullopt);
    EXPECT_EQ(fixture.client.captureSnapshot(), std::nullopt);
    EXPECT_TRUE(testsupport::waitUntil([&] { return !fixture.signalling.hasViewer(); }));

    // A new stream makes a new view in the same host.
    ASSERT_TRUE(fixture.stream());
    EXPECT_EQ(fixture.client.liveHostToken(), fixture.hostToken);
}

TEST(WebRTCStreamClientEngine, RemoteCommandsGiveTheirExitCodesAndFailWhenTheStreamEnds)
{
    StreamFixture fixture;
    fixture.signalling.commandAnswer = [](const QStringList& arguments) -> std::optional<QJsonObject> {
        if (arguments.value(0) == u"echo")
            return QJsonObject{{"type", "commandResult"}, {"exitCode", 0}, {"stdout", arguments.value(1) + "\n"}, {"stderr", ""}};
        if (arguments.value(0) == u"false")
            return QJsonObject{{"type", "commandResult"}, {"exitCode", 3}, {"stdout", ""}, {"stderr", " boom\n"}};
        if (arguments.value(0) == u"refuse")
            return QJsonObject{{"type", "commandError"}, {"message", "No such program"}};
        return std::nullopt;
    };
    ASSERT_TRUE(fixture.stream());

    const QString quoted = QStringLiteral("it's a \"line\"\n\u2028");
    const RemoteCommandResult echoed = testsupport::runTask(
        fixture.client.runRemoteCommand({QStringLiteral("echo"), quoted}, std::chrono::seconds(30)));
    EXPECT_EQ(echoed, (RemoteCommandResult{0, quoted + "\n", QString()}));
    EXPECT_EQ(fixture.signalling.commands().value(0), (QStringList{QStringLiteral("echo"), quoted}));

    const RemoteCommandResult failed = testsupport::runTask(
        fixture.client.runRemoteCommand({QStringLiteral("false")}, std::chrono::seconds(30)));
    EXPECT_EQ(failed.exitCode, 3);
    EXPECT_EQ(RemoteCommandError::commandFailed(failed.exitCode, failed.standardError).message(), u"boom");

    try {
        testsupport::runTask(fixture.client.runRemoteCommand({QStringLiteral("refuse")}, std::chrono::seconds(30)));
        ADD_FAILURE() << "a refused command gave a result";
    } catch (const RemoteCommandError& error) {
        EXPECT_EQ(error.kind(), RemoteCommandError::Kind::reported);
        EXPECT_EQ(error.message(), u"No such program");
    }

    try {
        testsupport::runTask(fixture.client.runRemoteCommand({QStringLiteral("hang")}, std::chrono::milliseconds(50)));
        ADD_FAILURE() << "an unanswered command gave a result";
    } catch (const RemoteCommandError& error) {
        EXPECT_EQ(error.message(), u"Remote command timed out");
    }

    // Two commands wait when the instance drops the connection: both fail.
    auto first = fixture.client.runRemoteCommand({QStringLiteral("hang")}, std::chrono::seconds(60));
    auto second = fixture.client.runRemoteCommand({QStringLiteral("hang")}, std::chrono::seconds(60));
    ASSERT_TRUE(testsupport::waitUntil([&] { return fixture.signalling.commands().size() == 6; }));
    fixture.signalling.dropViewer();
    for (auto* waiting : {&first, &second}) {
        try {
            testsupport::runTask(std::move(*waiting));
            ADD_FAILURE() << "a command gave a result after the connection dropped";
        } catch (const RemoteCommandError& error) {
            EXPECT_EQ(error.message(), u"Remote connection is not active");
        }
    }
    EXPECT_FALSE(fixture.client.isStreamActive());
    EXPECT_EQ(fixture.client.pendingRemoteCommandCount(), 0);
}

TEST(WebRTCStreamClientEngine, StopFailsWaitingCommandsAndACommandWithoutAStreamFailsAtOnce)
{
    StreamFixture fixture;
    ASSERT_TRUE(fixture.stream());
    auto waiting = fixture.client.runRemoteCommand({QStringLiteral("hang")}, std::chrono::seconds(60));
    fixture.client.stopStream();
    EXPECT_THROW(testsupport::runTask(std::move(waiting)), RemoteCommandError);
    EXPECT_EQ(fixture.client.pendingRemoteCommandCount(), 0);
    EXPECT_THROW(testsupport::runTask(fixture.client.runRemoteCommand({QStringLiteral("echo")}, std::chrono::seconds(1))),
                 RemoteCommandError);
}

TEST(WebRTCStreamClientEngine, IgnoresMessagesFromAnotherAddressAndBadMessages)
{
    StreamFixture fixture;
    ASSERT_TRUE(fixture.stream());
    auto waiting = fixture.client.runRemoteCommand({QStringLiteral("hang")}, std::chrono::seconds(60));

    // Bad bodies and results for ids nobody waits for change nothing.
    for (const char* body : {"'just text'", "{type: 5}", "{type: 'videoSize', width: '390', height: 844}",
                             "{type: 'videoSize', width: 390}", "{type: 'remoteCommandResult', exitCode: 0}",
                             "{type: 'remoteCommandResult', id: 'nobody', exitCode: 0}",
                             "{type: 'remoteCommandError', id: 7}", "{type: 'unknown', message: 'x'}"})
        fixture.postFromPage(QString::fromUtf8(body));
    // A status from the page's own address is taken, in order after the others.
    fixture.postFromPage(QStringLiteral("{type: 'status', message: 'from the page'}"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return fixture.client.status() == u"from the page"; }));
    EXPECT_EQ(fixture.client.videoSize(), QSizeF(320, 240));
    EXPECT_TRUE(fixture.client.isStreamActive());
    EXPECT_EQ(fixture.client.pendingRemoteCommandCount(), 1);

    // Once the page's address is another, nothing it posts is taken.
    fixture.postFromPage(QStringLiteral("{type: 'error', message: 'from elsewhere'}"),
                         QStringLiteral("history.pushState({}, '', '?elsewhere')"));
    fixture.postFromPage(QStringLiteral("{type: 'status', message: 'after'}"));
    EXPECT_FALSE(testsupport::waitUntil([&] { return fixture.client.status() != u"from the page"; },
                                        std::chrono::milliseconds(1500)));
    EXPECT_TRUE(fixture.client.isStreamActive());
    fixture.client.stopStream();
    EXPECT_THROW(testsupport::runTask(std::move(waiting)), RemoteCommandError);
}

// An instance that names no relay, or stays silent once it took the token,
// ends the stream with a line the person reads, not a wait without end.
TEST(WebRTCStreamClientEngine, AServerThatNamesNoRelayEndsTheStartWithALine)
{
    const QString noRelay = QStringLiteral("The simulator's stream did not start: its server named no relay");
    for (const bool saysReady : {true, false}) {
        SCOPED_TRACE(saysReady ? "ready without relays" : "never ready");
        StreamSignallingFake signalling(streamToken, QJsonArray{QJsonObject{{"urls", "stun:127.0.0.1:9"}}});
        signalling.saysReady = saysReady;
        StartGivenLittleTime started;
        WebRTCStreamClient& client = started.client;
        client.startStream(signalling.viewerAddress().toString(), streamToken);
        EXPECT_TRUE(testsupport::waitUntil([&] { return client.status() == noRelay; })) << qPrintable(client.status());
        EXPECT_EQ(signalling.tokensSeen(), QStringList{streamToken});
        EXPECT_FALSE(client.isStreamActive());
    }
}

// A server that takes the connection and never answers it ends the start
// with a line too: the connect has its own deadline.
TEST(WebRTCStreamClientEngine, AServerThatNeverAnswersTheConnectEndsTheStartWithALine)
{
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    QList<QTcpSocket*> held;
    QObject::connect(&silent, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* connection = silent.nextPendingConnection())
            held.append(connection);
    });
    StartGivenLittleTime started;
    WebRTCStreamClient& client = started.client;
    client.startStream(QStringLiteral("https://127.0.0.1:%1/stream").arg(silent.serverPort()), streamToken);
    EXPECT_TRUE(testsupport::waitUntil([&] {
        return client.status() == QStringLiteral("The simulator's stream did not start: its server did not answer");
    })) << qPrintable(client.status());
    EXPECT_FALSE(held.isEmpty()) << "the page never connected";
    EXPECT_FALSE(client.isStreamActive());
}

TEST(WebRTCStreamClientEngine, RefusesAnAddressThatIsNotEncrypted)
{
    StreamSignallingFake signalling(streamToken);
    WebRTCStreamClient client(bundledPage(), ApplicationWindowStates::shared());
    client.startStream(QStringLiteral("ws://127.0.0.1:9/stream"), streamToken);
    EXPECT_EQ(client.status(), WebRTCStreamClient::insecureAddressRefusal);
    EXPECT_EQ(client.webView(), nullptr);
    EXPECT_FALSE(client.isStreamActive());
}

TEST(WebRTCStreamClientEngine, TheViewMovesToTheNewestHostAndLeavesAPictureBehind)
{
    StreamFixture fixture;
    ASSERT_TRUE(fixture.stream());
    ASSERT_TRUE(testsupport::waitUntil([&] { return isRed(fixture.grabbed().pixel(80, 120)); }));

    QWidget second;
    second.resize(320, 240);
    second.show();
    const QUuid secondToken = QUuid::createUuid();
    fixture.client.attachHost(&second, secondToken);
    EXPECT_EQ(fixture.client.liveHostToken(), secondToken);
    EXPECT_EQ(fixture.client.webView()->parentWidget(), &second);
    ASSERT_TRUE(fixture.client.handOffPicture().has_value());
    EXPECT_TRUE(isRed(fixture.client.handOffPicture()->pixel(80, 120)));

    fixture.client.activateHost(fixture.hostToken);
    EXPECT_EQ(fixture.client.liveHostToken(), fixture.hostToken);
    fixture.client.detachHost(&fixture.host);
    EXPECT_EQ(fixture.client.liveHostToken(), secondToken);
    fixture.client.detachHost(&second);
    EXPECT_EQ(fixture.client.liveHostToken(), std::nullopt);
    EXPECT_EQ(fixture.client.webView()->parentWidget(), nullptr);
    EXPECT_TRUE(fixture.client.handOffPicture().has_value());
}

TEST(WebRTCStreamClientEngine, TheNewestHostInTheForegroundHoldsTheView)
{
    FakeWindowStates windows;
    WebRTCStreamClient client(bundledPage(), windows);
    QWidget older;
    QWidget newer;
    newer.resize(0, 0);
    const QUuid olderToken = QUuid::createUuid();
    const QUuid newerToken = QUuid::createUuid();
    windows.set(&older, HostWindowState::background);
    windows.set(&newer, HostWindowState::background);
    client.attachHost(&older, olderToken);
    client.attachHost(&newer, newerToken);
    // No view before a stream, so no host holds one.
    EXPECT_EQ(client.liveHostToken(), std::nullopt);

    // Nothing listens there: the view is made all the same.
    client.startStream(QStringLiteral("https://127.0.0.1:9/stream"), streamToken);
    ASSERT_NE(client.webView(), nullptr);
    // Every window in the background: the newest host.
    EXPECT_EQ(client.liveHostToken(), newerToken);
    EXPECT_EQ(client.webView()->parentWidget(), &newer);

    // An older host in the foreground wins over a newer one in the background;
    // the view had no size, so the picture it leaves is none.
    windows.set(&older, HostWindowState::foregroundInactive);
    client.attachHost(&newer, newerToken);
    EXPECT_EQ(client.liveHostToken(), olderToken);
    EXPECT_EQ(client.handOffPicture(), std::nullopt);

    // The same view attached again is one host; a token used again names the new view.
    client.attachHost(&older, olderToken);
    QWidget replacement;
    windows.set(&replacement, HostWindowState::unattached);
    client.attachHost(&replacement, olderToken);
    EXPECT_EQ(client.liveHostToken(), olderToken);
    EXPECT_EQ(client.webView()->parentWidget(), &replacement);
    client.detachHost(&replacement);
    EXPECT_EQ(client.liveHostToken(), newerToken);
    client.detachHost(&newer);
    EXPECT_EQ(client.liveHostToken(), std::nullopt);
    EXPECT_EQ(client.webView()->parentWidget(), nullptr);
    client.stopStream();
}

// A window whose one host view fills it.
struct HostWindow {
    HostWindow()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        host = new StreamHostView(&window);
        layout->addWidget(host);
        window.resize(320, 240);
        window.show();
    }

    QWidget window;
    StreamHostView* host;
};

TEST(WebRTCStreamClientEngine, HostViewsTakeTheViewWhenTheirWindowComesToTheFront)
{
    const StreamTurnRelay relay;
    StreamSignallingFake signalling(streamToken, relay.iceServers());
    StreamPatternSender sender(signalling.senderAddress(), relay.iceServers());
    HostWindow first;
    HostWindow second;
    WebRTCStreamClient client(bundledPage(), ApplicationWindowStates::shared());
    first.host->setClient(&client);
    second.host->setClient(&client);
    client.startStream(signalling.viewerAddress().toString(), streamToken);
    ASSERT_TRUE(testsupport::waitUntil([&] { return client.isStreamActive(); }));
    EXPECT_EQ(client.liveHostToken(), second.host->token());
    EXPECT_EQ(client.webView()->parentWidget(), second.host);
    // The view follows its host's size.
    second.window.resize(400, 300);
    EXPECT_TRUE(testsupport::waitUntil([&] { return client.webView()->size() == QSize(400, 300); }));
    ASSERT_TRUE(testsupport::waitUntil([&] {
        const std::optional<QImage> picture = client.captureSnapshot();
        return picture && isRed(picture->pixel(100, 150));
    }));

    first.window.activateWindow();
    ASSERT_TRUE(testsupport::waitUntil([&] { return client.liveHostToken() == first.host->token(); }));
    EXPECT_EQ(client.webView()->parentWidget(), first.host);
    // The host it left shows the picture it had.
    ASSERT_TRUE(client.handOffPicture().has_value());
    const QImage left = second.host->grab().toImage();
    EXPECT_TRUE(isRed(left.pixel(100, 150)));
    EXPECT_TRUE(isBlue(left.pixel(300, 150)));

    // A host view that goes hands the view back to the other one.
    delete first.host;
    EXPECT_EQ(client.liveHostToken(), second.host->token());
    client.stopStream();
}

} // namespace vosk::testing::webrtc_stream_client_engine_tests
