#include "Screens/Simulators/WebRTCStreamClientFactory.h"

#include "Core/Simulators/UnavailableStreamClient.h"
#include "Support/RecordingStreamClient.h"

#include <QCoroTask>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::webrtc_stream_client_factory_tests {
namespace {

using namespace std::chrono_literals;

// Records whether a remote command on the client fails as disconnected
// (at once, with no stream to wait for).
QCoro::Task<> runDisconnectedCommand(SimulatorStreamClient* client, bool* failedAsDisconnected)
{
    QCoro::Task<RemoteCommandResult> command = client->runRemoteCommand(QStringList{QStringLiteral("true")}, 1s);
    try {
        RemoteCommandResult result = co_await std::move(command);
        Q_UNUSED(result);
    } catch (const RemoteCommandError& error) {
        *failedAsDisconnected = error.kind() == RemoteCommandError::Kind::disconnected;
    }
}

// The factory over the test's own engine client: a recording one, counted
// as it is made (none when `engineLoads` is false, as when the module fails).
class WebRTCStreamClientFactoryTest : public ::testing::Test {
protected:
    WebRTCStreamClientFactoryTest()
        : m_installedClients(*WebRTCStreamClientFactory::clients().maker())
        , m_installedHosts(*WebRTCStreamClientFactory::hosts().maker())
    {
        WebRTCStreamClientFactory::clients().install([this]() -> std::unique_ptr<SimulatorStreamClient> {
            ++enginesMade;
            if (!engineLoads)
                return nullptr;
            auto client = std::make_unique<testing::RecordingStreamClient>(record);
            engineClient = client.get();
            return client;
        });
    }
    ~WebRTCStreamClientFactoryTest() override
    {
        WebRTCStreamClientFactory::clients().install(m_installedClients);
        WebRTCStreamClientFactory::hosts().install(m_installedHosts);
    }

    WebRTCStreamClientFactory factory;
    std::shared_ptr<testing::RecordingStreamClient::Record> record = std::make_shared<testing::RecordingStreamClient::Record>();
    testing::RecordingStreamClient* engineClient = nullptr;
    bool engineLoads = true;
    int enginesMade = 0;

private:
    WebRTCStreamClientFactory::ClientMaker m_installedClients;
    WebRTCStreamClientFactory::HostMaker m_installedHosts;
};

TEST_F(WebRTCStreamClientFactoryTest, AClientMakesNoEngineClientUntilAStreamIsAskedFor)
{
    const std::unique_ptr<SimulatorStreamClient> client = factory.makeClient();
    EXPECT_FALSE(client->isStreamActive());
    EXPECT_TRUE(client->videoSize().isEmpty());
    EXPECT_TRUE(client->status().isEmpty());
    EXPECT_EQ(client->captureSnapshot(), std::nullopt);
    client->setVideoFillMode(QStringLiteral("cover"));
    client->stopStream();
    bool failedAsDisconnected = false;
    runDisconnectedCommand(client.get(), &failedAsDisconnected);
    EXPECT_TRUE(failedAsDisconnected);
    EXPECT_EQ(enginesMade, 0);
    EXPECT_EQ(record->stops, 0);

    client->startStream(QStringLiteral("wss://stream.example/1"), QStringLiteral("token"));
    client->startStream(QStringLiteral("wss://stream.example/2"), QStringLiteral("token"));
    EXPECT_EQ(enginesMade, 1);
    const std::vector<std::pair<QString, QString>> starts{{QStringLiteral("wss://stream.example/1"), QStringLiteral("token")},
                                                          {QStringLiteral("wss://stream.example/2"), QStringLiteral("token")}};
    EXPECT_EQ(record->starts, starts);
    // The fill mode set before the engine client was made reaches it.
    EXPECT_EQ(record->fillModes, std::vector<QString>{QStringLiteral("cover")});
}

TEST_F(WebRTCStreamClientFactoryTest, OnceMadeTheClientAnswersAndSignalsAsItsEngineClient)
{
    const std::unique_ptr<SimulatorStreamClient> client = factory.makeClient();
    // A start asks first why no stream could be shown, which makes the engine client.
    EXPECT_EQ(client->unavailableReason(), std::nullopt);
    ASSERT_EQ(enginesMade, 1);
    int activeChanges = 0;
    QObject::connect(client.get(), &SimulatorStreamClient::streamActiveChanged, [&] { ++activeChanges; });
    engineClient->setActive(true);
    EXPECT_EQ(activeChanges, 1);
    EXPECT_TRUE(client->isStreamActive());
    engineClient->picture = QImage(4, 4, QImage::Format_RGB32);
    EXPECT_TRUE(client->captureSnapshot().has_value());
    client->stopStream();
    EXPECT_EQ(record->stops, 1);
    EXPECT_FALSE(client->isStreamActive());

    // The stream's view is made for the engine client, not for the one the manager holds.
    const SimulatorStreamClient* hostedClient = nullptr;
    WebRTCStreamClientFactory::hosts().install([&](SimulatorStreamClient& hosted, QWidget* parent) -> QWidget* {
        hostedClient = &hosted;
        return new QWidget(parent);
    });
    QWidget parent;
    EXPECT_NE(WebRTCStreamClientFactory::makeHost(*client, &parent), nullptr);
    EXPECT_EQ(hostedClient, engineClient);
    EXPECT_EQ(enginesMade, 1);
}

TEST_F(WebRTCStreamClientFactoryTest, AClientWhoseEngineDidNotLoadSaysNoStreamCanBeShownHere)
{
    engineLoads = false;
    const std::unique_ptr<SimulatorStreamClient> client = factory.makeClient();
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->unavailableReason(), UnavailableStreamClient::reason);
    client->startStream(QStringLiteral("wss://stream.example/1"), QStringLiteral("token"));
    EXPECT_EQ(client->status(), UnavailableStreamClient::reason);
    EXPECT_EQ(enginesMade, 1);
}

} // namespace
} // namespace vosk::webrtc_stream_client_factory_tests
