/*
 * Checks the byte layout and delivery of Indigo HID messages, using fake builders and a recording
 * client in place of SimulatorKit and the device. Each fake builder writes its arguments into a
 * patterned buffer, so a test can see which builder was used and which bytes the code wrote over
 * the template. IndigoFixture joins the recorder to a transport; tests send through the transport
 * and read the bytes back from the recorder. Delivery errors come out of acknowledged(), not out
 * of send. The last tests put SimulatorHID on top, first over Indigo alone, then mixed with a
 * digitizer connection.
 */
#include "RIDuzudidodUravavi/Displays/SimulatorDisplayInteractionError.h"
#include "RIDuzudidodUravavi/HID/Events/SimulatorHIDError.h"
#include "RIDuzudidodUravavi/HID/Indigo/SimulatorIndigoHIDTransport.h"
#include "RIDuzudidodUravavi/HID/Sender/SimulatorHID.h"

#include "RIDuzudidodUravavi/DeviceControl/SimDeviceNamespace.h"

#include "StandInGuests/BootstrapFolderDevice.h"

#include "RunTask.h"
#include "Support/StandInGuestsProcess.h"
#include "Support/CapturedLog.h"

#include <gtest/gtest.h>

#include <QtEndian>

#include <cstdlib>
#include <cstring>
#include <mutex>

using namespace riduzudidoduravavi;

namespace {

// SimulatorKit's builders as the tests' SimulatorKit makes them: a
// recognisable pattern, with the arguments at the message's start.
IndigoMessageBuffer patterned(std::size_t length, std::initializer_list<std::uint32_t> arguments)
{
    // Allocated with malloc because the buffer is given back with free, as the touch test does
    // with the one it builds itself.
    auto* bytes = static_cast<std::uint8_t*>(std::malloc(length));
    // Byte 0 is 0x5A and byte 1 is 0x07 ^ 0x5A = 0x5D. Because 7 is odd, 256 neighbouring bytes
    // are all different, so a copy taken from a wrong offset shows.
    for (std::size_t index = 0; index < length; ++index)
        bytes[index] = std::uint8_t((index * 7) ^ 0x5A);
    // Arguments replace the pattern from offset 0, four bytes each in little-endian order, so 0xB0
    // reads b0000000 in hex. The length isn't checked and must hold them all.
    std::size_t offset = 0;
    for (std::uint32_t argument : arguments) {
        qToLittleEndian(argument, bytes + offset);
        offset += 4;
    }
    return {bytes, length};
}

// The first word marks the builder: 0xB0 here, 0xCE for the keyboard and 0xAA for arbitrary
// usages. Tests compare it to see that an event took the right one.
IndigoMessageBuffer buttonBuilder(std::int32_t source, std::int32_t direction, std::int32_t target)
{
    return patterned(64, {0xB0, std::uint32_t(source), std::uint32_t(direction), std::uint32_t(target)});
}
IndigoMessageBuffer keyboardBuilder(std::int32_t keyCode, std::int32_t direction) { return patterned(64, {0xCE, std::uint32_t(keyCode), std::uint32_t(direction)}); }
IndigoMessageBuffer arbitraryBuilder(std::int32_t target, std::uint32_t page, std::uint32_t usage, std::int32_t direction)
{
    return patterned(64, {0xAA, std::uint32_t(target), page, usage, std::uint32_t(direction)});
}
// The first word tells whether a second point was passed. The points and the size are dropped, so
// coordinates found in a finished message were written by the code under test.
IndigoMessageBuffer mouseBuilder(const IndigoPoint*, const IndigoPoint* second, std::uint32_t target, std::uintptr_t eventType, IndigoSize, std::uint32_t edge)
{
    return patterned(0x1A0, {second ? 2u : 1u, target, std::uint32_t(eventType), edge});
}
IndigoMessageBuffer trackpadBuilder(IndigoPoint, std::uint32_t target) { return patterned(0x120, {0x7A, target}); }
// An empty buffer, with null bytes and length 0, stands for a builder that could not make its
// message.
IndigoMessageBuffer failingKeyboardBuilder(std::int32_t, std::int32_t) { return {}; }

SimulatorIndigoHID::Builders testBuilders()
{
    // The order is that of the builders' fields; tests below swap the second entry, the keyboard
    // one, for a null or failing builder.
    return {buttonBuilder, keyboardBuilder, arbitraryBuilder, mouseBuilder, trackpadBuilder};
}

// A legacy client that keeps every message and reports deliveries on the queue, failing the ones asked.
class RecordingLegacyClient : public coresim::SimDeviceLegacyHIDClient {
public:
    bool initWithDevice(std::shared_ptr<coresim::SimDevice>, std::exception_ptr*) override { return true; }
    void sendWithMessage(QByteArray message, Completion completion) override
    {
        std::exception_ptr failure;
        {
            std::scoped_lock lock(m_mutex);
            // Recorded before the failure is decided, so a refused delivery still appears in
            // messages().
            m_messages.push_back(message);
            // The flag is cleared as it is used, so one call of failNext affects a single
            // delivery.
            if (m_failNext) {
                m_failNext = false;
                failure = std::make_exception_ptr(duzudevi::UserFacingError(QStringLiteral("delivery refused"), QStringLiteral("test")));
            }
        }
        // Called after the lock is released, so a completion that comes back into this object
        // can't deadlock. A null failure means the message was delivered.
        completion(failure);
    }
    std::vector<QByteArray> messages() const
    {
        std::scoped_lock lock(m_mutex);
        // Returns a copy made under the lock, so a test can look through it while more messages
        // arrive.
        return m_messages;
    }
    void failNext()
    {
        std::scoped_lock lock(m_mutex);
        m_failNext = true;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<QByteArray> m_messages;
    bool m_failNext = false;
};

// The phone screen is 390 by 844 points (1170 by 2532 pixels at a scale of 3). The last argument
// turns on the suppression under which the keyboard is refused while the trackpad still works.
struct IndigoFixture {
    explicit IndigoFixture(radureriredad::ProductFamily family = radureriredad::ProductFamily::iPhone, bool suppressed = false)
        : transport(std::make_shared<SimulatorIndigoHIDTransport>(SimulatorIndigoHIDClient::create(legacy), SimulatorIndigoHID(testBuilders()),
                                                                   SimulatorIndigoHIDTransport::Screen{QSizeF(1170, 2532), 3.0f, family, suppressed}))
    {
    }
    // Must stay declared before transport: members are initialised in this order, and the
    // constructor passes legacy on while making the transport.
    std::shared_ptr<RecordingLegacyClient> legacy = std::make_shared<RecordingLegacyClient>();
    std::shared_ptr<SimulatorIndigoHIDTransport> transport;
};

// Does no bounds check, so the message must have at least four bytes from the offset on.
std::uint32_t wordAt(const QByteArray& message, int offset) { return qFromLittleEndian<std::uint32_t>(message.constData() + offset); }
// Copied rather than read through a pointer, since offsets such as 0x3C are not aligned for a
// double.
double doubleAt(const QByteArray& message, int offset)
{
    double value = 0;
    std::memcpy(&value, message.constData() + offset, sizeof value);
    return value;
}

// Running the task brings out the exception it ended with. Errors of other types pass through to
// the test framework, and a task that succeeds marks the test as failed.
SimulatorHIDError hidFailureOf(QCoro::Task<> task)
{
    try {
        testsupport::runTask(std::move(task));
    } catch (const SimulatorHIDError& error) {
        return error;
    }
    ADD_FAILURE() << "no SimulatorHIDError";
    return SimulatorHIDError::clientDisposed();
}

} // namespace

TEST(SimulatorIndigoHID, ATouchIsTheTwoPayloadMessageComposedFromTheMouseTemplate)
{
    IndigoFixture fixture;
    testsupport::runTask(fixture.transport->touch(SimulatorHIDDirection::down, 390, 844, SimulatorHIDEdge::left, std::nullopt));
    // Waits until the delivery has been reported, so the recorder is sure to hold the message
    // before it is read.
    testsupport::runTask(fixture.transport->client()->acknowledged());
    const std::vector<QByteArray> messages = fixture.legacy->messages();
    ASSERT_EQ(messages.size(), 1u);
    const QByteArray& touch = messages[0];
    // 0x20 bytes of header and two payloads of 144 (0x90) bytes: the second starts at 0x20 + 0x90
    // = 0xB0 and ends at 320.
    ASSERT_EQ(touch.size(), 320);
    EXPECT_EQ(touch.left(0x18), QByteArray(0x18, '\0')) << "the header stays zero";
    EXPECT_EQ(wordAt(touch, 0x18), 144u);
    EXPECT_EQ(touch[0x1C], char(2));
    EXPECT_EQ(wordAt(touch, 0x20), 11u);
    EXPECT_EQ(wordAt(touch, 0xB0), 11u);
    EXPECT_EQ(touch.mid(0x24, 8), touch.mid(0xB4, 8)) << "both payloads carry one time stamp";
    EXPECT_EQ(touch.mid(0x2C, 4), QByteArray(4, '\0'));
    EXPECT_EQ(touch.mid(0xA0, 0x10), QByteArray(0x10, '\0'));
    // The touch is at the far corner, so 390 / 390 and 844 / 844 both give 1.
    EXPECT_NEAR(doubleAt(touch, 0x3C), 1.0, 1e-6);
    EXPECT_NEAR(doubleAt(touch, 0x44), 1.0, 1e-6);
    // Rebuilds the template with the arguments the transport is expected to use. The comparison
    // starts at 0x4C, well past the 16 bytes that hold them, so it looks at the pattern alone.
    const IndigoMessageBuffer built = mouseBuilder(nullptr, nullptr, 0x32, 1, {}, 2);
    const QByteArray mouseTemplate(reinterpret_cast<const char*>(built.bytes), 0x1A0);
    // The byte array above has made its own copy, so the built buffer can go.
    std::free(built.bytes);
    EXPECT_EQ(touch.mid(0x4C, 0xA0 - 0x4C), mouseTemplate.mid(0x4C, 0xA0 - 0x4C)) << "the template's body is copied";
    // These two words are where the second payload is allowed to differ from the first, so the
    // comparison below leaves them out.
    EXPECT_EQ(wordAt(touch, 0xC0), 1u);
    EXPECT_EQ(wordAt(touch, 0xC4), 2u);
    // 0xC8 is 0x38 moved on by one payload of 0x90, and the 0x78 bytes compared reach exactly to
    // the end of the message.
    EXPECT_EQ(touch.mid(0xC8, 0xB0 - 0x38), touch.mid(0x38, 0xB0 - 0x38)) << "the second payload repeats the first";
}

TEST(SimulatorIndigoHID, ButtonsKeysAndTrackpadPhasesUseTheirBuilders)
{
    IndigoFixture fixture;
    testsupport::runTask(fixture.transport->button(SimulatorHIDDirection::down, SimulatorHIDButton::sideButton));
    testsupport::runTask(fixture.transport->button(SimulatorHIDDirection::up, SimulatorHIDButton::volumeUp));
    testsupport::runTask(fixture.transport->remoteButton(SimulatorHIDDirection::down, SimulatorHIDRemoteButton::menu));
    testsupport::runTask(fixture.transport->trackpad(*SimulatorTrackpadPoint::make(0.5, 0.5), SimulatorTrackpadPhase::began));
    testsupport::runTask(fixture.transport->trackpad(*SimulatorTrackpadPoint::make(0.5, 0.5), SimulatorTrackpadPhase::ended));
    testsupport::runTask(fixture.transport->client()->acknowledged());
    const std::vector<QByteArray> messages = fixture.legacy->messages();
    ASSERT_EQ(messages.size(), 5u);
    EXPECT_EQ(messages[0].size(), 64) << "a built message goes out at the builder's length";
    // In little-endian words: builder 0xB0, source 0x0BB8, direction 1 for down, target 0x33.
    EXPECT_EQ(messages[0].left(16).toHex(), QByteArray("b0000000b80b00000100000033000000"));
    // Volume up goes through the arbitrary builder instead: target 0x32, page 0x0C, usage 0xE9,
    // and direction 2 for up.
    EXPECT_EQ(messages[1].left(20).toHex(), QByteArray("aa000000320000000c000000e900000002000000"));
    // The remote's menu button is a key press, code 0x29 with direction 1.
    EXPECT_EQ(messages[2].left(12).toHex(), QByteArray("ce0000002900000001000000"));
    EXPECT_EQ(wordAt(messages[3], 0x38), 0x23u);
    EXPECT_EQ(wordAt(messages[3], 0xD8), 3u);
    EXPECT_EQ(wordAt(messages[4], 0x38), 0x21u);
    // A zero here and at 0x108 must have been written on purpose: the pattern has 0xE6 at 0x64 and
    // 0x62 at 0x108.
    EXPECT_EQ(wordAt(messages[4], 0x64), 0u);
    EXPECT_EQ(wordAt(messages[4], 0xD8), 1u);
    EXPECT_EQ(wordAt(messages[4], 0x108), 0u);
}

TEST(SimulatorIndigoHID, RefusalsComeBeforeAnyMessage)
{
    // Legacy input is suppressed as well, so touch is refused for the product family and the
    // remote button for the suppression.
    IndigoFixture television(radureriredad::ProductFamily::appleTV, true);
    EXPECT_EQ(hidFailureOf(television.transport->touch(SimulatorHIDDirection::down, 1, 1, SimulatorHIDEdge::none, std::nullopt)).kind(),
              SimulatorHIDError::Kind::touchUnsupportedOnAppleTV);
    EXPECT_EQ(hidFailureOf(television.transport->remoteButton(SimulatorHIDDirection::down, SimulatorHIDRemoteButton::select)).message(),
              SimulatorHIDError::legacyInputSuppressed(QStringLiteral("Keyboard")).message());
    testsupport::runTask(television.transport->trackpad(*SimulatorTrackpadPoint::make(0, 0), SimulatorTrackpadPhase::changed));
    EXPECT_EQ(television.legacy->messages().size(), 1u) << "only the trackpad went out";

    IndigoFixture phone;
    SimulatorHIDRoute selected;
    selected.kind = SimulatorHIDRoute::Kind::selected;
    // The refusal is of another error type, which hidFailureOf would not catch, so it is caught
    // here.
    try {
        testsupport::runTask(phone.transport->touch(SimulatorHIDDirection::down, 1, 1, SimulatorHIDEdge::none, selected));
        ADD_FAILURE() << "a display was named over Indigo";
    } catch (const SimulatorDisplayInteractionError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Simulator does not support explicit display routing over Indigo"));
    }
    // A missing builder is noticed on construction, before any message is asked for.
    EXPECT_THROW(SimulatorIndigoHID({buttonBuilder, nullptr, arbitraryBuilder, mouseBuilder, trackpadBuilder}), SimulatorHIDError);
    // A builder that is present but yields nothing can't be noticed on construction, so this line
    // must succeed and only keyboardMessage below may throw.
    SimulatorIndigoHID failing({buttonBuilder, failingKeyboardBuilder, arbitraryBuilder, mouseBuilder, trackpadBuilder});
    try {
        failing.keyboardMessage(4, SimulatorHIDDirection::down);
        ADD_FAILURE() << "a missing message was sent";
    } catch (const SimulatorHIDError& error) {
        EXPECT_EQ(error.kind(), SimulatorHIDError::Kind::simulatorKitUnavailable);
    }
}

TEST(SimulatorIndigoHIDClient, ADeliveryFailureIsReportedOnceAndAClosedClientRefuses)
{
    IndigoFixture fixture;
    const std::shared_ptr<SimulatorIndigoHIDClient> client = fixture.transport->client();
    // With nothing sent there is nothing to wait for, and this returns without an error.
    testsupport::runTask(client->acknowledged());
    fixture.legacy->failNext();
    // Sending doesn't throw although this delivery fails; the error is kept until acknowledged()
    // is called.
    testsupport::runTask(client->send(QByteArray("one")));
    // A later success must not hide the earlier failure.
    testsupport::runTask(client->send(QByteArray("two")));
    try {
        testsupport::runTask(client->acknowledged());
        ADD_FAILURE() << "the failed delivery was not reported";
    } catch (const duzudevi::UserFacingError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("delivery refused"));
    }
    // Reporting the failure has used it up, so this second call returns normally.
    testsupport::runTask(client->acknowledged());
    testsupport::runTask(client->dispose());
    // The transport holds the same client, so disposing of that client closes the transport to
    // further events too.
    EXPECT_EQ(hidFailureOf(fixture.transport->keyboard(SimulatorHIDDirection::down, 4)).message(),
              QStringLiteral("Cannot Connect, HID client has already been disposed of"));
}

TEST(SimulatorHIDOverIndigo, CrownAndWatchButtonAreRefusedAndATapIsAcknowledged)
{
    IndigoFixture fixture;
    // The crown transport is made without a connection, which is why a rotation is refused for
    // want of DTUHID.
    auto hid = std::make_shared<SimulatorHID>(SimulatorHIDTransport::indigo(fixture.transport),
                                              std::make_shared<SimulatorCrownHIDTransport>(nullptr), std::make_shared<SimulatorHIDOperationLease>(),
                                              nullptr, SimulatorHIDEventLogging::redacted);
    const simtest::CapturedLog log;
    const auto failureOf = [&](const SimulatorHIDEvent& event) {
        return hidFailureOf(hid->send(event, log.logger, SimulatorHIDDrain::onClose, radureriredad::DisplaySelection::active(), duzudevi::CancellationToken())).message();
    };
    // A failed press is followed by an attempt to release it. Here the release fails for the same
    // reason, so the message names both failures; the lift below has nothing to release and gives
    // one.
    EXPECT_EQ(failureOf(SimulatorHIDEvent::crown(SimulatorHIDDirection::down, 5)),
              QStringLiteral("Digital Crown rotation requires the DTUHID transport; releasing the gesture then failed: Digital Crown rotation requires "
                             "the DTUHID transport"));
    EXPECT_EQ(failureOf(SimulatorHIDEvent::crown(SimulatorHIDDirection::up, 0)), QStringLiteral("Digital Crown rotation requires the DTUHID transport"));
    EXPECT_EQ(failureOf(SimulatorHIDEvent::watchButton(SimulatorHIDDirection::up, SimulatorWatchButton::side)),
              QStringLiteral("The Apple Watch side button requires the DTUHID transport"));
    EXPECT_TRUE(fixture.legacy->messages().empty());

    testsupport::runTask(hid->send(SimulatorHIDEvent::tapAt(10, 20), log.logger, SimulatorHIDDrain::onClose, radureriredad::DisplaySelection::active(), duzudevi::CancellationToken()));
    // A tap is a press and a lift, and both have been delivered by the time send returns, with the
    // lease free again.
    EXPECT_EQ(fixture.legacy->messages().size(), 2u);
    EXPECT_FALSE(hid->operationLease()->inUse());
    EXPECT_TRUE(testsupport::runTask(hid->close(duzudevi::CancellationToken())));
    // After closing, a new event is refused because the client is disposed of, not for lack of a
    // transport.
    EXPECT_EQ(failureOf(SimulatorHIDEvent::shortKeyPress(4)), QStringLiteral("Cannot Connect, HID client has already been disposed of"));
}

TEST(SimulatorHIDOverIndigo, MixedSendsTheTrackpadOverIndigoAndTouchesToTheDigitizer)
{
    // Declared first and so destroyed last: the guest process outlives the connection made to it.
    xpctests::StandInGuestsProcess guests({remotehid::digitizerService});
    auto device = std::make_shared<standinguests::BootstrapFolderDevice>(guests.paths().bootstrapFolder, [] { return QStringLiteral("Booted"); });
    DTUHIDConnectionTiming quick;
    // Only the pause after the probe is removed; the other times keep their defaults.
    quick.pauseAfterProbe = 0;
    const std::shared_ptr<SimulatorDTUHIDConnection> connection = testsupport::runTask(SimulatorDTUHIDConnection::connect(
        SimulatorXPCConnector(std::make_shared<SimDeviceNamespace>(device, nullptr)), remotehid::digitizerService, duzudevi::CancellationToken(), quick));
    auto digitizer = std::make_shared<SimulatorDigitizerHIDTransport>(
        connection, SimulatorDigitizerHIDTransport::Screen{QSizeF(1920, 1080), 1.0f, radureriredad::ProductFamily::appleTV});
    // Not suppressed, and with the same product family as the digitizer's screen, so both halves
    // refuse touches alike.
    IndigoFixture indigo(radureriredad::ProductFamily::appleTV);
    auto hid = std::make_shared<SimulatorHID>(SimulatorHIDTransport::mixed(digitizer, indigo.transport), std::make_shared<SimulatorCrownHIDTransport>(nullptr),
                                              std::make_shared<SimulatorHIDOperationLease>(), nullptr, SimulatorHIDEventLogging::redacted);
    EXPECT_EQ(hid->transport().kind(), SimulatorHIDTransport::Kind::mixed);
    const simtest::CapturedLog log;
    const SimulatorTrackpadPoint from = *SimulatorTrackpadPoint::make(0.1, 0.5);
    const SimulatorTrackpadPoint to = *SimulatorTrackpadPoint::make(0.9, 0.5);
    // With two steps the pan sends its beginning, two changes and its end, which makes the four
    // messages counted below.
    testsupport::runTask(hid->send(SimulatorHIDEvent::pan(from, to, 2, 0), log.logger, SimulatorHIDDrain::onClose, radureriredad::DisplaySelection::active(), duzudevi::CancellationToken()));
    testsupport::runTask(hid->send(SimulatorHIDEvent::remoteButton(SimulatorHIDRemoteButton::select), log.logger, SimulatorHIDDrain::perEvent, radureriredad::DisplaySelection::active(),
                                   duzudevi::CancellationToken()));
    EXPECT_EQ(indigo.legacy->messages().size(), 4u) << "began, two changes and the end went over Indigo";
    // The press and the lift of the remote button; the probe sent on connecting is not counted.
    EXPECT_EQ(connection->sentCount(), 2) << "the remote button went to the digitizer";
    // The lift noted for the refused press is refused the same way.
    EXPECT_EQ(hidFailureOf(hid->send(SimulatorHIDEvent::touch(SimulatorHIDDirection::down, 1, 1), log.logger, SimulatorHIDDrain::onClose, radureriredad::DisplaySelection::active(),
                                     duzudevi::CancellationToken()))
                  .message(),
              QStringLiteral("Touch input is not supported on tvOS targets (no touchscreen); releasing the gesture then failed: Touch input is not "
                             "supported on tvOS targets (no touchscreen)"));
    EXPECT_TRUE(testsupport::runTask(hid->close(duzudevi::CancellationToken())));
    // Closing the mixed transport must also end the digitizer's connection, not just the Indigo
    // client.
    EXPECT_EQ(connection->channel()->lifecycle(), SimulatorXPCChannel::Lifecycle::invalidated);
}
