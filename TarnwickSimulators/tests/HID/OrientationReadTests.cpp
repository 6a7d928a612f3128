/*
 * Checks how a device orientation is read: which source the motion capabilities select, and what
 * the exchange with the legacy service looks like. A client is built over a guest process, a reply
 * is scripted for that process, and the read then runs through the client. The guest's journal
 * gives back the request it received. A script has to be in place before the read that it answers.
 */
#include "RIDuzudidodUravavi/DeviceControl/MotionCapabilities.h"
#include "RIDuzudidodUravavi/DeviceControl/SimDeviceNamespace.h"
#include "RIDuzudidodUravavi/DeviceControl/SimulatorCoreDeviceClient.h"
#include "RIDuzudidodUravavi/DeviceControl/SimulatorCoreDeviceError.h"
#include "RIDuzudidodUravavi/HID/Orientation/SimulatorOrientationProtocol.h"

#include "StandInGuests/BootstrapFolderDevice.h"

#include "RunTask.h"
#include "Support/StandInGuestsProcess.h"

#include <gtest/gtest.h>

using namespace riduzudidoduravavi;
using nlohmann::ordered_json;

namespace {

const QString orientationService = SimulatorOrientationProtocol::orientationFeature;

// The client reaches the guests through their bootstrap folder, on a device that reports itself as
// booted, with version 17.1. A withheld reply is given up once the timeout runs out, so a small
// value keeps that case quick.
std::shared_ptr<SimulatorCoreDeviceClient> clientOver(const xpctests::StandInGuestsProcess& guests, double timeout)
{
    auto device = std::make_shared<standinguests::BootstrapFolderDevice>(guests.paths().bootstrapFolder, [] { return QStringLiteral("Booted"); });
    return SimulatorCoreDeviceClient::create(QStringLiteral("0E3A1A4C-8D6B-4F53-9E5D-2C1B7A9F0D11"),
                                             SimulatorXPCConnector(std::make_shared<SimDeviceNamespace>(device, nullptr)),
                                             [] { return CoreDeviceVersion::parse(QStringLiteral("17.1")); }, timeout);
}

// The guest's next reply: {"currentDeviceOrientation": text} in the XPC form of the journal.
void scriptOrientationReply(xpctests::StandInGuestsProcess& guests, const std::string& text)
{
    // The doubled braces matter: nlohmann::json makes an object from a list of pairs that start
    // with a string, while a single pair in one set of braces would become a two-element array.
    guests.expectCommand({{"command", "script"},
                          {"service", orientationService.toStdString()},
                          {"reply", "message"},
                          {"message", {{"dictionary", {{"currentDeviceOrientation", {{"string", text}}}}}}}});
}

// Turns the outcome of a read into text. A read that succeeds gives "no error", which matches none
// of the expected messages, and an exception of another type passes through and fails the test.
QString readFailure(const std::shared_ptr<SimulatorCoreDeviceClient>& client)
{
    try {
        testsupport::runTask(SimulatorOrientationProtocol::read(client, duzudevi::CancellationToken()));
    } catch (const SimulatorCoreDeviceError& error) {
        return error.errorDescription();
    }
    return QStringLiteral("no error");
}

} // namespace

TEST(OrientationReadBackend, OnlyAKnownDeviceMotionStateReadsTheGuestsOwnState)
{
    EXPECT_EQ(orientationReadBackend(MotionCapabilities{true, std::nullopt}), OrientationReadBackend::legacyService);
    // The second capability has to be both known and true. Unknown or false falls back to the
    // legacy service, and the first capability being true does not change that.
    EXPECT_EQ(orientationReadBackend(MotionCapabilities{std::nullopt, true}), OrientationReadBackend::guestMotionState);
    EXPECT_EQ(orientationReadBackend(MotionCapabilities{std::nullopt, false}), OrientationReadBackend::legacyService);
}

TEST(SimulatorOrientationProtocol, TheLegacyServiceAnswersWithTheOrientationsRawValue)
{
    xpctests::StandInGuestsProcess guests({orientationService});
    const std::shared_ptr<SimulatorCoreDeviceClient> client = clientOver(guests, 0.5);
    scriptOrientationReply(guests, "faceDown");
    EXPECT_EQ(testsupport::runTask(SimulatorOrientationProtocol::read(client, duzudevi::CancellationToken())), SimulatorDeviceOrientation::faceDown);
    const std::vector<ordered_json> journal = guests.journal();
    // This stops the test before journal[0] is used on an empty vector. It also shows that one
    // read sends one request.
    ASSERT_EQ(journal.size(), 1u);
    // Each value sits under the name of its XPC type, so a boolean sent as a string would fail
    // here too. The reference points into journal, which has to outlive it.
    const ordered_json& request = journal[0]["message"]["dictionary"];
    EXPECT_EQ(request["messageType"]["string"], "OrientationRequest");
    EXPECT_EQ(request["featureIdentifier"]["string"], orientationService.toStdString());
    EXPECT_EQ(request["isBarrier"]["bool"], false);
    EXPECT_TRUE(request["payload"]["dictionary"]["currentOrientation"]["dictionary"].empty());

    // Only the capital differs from the reply accepted above. The comparison covers the prefix
    // that names the offending key and leaves the rest of the message free.
    scriptOrientationReply(guests, "FaceDown");
    EXPECT_TRUE(readFailure(client).startsWith(QStringLiteral("Invalid simulator CoreDevice response: currentDeviceOrientation: ")));
    // The same client is used again after the rejected reply, so one bad answer must not spoil the
    // next read. Here no answer comes and the 0.5 timeout ends the wait.
    guests.expectCommand({{"command", "script"}, {"service", orientationService.toStdString()}, {"reply", "never"}});
    EXPECT_EQ(readFailure(client), QStringLiteral("Timed out waiting for the simulator CoreDevice reply"));
}
