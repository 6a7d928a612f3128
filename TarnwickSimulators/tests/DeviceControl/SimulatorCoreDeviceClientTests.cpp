#include "RIDuzudidodUravavi/DeviceControl/CoreDeviceReply.h"
#include "RIDuzudidodUravavi/DeviceControl/DeviceControlIdentifiers.h"
#include "RIDuzudidodUravavi/DeviceControl/SimDeviceNamespace.h"
#include "RIDuzudidodUravavi/DeviceControl/SimulatorCoreDeviceClient.h"
#include "RIDuzudidodUravavi/XPC/XPCSymbolTable.h"

#include "StandInGuests/BootstrapFolderDevice.h"

#include "RunTask.h"
#include "Support/StandInGuestsProcess.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <atomic>
#include <set>

using namespace riduzudidoduravavi;

namespace {

constexpr const char* motionService = DeviceControlIdentifiers::monitorMotionFeature;
constexpr const char* deviceID = "0E3A1A4C-8D6B-4F53-9E5D-2C1B7A9F0D11";

// One simulator's client over a stand-in device's guests.
struct ClientFixture {
    // The defaults give a client that can connect; a test passes a short timeout to keep deadline
    // cases quick, or another state to have the connection refused.
    explicit ClientFixture(double timeout = SimulatorCoreDeviceClient::sessionTimeout, QString state = QStringLiteral("Booted"))
        : guests({QString::fromLatin1(motionService)})
    {
        auto device = std::make_shared<standinguests::BootstrapFolderDevice>(guests.paths().bootstrapFolder, [state] { return state; });
        // The reader captures these shared pointers by value instead of the fixture, so it stays
        // valid wherever it is kept, and a flag a test flips after construction is seen at the
        // next read.
        auto reads = versionReads;
        auto failing = versionFails;
        client = SimulatorCoreDeviceClient::create(
            QString::fromLatin1(deviceID), SimulatorXPCConnector(std::make_shared<SimDeviceNamespace>(device, nullptr)),
            [reads, failing] {
                // Counted before the failure check, so a read that fails is counted as well: one
                // failed read and one good one make 2.
                ++*reads;
                if (*failing)
                    throw SimulatorCoreDeviceError::unsupported(QStringLiteral("CoreDevice version metadata"));
                return CoreDeviceVersion::parse(QStringLiteral("17.1"));
            },
            timeout);
    }

    // Goes through the journal in order, skips entries that carry no message and unwraps the outer
    // dictionary. The values inside keep their type tags, which is why tests go on to ask for
    // "string" or "int64".
    std::vector<nlohmann::ordered_json> requests() const
    {
        std::vector<nlohmann::ordered_json> messages;
        for (const nlohmann::ordered_json& entry : guests.journal()) {
            if (entry.contains("message"))
                messages.push_back(entry.at("message").at("dictionary"));
        }
        return messages;
    }

    // Bypasses motionCapabilities, which keeps its first success. Here a new message and a new
    // session are made per call, so a request goes out even after an earlier exchange has
    // succeeded or lost its channel.
    QCoro::Task<MotionCapabilities> exchangeOnce() const
    {
        const XPCObject request = client->message(QString::fromLatin1(DeviceControlIdentifiers::queryMotionCapabilitiesAction), CoreDeviceEmptyInput());
        const auto session = client->session<CoreDeviceReply::Envelope<MotionCapabilities>>(QString::fromLatin1(motionService));
        const CoreDeviceReply::Envelope<MotionCapabilities> reply = co_await session.exchange(request, duzudevi::CancellationToken());
        co_return reply.output;
    }

    // Declared ahead of the client, so the guests are up before the constructor's body asks for
    // their paths, and are destroyed after the client's pointer is released.
    xpctests::StandInGuestsProcess guests;
    std::shared_ptr<std::atomic<int>> versionReads = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<bool>> versionFails = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<SimulatorCoreDeviceClient> client;
};

// Turns a thrown SimulatorCoreDeviceError into its text. Other exception types pass through, so
// cancellation has to be checked with EXPECT_THROW instead, and work that does not throw gives a
// text that matches none of the expected ones.
template<class Work>
QString failureText(Work work)
{
    try {
        work();
    } catch (const SimulatorCoreDeviceError& error) {
        return error.errorDescription();
    }
    return QStringLiteral("(no failure)");
}

} // namespace

// Three calls, two requests: the first is refused by the script, the second is answered, and the
// third returns the kept answer without reaching the guest.
TEST(SimulatorCoreDeviceClient, MotionCapabilitiesAreAskedOnceWithTheEnvelopeAndKept)
{
    ClientFixture fixture;
    // The error's domain and code come back in the failure text as "Motion.Refused (7)".
    nlohmann::ordered_json refusal = nlohmann::ordered_json::parse(R"({"command": "script", "reply": "message", "message":
        {"dictionary": {"CoreDevice.error": {"dictionary": {"domain": {"string": "Motion.Refused"}, "code": {"int64": 7}}}}}})");
    refusal["service"] = motionService;
    fixture.guests.expectCommand(refusal);
    EXPECT_EQ(failureText([&] { testsupport::runTask(fixture.client->motionCapabilities(duzudevi::CancellationToken())); }),
              QStringLiteral("Simulator CoreDevice service unavailable: Motion.Refused (7)"));

    // The script covered one reply only, so this call gets the guest's own answer.
    const MotionCapabilities capabilities = testsupport::runTask(fixture.client->motionCapabilities(duzudevi::CancellationToken()));
    EXPECT_EQ(capabilities, (MotionCapabilities{false, true}));
    EXPECT_EQ(testsupport::runTask(fixture.client->motionCapabilities(duzudevi::CancellationToken())), capabilities);

    const std::vector<nlohmann::ordered_json> requests = fixture.requests();
    // Has to be an ASSERT, because requests[0] is indexed below.
    ASSERT_EQ(requests.size(), 2u) << "the failure is asked again, the success is kept";
    std::set<std::string> invocations;
    for (const nlohmann::ordered_json& request : requests) {
        EXPECT_EQ(request.at("CoreDevice.actionIdentifier").at("string"), DeviceControlIdentifiers::queryMotionCapabilitiesAction);
        EXPECT_EQ(request.at("CoreDevice.deviceIdentifier").at("string"), deviceID);
        EXPECT_EQ(request.at("CoreDevice.CoreDeviceDDIProtocolVersion").at("int64"), 1);
        EXPECT_EQ(request.at("CoreDevice.coreDeviceVersion"), requests[0].at("CoreDevice.coreDeviceVersion"));
        EXPECT_EQ(request.at("CoreDevice.input"), (nlohmann::ordered_json{{"dictionary", nlohmann::ordered_json::object()}}));
        const std::string invocation = request.at("CoreDevice.invocationIdentifier").at("string");
        // fromString gives a null UUID for text it cannot parse. It takes either letter case, so
        // upper case is checked separately on the next line.
        EXPECT_FALSE(QUuid::fromString(QString::fromStdString(invocation)).isNull());
        EXPECT_EQ(QString::fromStdString(invocation), QString::fromStdString(invocation).toUpper());
        invocations.insert(invocation);
    }
    // A set drops duplicates, so a size of 2 shows that the two messages had different invocation
    // identifiers.
    EXPECT_EQ(invocations.size(), 2u);
    EXPECT_EQ(requests[0].at("CoreDevice.coreDeviceVersion").at("dictionary").at("stringValue").at("string"), "17.1");
    // Two messages were built from a single read: a version read successfully is kept.
    EXPECT_EQ(*fixture.versionReads, 1);
}

TEST(SimulatorCoreDeviceClient, ASilentGuestTimesOutAfterFiveSecondsAndTheChannelIsCancelled)
{
    ClientFixture fixture;
    fixture.guests.expectCommand({{"command", "script"}, {"service", motionService}, {"reply", "never"}});
    const XPCObject request = fixture.client->message(QString::fromLatin1(DeviceControlIdentifiers::queryMotionCapabilitiesAction), CoreDeviceEmptyInput());
    const auto session = fixture.client->session<CoreDeviceReply::Envelope<MotionCapabilities>>(QString::fromLatin1(motionService));
    // No timeout was passed to the fixture, so this is the default, and the exchange below really
    // waits that long.
    EXPECT_EQ(session.timeout(), 5.0);
    EXPECT_EQ(failureText([&] { testsupport::runTask(session.exchange(request, duzudevi::CancellationToken())); }),
              QStringLiteral("Timed out waiting for the simulator CoreDevice reply"));
    // A timeout does not just abandon the wait, it also ends the channel; a further attempt needs
    // a new session.
    EXPECT_EQ(session.channel()->lifecycle(), SimulatorXPCChannel::Lifecycle::invalidated);
}

TEST(SimulatorCoreDeviceClient, CancellingTheCallerEndsTheWaitAndClosesTheChannel)
{
    ClientFixture fixture;
    fixture.guests.expectCommand({{"command", "script"}, {"service", motionService}, {"reply", "never"}});
    const XPCObject request = fixture.client->message(QString::fromLatin1(DeviceControlIdentifiers::queryMotionCapabilitiesAction), CoreDeviceEmptyInput());
    const auto session = fixture.client->session<CoreDeviceReply::Envelope<MotionCapabilities>>(QString::fromLatin1(motionService));
    duzudevi::CancellationToken cancellation;
    // Fires at 200 ms, far inside the five-second deadline, so the cancellation is what ends the
    // wait. The lambda holds a copy of the token, and cancelling the copy reaches the exchange.
    QTimer::singleShot(200, [cancellation] { cancellation.cancel(); });
    EXPECT_THROW(testsupport::runTask(session.exchange(request, cancellation)), duzudevi::CancelledError);
    EXPECT_EQ(session.channel()->lifecycle(), SimulatorXPCChannel::Lifecycle::invalidated);

    duzudevi::CancellationToken already;
    already.cancel();
    // A new session, since the first one's channel is already invalidated and would hide what the
    // cancelled token does.
    const auto second = fixture.client->session<CoreDeviceReply::Envelope<MotionCapabilities>>(QString::fromLatin1(motionService));
    EXPECT_THROW(testsupport::runTask(second.exchange(request, already)), duzudevi::CancelledError);
    // The one request is the first exchange's.
    EXPECT_EQ(fixture.requests().size(), 1u) << "a caller cancelled before the exchange sends nothing";
}

TEST(SimulatorCoreDeviceClient, LateAndBadRepliesAreToldWithTheirTexts)
{
    // With a 0.3 second deadline, the reply delayed by 1500 ms comes far too late, and the other
    // cases do not depend on the default wait.
    ClientFixture fixture(0.3);
    // Pairs of a scripted reply and the expected text: a reply past the deadline, one without the
    // output key, one whose value has the wrong type, and two bad frames. Decoding failures name
    // the key path, while a bad frame ends the connection and reads as a lost service.
    const std::vector<std::pair<nlohmann::ordered_json, QString>> cases{
        {{{"reply", "late"}, {"delayMs", 1500}}, QStringLiteral("Timed out waiting for the simulator CoreDevice reply")},
        {{{"reply", "message"}, {"message", {{"dictionary", nlohmann::ordered_json::object()}}}},
         QStringLiteral("Invalid simulator CoreDevice response: CoreDevice.output: Missing key CoreDevice.output")},
        {{{"reply", "message"}, {"message", {{"dictionary", {{"CoreDevice.output", {{"dictionary", {{"hingeAngle", {{"uint64", 1}}}}}}}}}}}},
         QStringLiteral("Invalid simulator CoreDevice response: CoreDevice.output.hingeAngle: Expected bool, found uint64")},
        {{{"reply", "frame"}, {"bytes", QByteArray("\x03garbage").toBase64().toStdString()}},
         QStringLiteral("Simulator CoreDevice service unavailable: Connection invalid")},
        {{{"reply", "frame"}, {"oversizedBytes", 1024 * 1024 + 1}}, QStringLiteral("Simulator CoreDevice service unavailable: Connection invalid")},
    };
    for (const auto& [script, text] : cases) {
        // Copied because the cases are const; the two fields they share are added here.
        nlohmann::ordered_json command = script;
        command["command"] = "script";
        command["service"] = motionService;
        fixture.guests.expectCommand(command);
        EXPECT_EQ(failureText([&] { testsupport::runTask(fixture.exchangeOnce()); }), text);
    }
    // The guest lives on, and the late reply did not reach the exchanges after it.
    EXPECT_EQ(testsupport::runTask(fixture.exchangeOnce()), (MotionCapabilities{false, true}));
}

TEST(SimulatorCoreDeviceClient, ConnectionFailuresBecomeTheirTexts)
{
    ClientFixture shutDown(SimulatorCoreDeviceClient::sessionTimeout, QStringLiteral("Shutdown"));
    // session() itself connects, so a refused connection is thrown here, before there is anything
    // to exchange.
    EXPECT_EQ(failureText([&] { shutDown.client->session<CoreDeviceReply::Envelope<MotionCapabilities>>(QString::fromLatin1(motionService)); }),
              QStringLiteral("Simulator CoreDevice service unavailable: ") + QString::fromLatin1(motionService)
                  + QStringLiteral(": the simulator is Shutdown, not booted"));

    ClientFixture booted;
    // A name the booted device does not vend counts as an unsupported capability, unlike the
    // shut-down device above, whose service is merely unavailable.
    EXPECT_EQ(failureText([&] { booted.client->session<CoreDeviceReply::Envelope<MotionCapabilities>>(QStringLiteral("com.example.absent")); }),
              QStringLiteral("Simulator CoreDevice capability not supported: com.example.absent"));
    // The hiding is static state, not part of the fixture, so it has to be undone before the last
    // check, which needs the symbols to get as far as the lookup.
    XPCSymbolTable::hideForTests(XPCSymbolTable::connectionCreatorName);
    EXPECT_EQ(failureText([&] { booted.client->session<CoreDeviceReply::Envelope<MotionCapabilities>>(QString::fromLatin1(motionService)); }),
              QStringLiteral("Simulator CoreDevice capability not supported: Simulator XPC symbols"));
    XPCSymbolTable::restoreForTests();
    booted.guests.expectCommand({{"command", "remove"}, {"service", motionService}});
    // Once removed, a service that was vended gives the same kind of text as a name that was not
    // there, this time through the task of motionCapabilities.
    EXPECT_EQ(failureText([&] { testsupport::runTask(booted.client->motionCapabilities(duzudevi::CancellationToken())); }),
              QStringLiteral("Simulator CoreDevice capability not supported: ") + QString::fromLatin1(motionService));
}

TEST(SimulatorCoreDeviceClient, WithoutAVersionNothingIsSentAndTheNextCallReadsAgain)
{
    ClientFixture fixture;
    *fixture.versionFails = true;
    EXPECT_EQ(failureText([&] { testsupport::runTask(fixture.client->motionCapabilities(duzudevi::CancellationToken())); }),
              QStringLiteral("Simulator CoreDevice capability not supported: CoreDevice version metadata"));
    // The version is part of the message, so a failed read stops the call before the guest hears
    // of it.
    EXPECT_TRUE(fixture.requests().empty());
    *fixture.versionFails = false;
    EXPECT_EQ(testsupport::runTask(fixture.client->motionCapabilities(duzudevi::CancellationToken())), (MotionCapabilities{false, true}));
    // One failed read and one good one: a failure is not kept, so clearing the flag is enough for
    // the same client to recover.
    EXPECT_EQ(*fixture.versionReads, 2);
}
