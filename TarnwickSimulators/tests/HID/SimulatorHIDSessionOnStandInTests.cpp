#include "DeviceLayer/StandInFixture.h"

#include "RIDuzudidodUravavi/CoreSimulator/CoreSimulatorError.h"
#include "RIDuzudidodUravavi/HID/Commands/SimulatorHIDCommands.h"
#include "RIDuzudidodUravavi/HID/Commands/SimulatorHardwareCommands.h"
#include "RIDuzudidodUravavi/HID/Events/SimulatorHIDError.h"
#include "RIDuzudidodUravavi/HID/Orientation/SimulatorOrientationWrite.h"
#include "RIDuzudidodUravavi/HID/Purple/PurpleWorkspaceMessage.h"
#include "RIDuzudidodUravavi/HID/Purple/SimulatorPurpleHIDTransport.h"
#include "RIDuzudidodUravavi/HID/RemoteHID/DTUHIDMessage.h"
#include "RIDuzudidodUravavi/HID/Session/SimulatorHIDSession.h"
#include "RIDuzudidodUravavi/HID/Session/SimulatorHIDTransportChoice.h"
#include "StandIn/SimulatorKit/StandInSimulatorKit.h"
#include "RIDuzudidodUravavi/Lifecycle/SimulatorLifecycleCommands.h"
#include "RIDuzudidodUravavi/Simulator/SimulatorPowerCommands.h"

#include "RunTask.h"
#include "Support/GuestJournalReading.h"
#include "Support/ScopedDefaultLogger.h"
#include "Support/StandInDisplayDrawing.h"

#include <nlohmann/json.hpp>


#include <cstring>

using namespace riduzudidoduravavi;
using nlohmann::ordered_json;
using simtest::StandInDevices;

namespace {

// The digitizer messages the device's guests noted, after the probe (a hang guard only).
std::vector<ordered_json> digitizerEvents(const QString& journalFile, std::size_t atLeast)
{
    // Entries differ in shape, so the service is read with a default and "message" is checked
    // before it is indexed; operator[] on a const object has no defined result for an absent key.
    // Barriers use the same service but carry no input, so they are left out.
    const auto isDigitizerEvent = [](const ordered_json& entry) {
        return entry.value("service", "") == remotehid::digitizerService.toStdString() && entry.contains("message")
               && entry["message"]["dictionary"]["isBarrier"]["bool"] == false;
    };
    std::vector<ordered_json> events;
    // The filter and the count go on to the journal reader. Callers still assert the exact size,
    // which also catches an event too many.
    for (const ordered_json& entry : simtest::guestJournalEntries(journalFile, isDigitizerEvent, atLeast))
        events.push_back(entry["message"]["dictionary"]);
    return events;
}

// The journal notes each datagram as hex text; it is decoded here so that tests can compare sizes
// and offsets in raw bytes.
std::vector<QByteArray> portDatagrams(const QString& journalFile, const char* port, std::size_t atLeast)
{
    std::vector<QByteArray> datagrams;
    // value() with a text default yields a std::string, so this compares characters, not pointers.
    const auto onPort = [port](const ordered_json& entry) { return entry.value("port", "") == port; };
    for (const ordered_json& entry : simtest::guestJournalEntries(journalFile, onPort, atLeast))
        datagrams.push_back(QByteArray::fromHex(QByteArray::fromStdString(entry["bytes"].get<std::string>())));
    return datagrams;
}

class HIDSessionOnStandIn : public StandInDevices {
protected:
    // Creates a set with one device, boots it and then looks up the device's own side for later
    // inspection. Tests that need a certain framework version install it before calling this.
    std::shared_ptr<Simulator> bootedPhone()
    {
        const QString folder = setFolder();
        // Kept in a member so that the set lives on after this method has returned.
        m_set = openSet(folder);
        const QString udid = addDevice(folder, QStringLiteral("Phone"));
        std::shared_ptr<Simulator> simulator = m_set->simulator(udid);
        testsupport::runTask(simulator->lifecycleCommands()->boot(SimulatorBootConfiguration::defaultConfiguration(), {}));
        m_device = standInDevice(folder, udid);
        return simulator;
    }

    // The installed versions go first, then the base class cleans up. A version left behind would
    // decide the transport of the next test that opens a session without naming one.
    void TearDown() override
    {
        removeFrameworkVersion(QStringLiteral("CoreSimulator"));
        removeFrameworkVersion(QStringLiteral("CoreDevice"));
        StandInDevices::TearDown();
    }

    // Needs bootedPhone to have run, because m_device is null before that.
    QString journal() const { return m_device->guests()->journalFile(); }

    // The stand-in SimulatorKit in the developer folder, known to this process.
    static void installStandInSimulatorKit() { standin::StandInSimulatorKit::install(writeStandInSimulatorKitBundle()); }

    std::shared_ptr<SimulatorSet> m_set;
    std::shared_ptr<standin::StandInDevice> m_device;
};

} // namespace

TEST(SimulatorHIDTransportChoice, TheVersionGateIsNumericAndARequestWins)
{
    struct Case {
        std::optional<QString> version;
        SimulatorHIDTransportType chosen;
    };
    // Version parts compare as numbers: 10 is more than 4, so 1155.10 passes the gate although it
    // sorts lower as text, and 999.10 fails although it sorts higher. 1155.4 itself already takes
    // dtuhid, and an unknown version falls back to indigo.
    for (const Case& sample : {Case{QStringLiteral("1155.4"), SimulatorHIDTransportType::dtuhid}, Case{QStringLiteral("1160"), SimulatorHIDTransportType::dtuhid},
                               Case{QStringLiteral("1155.10"), SimulatorHIDTransportType::dtuhid}, Case{QStringLiteral("1155.3"), SimulatorHIDTransportType::indigo},
                               Case{QStringLiteral("999.10"), SimulatorHIDTransportType::indigo}, Case{std::nullopt, SimulatorHIDTransportType::indigo}}) {
        EXPECT_EQ(chosenTransportType(std::nullopt, sample.version), sample.chosen) << sample.version.value_or(QStringLiteral("none")).toStdString();
    }
    // A request beats the version both ways: indigo on 1160, and dtuhid with no version at all.
    EXPECT_EQ(chosenTransportType(SimulatorHIDTransportType::indigo, QStringLiteral("1160")), SimulatorHIDTransportType::indigo);
    EXPECT_EQ(chosenTransportType(SimulatorHIDTransportType::dtuhid, std::nullopt), SimulatorHIDTransportType::dtuhid);
}

TEST_F(HIDSessionOnStandIn, ATapReachesTheDigitizerAndTheClosedSessionRefusesMore)
{
    // 1160 lies above the 1155.4 gate, so opening without a requested transport is expected to
    // settle on dtuhid.
    installFrameworkVersion(QStringLiteral("CoreSimulator"), QStringLiteral("1160"));
    std::shared_ptr<Simulator> simulator = bootedPhone();
    // Two captures, because the negotiation is logged to the default logger while a send logs to
    // the logger passed to it.
    const simtest::CapturedLog defaultLog;
    const simtest::CapturedLog sendLog;
    std::optional<SimulatorHIDSession> session;
    {
        // The inner block limits the replaced default logger to the opening; the session is
        // declared outside so that it outlasts the block.
        const simtest::ScopedDefaultLogger scoped(defaultLog.logger);
        session = testsupport::runTask(SimulatorHIDSession::open(simulator, std::nullopt, duzudevi::CancellationToken()));
    }
    EXPECT_EQ(defaultLog.count(QStringLiteral("Negotiated the dtuhid HID transport")), 1);
    EXPECT_EQ(session->hid()->description(), QStringLiteral("SimulatorKit HID"));

    // The negative pause does not stop the tap: it is logged as it was given, and both touches
    // still go out.
    testsupport::runTask(session->hid()->send(SimulatorHIDEvent::tapAt(50, 100, -1), sendLog.logger, SimulatorHIDDrain::perEvent, radureriredad::DisplaySelection::active(),
                                              duzudevi::CancellationToken()));
    EXPECT_EQ(sendLog.count(QStringLiteral("Sending Touch <hidden>")), 2);
    EXPECT_EQ(sendLog.count(QStringLiteral("Delay -1.0s")), 1);
    const std::vector<ordered_json> events = digitizerEvents(journal(), 2);
    ASSERT_EQ(events.size(), 2u);
    const ordered_json& down = events[0]["payload"]["dictionary"];
    // Event type 0 is the press and 2 the lift. Points travel as fractions of the display: 50 of
    // 100 points across and 100 of 200 down are both 0.5.
    EXPECT_EQ(down["eventType"]["uint64"], 0u);
    EXPECT_DOUBLE_EQ(down["pointOne"]["dictionary"]["x"]["double"].get<double>(), 0.5);
    EXPECT_DOUBLE_EQ(down["pointOne"]["dictionary"]["y"]["double"].get<double>(), 0.5);
    EXPECT_EQ(events[1]["payload"]["dictionary"]["eventType"]["uint64"], 2u);

    // Closing leaves the lease free but invalidates the connection. A later send must fail with a
    // sentence, since an event on a dead connection would otherwise be lost without notice.
    testsupport::runTask(session->close());
    EXPECT_FALSE(session->hid()->operationLease()->inUse());
    EXPECT_EQ(simtest::failureOf(session->hid()->send(SimulatorHIDEvent::shortKeyPress(4), sendLog.logger, SimulatorHIDDrain::onClose, radureriredad::DisplaySelection::active(),
                                                      duzudevi::CancellationToken())),
              QStringLiteral("The dtuhidd connection (com.apple.coredevice.feature.remote.hid.digitizer) has been invalidated; events sent on it "
                             "would be discarded"));
    testsupport::runTask(simulator->powerCommands()->shutdown(duzudevi::CancellationToken()));
}

TEST_F(HIDSessionOnStandIn, RefusedEventsFailTheSendAfterReleasingWhatTheyHeld)
{
    installFrameworkVersion(QStringLiteral("CoreSimulator"), QStringLiteral("1160"));
    std::shared_ptr<Simulator> simulator = bootedPhone();
    const SimulatorHIDSession session = testsupport::runTask(SimulatorHIDSession::open(simulator, SimulatorHIDTransportType::dtuhid, {}));
    const simtest::CapturedLog log;
    const std::shared_ptr<SimulatorHID> hid = session.hid();
    // Yields the text of the failure, so each refused event can be checked in one expression. All
    // of them share one session, which therefore has to stay usable after every refusal.
    const auto sent = [&](const SimulatorHIDEvent& event) {
        return simtest::failureOf(hid->send(event, log.logger, SimulatorHIDDrain::onClose, radureriredad::DisplaySelection::active(), duzudevi::CancellationToken()));
    };
    // The sentence appears twice because the refused press still counts as held: the cleanup tries
    // to release the crown, and an iPhone refuses that as well.
    EXPECT_EQ(sent(SimulatorHIDEvent::crown(SimulatorHIDDirection::down, 5)),
              QStringLiteral("Digital Crown rotation is only supported on Apple Watch targets, not iPhone; releasing the gesture then failed: Digital "
                             "Crown rotation is only supported on Apple Watch targets, not iPhone"));
    EXPECT_EQ(log.count(QStringLiteral("HID cleanup failed: ")), 1);
    // A release on its own holds nothing, so there is no cleanup failure and the sentence comes
    // once.
    EXPECT_EQ(sent(SimulatorHIDEvent::crown(SimulatorHIDDirection::up, 0)),
              QStringLiteral("Digital Crown rotation is only supported on Apple Watch targets, not iPhone"));
    EXPECT_EQ(sent(SimulatorHIDEvent::delay(std::numeric_limits<double>::infinity())),
              QStringLiteral("A HID delay must be finite, non-negative and representable in nanoseconds, not infs"));
    // The delay is logged before it is checked, so even the refused one leaves a line.
    EXPECT_EQ(log.count(QStringLiteral("Delay infs")), 1);

    // A finger held down when a later event is refused is lifted at its last point.
    const SimulatorTrackpadPoint corner = *SimulatorTrackpadPoint::make(0, 0);
    // The touch succeeds and the trackpad event after it is refused, so the digitizer sees the
    // press and then the lift from the cleanup.
    EXPECT_EQ(sent(SimulatorHIDEvent::composite({SimulatorHIDEvent::touch(SimulatorHIDDirection::down, 25, 50),
                                                 SimulatorHIDEvent::trackpad(SimulatorTrackpadPhase::began, corner)})),
              QStringLiteral("trackpad pan — the tvOS Siri Remote trackpad is not exposed by dtuhidd is not implemented on the DTUHID transport"));
    const std::vector<ordered_json> events = digitizerEvents(journal(), 2);
    // Exactly two also shows that the crown and delay events refused earlier left nothing on the
    // digitizer.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1]["payload"]["dictionary"]["eventType"]["uint64"], 2u) << "the finger was lifted";
    // The lift repeats the press position: 25 of 100 points is 0.25.
    EXPECT_DOUBLE_EQ(events[1]["payload"]["dictionary"]["pointOne"]["dictionary"]["x"]["double"].get<double>(), 0.25);
    // A lease still held after a failure would keep every later send on this simulator waiting.
    EXPECT_FALSE(hid->operationLease()->inUse());
    testsupport::runTask(session.close());
    testsupport::runTask(simulator->powerCommands()->shutdown(duzudevi::CancellationToken()));
}

TEST_F(HIDSessionOnStandIn, IndigoTouchesAndKeysReachTheDevicesDisplay)
{
    // Both the version and the kit are set up before the phone boots and the session opens; the
    // indigo transport builds its messages through SimulatorKit.
    installFrameworkVersion(QStringLiteral("CoreSimulator"), QStringLiteral("1155.3"));
    installStandInSimulatorKit();
    std::shared_ptr<Simulator> simulator = bootedPhone();
    const std::optional<standin::StandInDisplayInfo> display = m_device->displayInfo();
    // Stops the test here, because the optional is dereferenced in the checks below.
    ASSERT_TRUE(display);
    const SimulatorHIDSession session = testsupport::runTask(SimulatorHIDSession::open(simulator, SimulatorHIDTransportType::indigo, {}));
    const simtest::CapturedLog log;
    const auto send = [&](const SimulatorHIDEvent& event) {
        testsupport::runTask(session.hid()->send(event, log.logger, SimulatorHIDDrain::perEvent, radureriredad::DisplaySelection::active(),
                                                 duzudevi::CancellationToken()));
    };
    // The helper is given the state to wait for, but its answer is compared again, so a pointer
    // that never gets there makes the check false.
    const auto pointerBecomes = [&](QPoint position, bool held) {
        const simtest::StandInPointer pointer = simtest::pointerOnceItIs(*display, position, held);
        return pointer.position == position && pointer.buttonHeld == held;
    };
    // The phone is 100 by 200 points on 200 by 400 pixels.
    send(SimulatorHIDEvent::touch(SimulatorHIDDirection::down, 25, 50));
    // Two pixels per point: (25,50) becomes (50,100).
    EXPECT_TRUE(pointerBecomes(QPoint(50, 100), true)) << "the finger went down";
    // A second touch down without a lift in between moves the held finger and is no new press;
    // (75,150) lands on pixel (150,300).
    send(SimulatorHIDEvent::touch(SimulatorHIDDirection::down, 75, 150));
    EXPECT_TRUE(pointerBecomes(QPoint(150, 300), true)) << "and dragged";
    send(SimulatorHIDEvent::touch(SimulatorHIDDirection::up, 75, 150));
    EXPECT_TRUE(pointerBecomes(QPoint(150, 300), false)) << "and lifted";

    // HID keyboard usages: 0xE1 is left Shift, 0x05 is b and 0x04 is a. Shift is held around the
    // first letter and released before the second, so the text must read "Ba". Sent in another
    // order, the capital would be lost or would move.
    for (const auto& [usage, direction] : {std::pair{0xE1u, SimulatorHIDDirection::down}, std::pair{0x05u, SimulatorHIDDirection::down},
                                           std::pair{0x05u, SimulatorHIDDirection::up}, std::pair{0xE1u, SimulatorHIDDirection::up},
                                           std::pair{0x04u, SimulatorHIDDirection::down}, std::pair{0x04u, SimulatorHIDDirection::up}})
        send(SimulatorHIDEvent::keyboard(direction, usage));
    // The typed text is read from the window title, which shows that the keys reached the app and
    // not just the port.
    const QString typed = phoneapp::windowTitle(QStringLiteral("Ba"));
    const QStringList titles = simtest::windowTitlesOnceOneIs(*display, typed);
    EXPECT_TRUE(titles.contains(typed)) << titles.join(QStringLiteral(" | ")).toStdString();
    testsupport::runTask(session.close());
    testsupport::runTask(simulator->powerCommands()->shutdown(duzudevi::CancellationToken()));
}

TEST_F(HIDSessionOnStandIn, AnOlderCoreSimulatorTakesIndigoMessagesThroughSimulatorKit)
{
    installFrameworkVersion(QStringLiteral("CoreSimulator"), QStringLiteral("1155.3"));
    installStandInSimulatorKit();
    std::shared_ptr<Simulator> simulator = bootedPhone();
    // Confirms that the host version is read from the installed framework, since the negotiation
    // below depends on it.
    EXPECT_EQ(hostCoreSimulatorVersion(), QStringLiteral("1155.3"));
    const simtest::CapturedLog defaultLog;
    std::optional<SimulatorHIDSession> session;
    {
        const simtest::ScopedDefaultLogger scoped(defaultLog.logger);
        session = testsupport::runTask(SimulatorHIDSession::open(simulator, std::nullopt, duzudevi::CancellationToken()));
    }
    EXPECT_EQ(defaultLog.count(QStringLiteral("Negotiated the indigo HID transport")), 1);
    EXPECT_EQ(session->hid()->transport().kind(), SimulatorHIDTransport::Kind::indigo);
    const simtest::CapturedLog log;
    testsupport::runTask(session->hid()->send(SimulatorHIDEvent::tapAt(50, 100), log.logger, SimulatorHIDDrain::onClose, radureriredad::DisplaySelection::active(), duzudevi::CancellationToken()));
    testsupport::runTask(session->hid()->send(SimulatorHIDEvent::shortKeyPress(4), log.logger, SimulatorHIDDrain::onClose, radureriredad::DisplaySelection::active(), duzudevi::CancellationToken()));
    // The tap and the key press each give a down and an up message, hence four.
    const std::vector<QByteArray> messages = portDatagrams(journal(), standin::StandInSimulatorKit::indigoPort, 4);
    ASSERT_EQ(messages.size(), 4u);
    std::vector<int> sizes;
    for (const QByteArray& message : messages)
        sizes.push_back(int(message.size()));
    // Sorting makes the comparison independent of the order in which the journal noted the
    // messages.
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<int>{64, 64, 320, 320})) << "two touch messages and two key messages at their own lengths";
    for (const QByteArray& message : messages) {
        // Skips the key messages: the value read below ends at byte 0x3C + 8 = 68, past the end of
        // their 64 bytes.
        if (message.size() != 320)
            continue;
        double fraction = 0;
        // 0x3C is 60, not a multiple of 8, so the double may be misaligned; memcpy copies it
        // without reading through a misaligned pointer.
        std::memcpy(&fraction, message.constData() + 0x3C, sizeof fraction);
        // The tap at (50,100) on 100 by 200 points gives 0.5 on both axes.
        EXPECT_DOUBLE_EQ(fraction, 0.5);
    }
    // The indigo transport refuses the crown whatever the product family. This is a release with
    // nothing held, so the sentence stands alone.
    EXPECT_EQ(simtest::failureOf(session->hid()->send(SimulatorHIDEvent::crown(SimulatorHIDDirection::up, 0), log.logger, SimulatorHIDDrain::onClose, radureriredad::DisplaySelection::active(),
                                                      duzudevi::CancellationToken())),
              QStringLiteral("Digital Crown rotation requires the DTUHID transport"));
    testsupport::runTask(session->close());
    // After the close the indigo client fails with its own sentence, different from the one for an
    // invalidated dtuhid connection.
    EXPECT_EQ(simtest::failureOf(session->hid()->send(SimulatorHIDEvent::shortKeyPress(4), log.logger, SimulatorHIDDrain::onClose, radureriredad::DisplaySelection::active(),
                                                      duzudevi::CancellationToken())),
              QStringLiteral("Cannot Connect, HID client has already been disposed of"));
    testsupport::runTask(simulator->powerCommands()->shutdown(duzudevi::CancellationToken()));
}

TEST_F(HIDSessionOnStandIn, RotationGoesOutAsTheOrientationPickerReport)
{
    // This test installs a CoreDevice version and leaves CoreSimulator alone; the orientation
    // travels as a vendor-defined report, not as a digitizer event.
    installFrameworkVersion(QStringLiteral("CoreDevice"), QStringLiteral("420.2.1"));
    std::shared_ptr<Simulator> simulator = bootedPhone();
    testsupport::runTask(writeOrientation(simulator, SimulatorDeviceOrientation::landscapeLeft, duzudevi::CancellationToken()));
    // The same filter as for digitizer events, but on the vendor-defined service.
    const auto vendorEvents = [](const ordered_json& entry) {
        return entry.value("service", "") == remotehid::vendorDefinedService.toStdString() && entry.contains("message")
               && entry["message"]["dictionary"]["isBarrier"]["bool"] == false;
    };
    const std::vector<ordered_json> reports = simtest::guestJournalEntries(journal(), vendorEvents, 1);
    ASSERT_EQ(reports.size(), 1u);
    const ordered_json& message = reports[0]["message"]["dictionary"];
    EXPECT_EQ(message["messageType"]["string"], "IndigoVendorDefinedEvent");
    const ordered_json& payload = message["payload"]["dictionary"];
    EXPECT_EQ(payload["usagePage"]["uint64"], 0xFF61u);
    // The journal keeps the report's bytes as base64, so they are decoded before the comparison.
    const QByteArray data = QByteArray::fromBase64(QByteArray::fromStdString(payload["data"]["data"].get<std::string>()));
    // The expected bytes come from the transport's own report builder. The check is thus that
    // landscapeLeft is sent under these three names and arrives unaltered, not how the report is
    // laid out.
    EXPECT_EQ(data, SimulatorVendorHIDTransport::report(QStringLiteral("orientation-picker-control"), QStringLiteral("enum"),
                                                        QStringLiteral("landscape-left"))
                        .data);
    // The report connection is the simulator's one and stays open for the next report.
    testsupport::runTask(writeOrientation(simulator, SimulatorDeviceOrientation::portrait, duzudevi::CancellationToken()));
    // The journal is read from its beginning each time, so two entries are the earlier report plus
    // the new one.
    EXPECT_EQ(simtest::guestJournalEntries(journal(), vendorEvents, 2).size(), 2u);
    // The connection belongs to the simulator's shared commands and stays open between writes, so
    // it is closed here before the shutdown.
    testsupport::runTask(SimulatorHIDCommands::of(simulator)->disconnect());
    testsupport::runTask(simulator->powerCommands()->shutdown(duzudevi::CancellationToken()));
}

TEST_F(HIDSessionOnStandIn, TheWorkspacePortTakesOrientationAndLockAndTheShakeIsANotification)
{
    std::shared_ptr<Simulator> simulator = bootedPhone();
    const std::shared_ptr<SimulatorPurpleHIDTransport> purple = SimulatorPurpleHIDTransport::of(simulator);
    // Asking twice for the same simulator gives the same transport object.
    EXPECT_EQ(purple, SimulatorPurpleHIDTransport::of(simulator));
    testsupport::runTask(purple->sendOrientation(workspacePortOrientation(SimulatorHIDDeviceOrientation::landscapeLeft, SimulatorOrientationConvention::device)));
    SimulatorHardwareCommands hardware(simulator);
    testsupport::runTask(hardware.lock());
    hardware.shake();

    // Each message comes on a connection of its own, so the journal may note them in either order.
    std::vector<QByteArray> messages = portDatagrams(journal(), "PurpleWorkspacePort", 2);
    ASSERT_EQ(messages.size(), 2u);
    // Orders the two messages by the four bytes at offset 24, which differ between them: 0x32
    // sorts before 0xF6, so the orientation comes first and the lock second.
    std::sort(messages.begin(), messages.end(), [](const QByteArray& left, const QByteArray& right) { return left.mid(24, 4) < right.mid(24, 4); });
    EXPECT_EQ(messages[0].size(), 108);
    EXPECT_EQ(messages[0].mid(24, 4).toHex(), QByteArray("32000200"));
    // Two little-endian 32-bit numbers, 4 and then 3; the second is the orientation.
    EXPECT_EQ(messages[0].mid(72, 8).toHex(), QByteArray("0400000003000000")) << "landscapeLeft under the device convention is 3";
    EXPECT_EQ(messages[1].mid(24, 4).toHex(), QByteArray("f6030200"));
    // The expected start is taken from a message for another orientation, so these eight bytes
    // must not depend on which one is sent.
    EXPECT_EQ(messages[0].left(8), PurpleWorkspaceMessage::orientation(SimulatorHIDDeviceOrientation::landscapeRight).left(8));
    // The shake goes to the notification port, which is why the workspace port above holds just
    // two messages.
    const std::vector<QByteArray> notifications = portDatagrams(journal(), standin::notificationCenterPort, 1);
    ASSERT_EQ(notifications.size(), 1u);
    EXPECT_EQ(notifications[0], QByteArray("com.apple.UIKit.SimulatorShake"));

    testsupport::runTask(simulator->powerCommands()->shutdown(duzudevi::CancellationToken()));
    // The transport object outlives the shutdown, but its port can no longer be found, so sending
    // reports that instead of dropping the message.
    EXPECT_EQ(simtest::failureOf(purple->sendLock()), QStringLiteral("Could not find PurpleWorkspacePort in simulator bootstrap namespace"));
    // shake is a plain call and throws directly, so the error is caught here and not read from a
    // task.
    try {
        hardware.shake();
        ADD_FAILURE() << "a shut-down device took the shake";
    } catch (const coresim::CoreSimulatorError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Unable to post the notification: the device is not booted."));
    }
}

TEST_F(HIDSessionOnStandIn, TheSharedHIDOpensOnceAndReopensAfterADisconnect)
{
    installFrameworkVersion(QStringLiteral("CoreSimulator"), QStringLiteral("1160"));
    std::shared_ptr<Simulator> simulator = bootedPhone();
    const std::shared_ptr<SimulatorHIDCommands> commands = SimulatorHIDCommands::of(simulator);
    EXPECT_EQ(commands, SimulatorHIDCommands::of(simulator));
    const std::shared_ptr<SimulatorHID> first = testsupport::runTask(commands->connect(duzudevi::CancellationToken()));
    // A second connect returns the open HID and builds no new one.
    EXPECT_EQ(testsupport::runTask(commands->connect(duzudevi::CancellationToken())), first);
    testsupport::runTask(commands->disconnect());
    // first still points to the old HID after the disconnect, so its channel can be asked for its
    // final state.
    EXPECT_EQ(first->transport().digitizer()->connection()->channel()->lifecycle(), SimulatorXPCChannel::Lifecycle::invalidated);
    const std::shared_ptr<SimulatorHID> second = testsupport::runTask(commands->connect(duzudevi::CancellationToken()));
    // first is still alive, so its address cannot have been reused; a different pointer proves a
    // new object.
    EXPECT_NE(second, first);
    // The lease has to survive the reconnect: with a new one, an operation on the old HID and one
    // on the new HID could run at the same time.
    EXPECT_EQ(second->operationLease(), first->operationLease()) << "every HID of a simulator shares its lease";
    // A change of the simulator's state drops the shared HID.
    testsupport::runTask(simulator->powerCommands()->shutdown(duzudevi::CancellationToken()));
    const std::shared_ptr<SimulatorXPCChannel> channel = second->transport().digitizer()->connection()->channel();
    // The shared HID is dropped in reaction to the state change, which need not be complete when
    // the shutdown returns, so the test waits for it and then checks the state again.
    testsupport::waitUntil([&] { return channel->lifecycle() == SimulatorXPCChannel::Lifecycle::invalidated; });
    EXPECT_EQ(channel->lifecycle(), SimulatorXPCChannel::Lifecycle::invalidated);
}

TEST_F(HIDSessionOnStandIn, WithClosesTheSessionEvenWhenItsBodyFails)
{
    installFrameworkVersion(QStringLiteral("CoreSimulator"), QStringLiteral("1160"));
    std::shared_ptr<Simulator> simulator = bootedPhone();
    // A shared slot that the body fills, so the HID can still be inspected after with has failed
    // and returned nothing.
    auto opened = std::make_shared<std::shared_ptr<SimulatorHID>>();
    // A lambda coroutine finds its captures in the closure object, not in its own frame, so
    // failingBody is a named local that lives until the run is over.
    const auto failingBody = [opened](std::shared_ptr<SimulatorHID> hid) -> QCoro::Task<int> {
        *opened = hid;
        throw SimulatorHIDError::dtuhidGestureInterrupted();
        // Never reached, but a co_return makes the lambda a coroutine: the throw then ends up in
        // the task and not in the call that creates it.
        co_return 0;
    };
    // The body's own error comes out unchanged, so closing the session neither hides nor rewords
    // it.
    EXPECT_EQ(simtest::failureOf(SimulatorHIDSession::with<int>(simulator, SimulatorHIDTransportType::dtuhid, failingBody, duzudevi::CancellationToken())),
              SimulatorHIDError::dtuhidGestureInterrupted().message());
    ASSERT_TRUE(*opened);
    // The connection is invalidated although the body threw, so the close does not depend on the
    // body succeeding.
    EXPECT_EQ((*opened)->transport().digitizer()->connection()->channel()->lifecycle(), SimulatorXPCChannel::Lifecycle::invalidated);
    EXPECT_FALSE((*opened)->operationLease()->inUse());
    testsupport::runTask(simulator->powerCommands()->shutdown(duzudevi::CancellationToken()));
}
