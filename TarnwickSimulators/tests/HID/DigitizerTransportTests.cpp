#include "RIDuzudidodUravavi/DeviceControl/SimDeviceNamespace.h"
#include "RIDuzudidodUravavi/HID/Crown/SimulatorCrownHIDTransport.h"
#include "RIDuzudidodUravavi/HID/Digitizer/SimulatorDigitizerHIDTransport.h"
#include "RIDuzudidodUravavi/HID/Events/SimulatorHIDError.h"
#include "RIDuzudidodUravavi/HID/RemoteHID/SimulatorDTUHIDConnection.h"

#include "StandInGuests/BootstrapFolderDevice.h"

#include "RunTask.h"
#include "Support/ScopedDefaultLogger.h"
#include "Support/CapturedLog.h"
#include "Support/StandInGuestsProcess.h"

#include <gtest/gtest.h>


using namespace riduzudidoduravavi;
using nlohmann::ordered_json;

namespace {

const QString digitizer = remotehid::digitizerService;

// A daemon that answers is waited for up to the hang limit: a probe given up
// on too soon under load would be sent again and show as an extra message.
DTUHIDConnectionTiming answeredTiming()
{
    DTUHIDConnectionTiming timing;
    timing.pauseBetweenAttempts = 0.05;
    // The field is a plain number of seconds, so the limit is converted through duration<double>
    // whatever unit it is declared in.
    timing.probeReplyTimeout = std::chrono::duration<double>(testsupport::hangLimit).count();
    timing.pauseAfterProbe = 0.0;
    return timing;
}

// Short waits, so a daemon that never answers is given up on within a second;
// only for a probe that must stay unanswered.
DTUHIDConnectionTiming silentDaemonTiming()
{
    // Only the wait for the reply is shortened, to 0.2 seconds; the pauses stay those of
    // answeredTiming.
    DTUHIDConnectionTiming timing = answeredTiming();
    timing.probeReplyTimeout = 0.2;
    return timing;
}

SimulatorXPCConnector connectorTo(const QString& bootstrapFolder)
{
    // The device's state is supplied by the function, which reports it as booted at each call, so
    // no real simulator is needed.
    auto device = std::make_shared<standinguests::BootstrapFolderDevice>(bootstrapFolder, [] { return QStringLiteral("Booted"); });
    return SimulatorXPCConnector(std::make_shared<SimDeviceNamespace>(device, nullptr));
}

// Blocks until the connection is open or the attempt throws. After a normal return the guest has
// already been sent the probe, which is why tests count one message more than they sent.
std::shared_ptr<SimulatorDTUHIDConnection> connectTo(xpctests::StandInGuestsProcess& guests, const QString& service = digitizer,
                                                     const DTUHIDConnectionTiming& timing = answeredTiming())
{
    return testsupport::runTask(
        SimulatorDTUHIDConnection::connect(connectorTo(guests.paths().bootstrapFolder), service, duzudevi::CancellationToken(), timing));
}

// Lets other exception types through, so the test framework reports them as they are.
SimulatorHIDError hidFailure(std::function<void()> work)
{
    try {
        work();
    } catch (const SimulatorHIDError& error) {
        return error;
    }
    ADD_FAILURE() << "no SimulatorHIDError";
    // A placeholder that lets callers go on to kind() or message(); the test has already been
    // marked as failed.
    return SimulatorHIDError::clientDisposed();
}

// The messages the guest received on a service, in order (a hang guard only).
std::vector<ordered_json> messagesOf(xpctests::StandInGuestsProcess& guests, std::size_t atLeast, const QString& service = digitizer)
{
    std::vector<ordered_json> messages;
    testsupport::blockUntil([&] {
        // The journal is read whole on each try, so the list is rebuilt from nothing; otherwise
        // earlier entries would be counted twice.
        messages.clear();
        for (const ordered_json& entry : guests.journal()) {
            // Entries of other services, and entries that record something other than a message,
            // are passed over.
            if (entry.value("service", "") == service.toStdString() && entry.contains("message"))
                messages.push_back(entry["message"]["dictionary"]);
        }
        // More than the asked number may be returned, so tests compare the exact size afterwards
        // to catch extra messages.
        return messages.size() >= atLeast;
    });
    return messages;
}

// Values in the journal are wrapped in their type, as in {"uint64": 4}, so this also checks that
// the number was sent as an unsigned 64-bit one. The key must be present, because a const lookup
// of a missing key is not checked.
std::uint64_t unsignedEntry(const ordered_json& dictionary, const char* key) { return dictionary[key]["uint64"].get<std::uint64_t>(); }

SimulatorDigitizerHIDTransport::Screen phoneScreen(radureriredad::ProductFamily family = radureriredad::ProductFamily::iPhone)
{
    // 1170 by 2532 pixels at a scale of 3 make 390 by 844 points. Touches are given in points, so
    // 390, 844 is the far corner and goes out as the fraction 1, 1.
    return {QSizeF(1170, 2532), 3.0f, family};
}

} // namespace

TEST(SimulatorDTUHIDConnection, OpensAfterAnAnsweredProbeAndDrainsOnlyWhatWasSent)
{
    xpctests::StandInGuestsProcess guests({digitizer});
    const std::shared_ptr<SimulatorDTUHIDConnection> connection = connectTo(guests);
    const std::vector<ordered_json> probe = messagesOf(guests, 1);
    ASSERT_EQ(probe.size(), 1u);
    EXPECT_EQ(probe[0]["isBarrier"]["bool"], true);
    EXPECT_EQ(probe[0]["messageType"]["string"], "IndigoKeyboardButtonEvent");

    // The probe is already in the journal but doesn't count as sent, so there is nothing to drain
    // yet.
    EXPECT_EQ(connection->sentCount(), 0);
    testsupport::runTask(connection->drain(duzudevi::CancellationToken()));
    connection->send(IndigoKeyboardButtonEvent::messageType, IndigoKeyboardButtonEvent{4, HIDButtonState::down});
    EXPECT_EQ(connection->sentCount(), 1);
    testsupport::runTask(connection->drain(duzudevi::CancellationToken()));
    // The second drain finds nothing new to wait for. None of the three drains adds a message: the
    // journal holds just the probe and the key event.
    testsupport::runTask(connection->drain(duzudevi::CancellationToken()));
    const std::vector<ordered_json> both = messagesOf(guests, 2);
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[1]["isBarrier"]["bool"], false);
    EXPECT_EQ(unsignedEntry(both[1]["payload"]["dictionary"], "usageCode"), 4u);

    // Once the channel is cancelled, send must throw rather than lose the event silently, and the
    // refused event must not raise sentCount.
    connection->channel()->cancel();
    EXPECT_EQ(hidFailure([&] { connection->send(IndigoKeyboardButtonEvent::messageType, IndigoKeyboardButtonEvent{}); }).message(),
              QStringLiteral("The dtuhidd connection (com.apple.coredevice.feature.remote.hid.digitizer) has been invalidated; events sent on it would "
                             "be discarded"));
    EXPECT_EQ(connection->sentCount(), 1);
}

TEST(SimulatorDTUHIDConnection, ASilentDaemonIsProbedFiveTimesThenCalledUnresponsive)
{
    xpctests::StandInGuestsProcess guests({digitizer});
    // One script for each of the five attempts, so no probe gets an answer.
    for (int attempt = 0; attempt < 5; ++attempt)
        guests.expectCommand({{"command", "script"}, {"service", digitizer.toStdString()}, {"reply", "never"}});
    const simtest::CapturedLog log;
    // Must be in place before connecting, since the attempts are written to the default logger
    // while connect runs.
    const simtest::ScopedDefaultLogger scoped(log.logger);
    const SimulatorHIDError error = hidFailure([&] { connectTo(guests, digitizer, silentDaemonTiming()); });
    EXPECT_EQ(error.kind(), SimulatorHIDError::Kind::dtuhidUnresponsive);
    // Only the start of the text is compared; what follows the bracket is left open.
    EXPECT_TRUE(error.message().startsWith(QStringLiteral("dtuhidd did not answer a liveness probe in 5 attempts (")));
    for (int attempt = 1; attempt <= 5; ++attempt)
        EXPECT_EQ(log.count(QStringLiteral("dtuhidd did not answer the liveness probe (attempt %1 of 5): ").arg(attempt)), 1) << attempt;
    // Each attempt sends a probe of its own, so five messages arrive and no event follows them.
    EXPECT_EQ(messagesOf(guests, 5).size(), 5u);
}

TEST(SimulatorDTUHIDConnection, AServiceTheRuntimeDoesNotVendFailsAtOnce)
{
    // The guest offers no service at all, so the lookup fails before a probe can be sent; the log
    // is checked for that below.
    xpctests::StandInGuestsProcess guests({});
    const simtest::CapturedLog log;
    const simtest::ScopedDefaultLogger scoped(log.logger);
    EXPECT_EQ(hidFailure([&] { connectTo(guests); }).message(),
              QStringLiteral("The simulator's runtime does not vend the dtuhidd service (com.apple.coredevice.feature.remote.hid.digitizer)"));
    EXPECT_EQ(log.count(QStringLiteral("liveness probe")), 0);
}

TEST(SimulatorDigitizerHIDTransport, TouchesTrackTheirContactAndGoOutAsFractions)
{
    xpctests::StandInGuestsProcess guests({digitizer});
    SimulatorDigitizerHIDTransport transport(connectTo(guests), phoneScreen());
    testsupport::runTask(transport.touch(SimulatorHIDDirection::down, 0, 0, SimulatorHIDEdge::top, std::nullopt));
    // On a screen of 390 by 844 points, 97.5 / 390 gives 0.25 for the first finger and 422 / 844
    // gives 0.5 for the second.
    testsupport::runTask(transport.twoFingerTouch(SimulatorHIDDirection::down, {97.5, 211}, {195, 422}, std::nullopt));
    // A second press without a lift is sent as a move (1). The two-finger touch in between doesn't
    // disturb this, since its contact is tracked separately.
    testsupport::runTask(transport.touch(SimulatorHIDDirection::down, 195, 422, SimulatorHIDEdge::none, std::nullopt));
    testsupport::runTask(transport.touch(SimulatorHIDDirection::up, 390, 844, SimulatorHIDEdge::none, std::nullopt));

    const std::vector<ordered_json> messages = messagesOf(guests, 5);
    ASSERT_EQ(messages.size(), 5u);
    std::vector<std::uint64_t> singleTypes;
    // Index 0 is the probe and index 2 the two-finger touch; the other three belong to the single
    // contact.
    for (std::size_t index : {1u, 3u, 4u})
        singleTypes.push_back(unsignedEntry(messages[index]["payload"]["dictionary"], "eventType"));
    EXPECT_EQ(singleTypes, (std::vector<std::uint64_t>{0, 1, 2})) << "start, position, end";
    const ordered_json& first = messages[1]["payload"]["dictionary"];
    EXPECT_EQ(messages[1]["messageType"]["string"], "IndigoDigitizerEvent");
    EXPECT_EQ(unsignedEntry(first, "edge"), 1u);
    EXPECT_EQ(unsignedEntry(first, "target"), 0u);
    EXPECT_FALSE(first.contains("pointTwo"));
    const ordered_json& two = messages[2]["payload"]["dictionary"];
    EXPECT_EQ(unsignedEntry(two, "eventType"), 0u) << "the two-finger contact starts on its own";
    EXPECT_DOUBLE_EQ(two["pointOne"]["dictionary"]["x"]["double"].get<double>(), 0.25);
    EXPECT_DOUBLE_EQ(two["pointTwo"]["dictionary"]["y"]["double"].get<double>(), 0.5);
    const ordered_json& last = messages[4]["payload"]["dictionary"];
    // Compared with a tolerance, unlike the fractions above, to allow for rounding at the far
    // corner.
    EXPECT_NEAR(last["pointOne"]["dictionary"]["x"]["double"].get<double>(), 1.0, 1e-6);
    EXPECT_NEAR(last["pointOne"]["dictionary"]["y"]["double"].get<double>(), 1.0, 1e-6);
}

TEST(SimulatorDigitizerHIDTransport, ASelectedRouteNamesItsDigitizerAndMapsThePoint)
{
    xpctests::StandInGuestsProcess guests({digitizer});
    SimulatorDigitizerHIDTransport transport(connectTo(guests), phoneScreen());
    SimulatorHIDRoute route;
    route.kind = SimulatorHIDRoute::Kind::selected;
    route.digitizerTarget = 0x102;
    // 600 by 400 pixels at a scale of 2 make 300 by 200 points. The touch at 50, 150 is first
    // unrotated to 150, 200 - 50 = 150, and then divided: 150 / 300 = 0.5 and 150 / 200 = 0.75.
    route.boundsWidth = 600;
    route.boundsHeight = 400;
    route.scale = 2;
    route.unrotatedPoint = [](HIDPoint seen) { return HIDPoint{seen.y, 200 - seen.x}; };
    // The edge is mapped as well: top would go out as 1, left goes out as 2.
    route.unrotatedEdge = [](SimulatorHIDEdge) { return SimulatorHIDEdge::left; };
    testsupport::runTask(transport.touch(SimulatorHIDDirection::down, 50, 150, SimulatorHIDEdge::top, route));
    // Only the kind changes, and the digitizer target left in the route is then ignored: the lift
    // goes out with target 0.
    route.kind = SimulatorHIDRoute::Kind::sole;
    testsupport::runTask(transport.touch(SimulatorHIDDirection::up, 50, 150, SimulatorHIDEdge::top, route));
    const std::vector<ordered_json> messages = messagesOf(guests, 3);
    ASSERT_EQ(messages.size(), 3u);
    const ordered_json& selected = messages[1]["payload"]["dictionary"];
    EXPECT_EQ(unsignedEntry(selected, "target"), 0x102u);
    EXPECT_EQ(unsignedEntry(selected, "edge"), 2u);
    EXPECT_DOUBLE_EQ(selected["pointOne"]["dictionary"]["x"]["double"].get<double>(), 0.5);
    EXPECT_DOUBLE_EQ(selected["pointOne"]["dictionary"]["y"]["double"].get<double>(), 0.75);
    EXPECT_EQ(unsignedEntry(messages[2]["payload"]["dictionary"], "target"), 0u);
}

TEST(SimulatorDigitizerHIDTransport, ButtonsKeysAndRefusals)
{
    xpctests::StandInGuestsProcess guests({digitizer});
    SimulatorDigitizerHIDTransport transport(connectTo(guests), phoneScreen());
    testsupport::runTask(transport.button(SimulatorHIDDirection::down, SimulatorHIDButton::lock));
    testsupport::runTask(transport.button(SimulatorHIDDirection::up, SimulatorHIDButton::sideButton));
    testsupport::runTask(transport.remoteButton(SimulatorHIDDirection::down, SimulatorHIDRemoteButton::select));
    // Refused calls throw without sending, so the journal ends up with the probe and the three
    // accepted events only.
    EXPECT_EQ(hidFailure([&] { testsupport::runTask(transport.button(SimulatorHIDDirection::down, SimulatorHIDButton::applePay)); }).kind(),
              SimulatorHIDError::Kind::notImplementedOnDTUHIDTransport);
    EXPECT_EQ(hidFailure([&] { testsupport::runTask(transport.watchButton(SimulatorHIDDirection::down)); }).message(),
              QStringLiteral("The Apple Watch side button is only supported on Apple Watch targets, not iPhone"));
    const std::vector<ordered_json> messages = messagesOf(guests, 4);
    ASSERT_EQ(messages.size(), 4u);
    // Lock and side button share one code, 0x30 on page 0x0C; the state tells a press (1) from a
    // lift (2).
    EXPECT_EQ(unsignedEntry(messages[1]["payload"]["dictionary"], "usageCode"), 0x30u);
    EXPECT_EQ(unsignedEntry(messages[1]["payload"]["dictionary"], "usagePage"), 0x0Cu);
    EXPECT_EQ(unsignedEntry(messages[1]["payload"]["dictionary"], "state"), 1u);
    EXPECT_EQ(unsignedEntry(messages[2]["payload"]["dictionary"], "usageCode"), 0x30u);
    EXPECT_EQ(unsignedEntry(messages[2]["payload"]["dictionary"], "state"), 2u);
    // The remote's select button travels as a keyboard event with usage 0x28, not as a button of
    // the page used above.
    EXPECT_EQ(messages[3]["messageType"]["string"], "IndigoKeyboardButtonEvent");
    EXPECT_EQ(unsignedEntry(messages[3]["payload"]["dictionary"], "usageCode"), 0x28u);

    // Opened after the journal was read, because this second connection sends a probe of its own
    // that would upset the count of four.
    SimulatorDigitizerHIDTransport television(connectTo(guests), phoneScreen(radureriredad::ProductFamily::appleTV));
    EXPECT_EQ(hidFailure([&] { testsupport::runTask(television.touch(SimulatorHIDDirection::down, 1, 1, SimulatorHIDEdge::none, std::nullopt)); })
                  .kind(),
              SimulatorHIDError::Kind::touchUnsupportedOnAppleTV);
}

TEST(SimulatorDigitizerHIDTransport, AnInterruptionCutsTheGestureInProgress)
{
    xpctests::StandInGuestsProcess guests({digitizer});
    const simtest::CapturedLog log;
    const simtest::ScopedDefaultLogger scoped(log.logger);
    const std::shared_ptr<SimulatorDTUHIDConnection> connection = connectTo(guests);
    SimulatorDigitizerHIDTransport transport(connection, phoneScreen());
    testsupport::runTask(transport.touch(SimulatorHIDDirection::down, 10, 10, SimulatorHIDEdge::none, std::nullopt));
    guests.expectCommand({{"command", "interrupt"}, {"service", digitizer.toStdString()}});
    // The interruption arrives on the connection's own thread, so the next touch must wait until
    // it has been counted; sent earlier, it might still pass as a move.
    testsupport::blockUntil([&] { return connection->interruptionCount() != 0; });
    ASSERT_EQ(connection->interruptionCount(), 1);
    // The default logger is the process's: a connection of an earlier test may note its own end there too.
    // The note is written just after the count is raised, on the connection's own thread.
    const QString interrupted = QStringLiteral("dtuhidd connection (com.apple.coredevice.feature.remote.hid.digitizer) was interrupted");
    testsupport::blockUntil([&] { return log.count(interrupted) != 0; });
    EXPECT_GE(log.count(interrupted), 1);
    // The first touch after the interruption throws instead of continuing a contact the guest no
    // longer knows. It also clears that contact, so the touch after it can start anew.
    EXPECT_EQ(hidFailure([&] { testsupport::runTask(transport.touch(SimulatorHIDDirection::down, 20, 20, SimulatorHIDEdge::none, std::nullopt)); })
                  .kind(),
              SimulatorHIDError::Kind::dtuhidGestureInterrupted);
    testsupport::runTask(transport.touch(SimulatorHIDDirection::down, 30, 30, SimulatorHIDEdge::none, std::nullopt));
    const std::vector<ordered_json> messages = messagesOf(guests, 3);
    // The probe, the first press and the press at 30, 30; the refused one at 20, 20 left no
    // message.
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(unsignedEntry(messages[2]["payload"]["dictionary"], "eventType"), 0u) << "a new contact starts after the interruption";
}

TEST(SimulatorCrownHIDTransport, ATurnBeginsChangesAndEndsOnTheScrollService)
{
    xpctests::StandInGuestsProcess guests({remotehid::scrollService});
    const QString bootstrap = guests.paths().bootstrapFolder;
    auto opened = std::make_shared<int>(0);
    // Connecting is put off until a rotation needs it, and the counter shows how often that
    // happens. It is held by a shared pointer, so each copy of the function raises the same
    // number.
    SharedDTUHIDConnection connection([bootstrap, opened]() -> QCoro::Task<std::shared_ptr<SimulatorDTUHIDConnection>> {
        ++*opened;
        return SimulatorDTUHIDConnection::connect(connectorTo(bootstrap), remotehid::scrollService, duzudevi::CancellationToken(), answeredTiming());
    });
    SimulatorCrownHIDTransport phone(connection, radureriredad::ProductFamily::iPhone);
    EXPECT_EQ(hidFailure([&] { testsupport::runTask(phone.rotate(SimulatorHIDDirection::down, 5)); }).message(),
              QStringLiteral("Digital Crown rotation is only supported on Apple Watch targets, not iPhone"));
    EXPECT_EQ(*opened, 0) << "refused before any connection";

    SimulatorCrownHIDTransport watch(connection, radureriredad::ProductFamily::appleWatch);
    // An infinite amount is refused with an error type of its own and leaves no message behind, as
    // the count of four below confirms.
    EXPECT_THROW(testsupport::runTask(watch.rotate(SimulatorHIDDirection::down, std::numeric_limits<double>::infinity())), SimulatorCrownRotationError);
    testsupport::runTask(watch.rotate(SimulatorHIDDirection::down, 5));
    testsupport::runTask(watch.rotate(SimulatorHIDDirection::down, 5));
    // The amount given with a lift is dropped: 3 goes in, but the ending message carries a
    // movement of 0.
    testsupport::runTask(watch.rotate(SimulatorHIDDirection::up, 3));
    // The three rotations share the one connection that the first of them opened.
    EXPECT_EQ(*opened, 1);
    const std::vector<ordered_json> messages = messagesOf(guests, 4, remotehid::scrollService);
    ASSERT_EQ(messages.size(), 4u);
    std::vector<std::uint64_t> phases;
    std::vector<double> movements;
    // Starts at 1 to step over the probe.
    for (std::size_t index = 1; index < messages.size(); ++index) {
        const ordered_json& payload = messages[index]["payload"]["dictionary"];
        phases.push_back(unsignedEntry(payload, "phase"));
        movements.push_back(payload["point"]["dictionary"]["y"]["double"].get<double>());
        EXPECT_EQ(unsignedEntry(payload, "target"), 0u);
    }
    EXPECT_EQ(phases, (std::vector<std::uint64_t>{1, 2, 4})) << "began, changed, ended";
    EXPECT_EQ(movements, (std::vector<double>{5, 5, 0}));
    ASSERT_TRUE(watch.established());

    // Begins a new turn, so that there is a gesture in progress for the interruption to cut.
    testsupport::runTask(watch.rotate(SimulatorHIDDirection::down, 2));
    guests.expectCommand({{"command", "interrupt"}, {"service", remotehid::scrollService.toStdString()}});
    testsupport::blockUntil([&] { return watch.established()->interruptionCount() != 0; });
    EXPECT_EQ(hidFailure([&] { testsupport::runTask(watch.rotate(SimulatorHIDDirection::down, 2)); }).kind(),
              SimulatorHIDError::Kind::dtuhidGestureInterrupted);
    // Resetting gives up the interrupted connection, so established() is null again.
    testsupport::runTask(watch.reset());
    EXPECT_FALSE(watch.established());
}
