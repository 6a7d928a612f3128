#include "Front/StandInServiceWireFixture.h"

#include "RIDuzudidodUravavi/DeviceControl/DeviceControlIdentifiers.h"
#include "RIDuzudidodUravavi/HID/Indigo/SimulatorIndigoHID.h"
#include "RIDuzudidodUravavi/HID/Orientation/SimulatorOrientationWrite.h"
#include "RIDuzudidodUravavi/HID/Purple/PurpleWorkspaceMessage.h"
#include "RIDuzudidodUravavi/HID/RemoteHID/DTUHIDMessage.h"
#include "RIDuzudidodUravavi/HID/Vendor/SimulatorVendorHIDTransport.h"
#include "StandIn/CoreSimulator/StandInGuestProcess.h"
#include "StandIn/SimulatorKit/StandInSimulatorKit.h"

#include "Support/GuestJournalReading.h"
#include "Support/StandInDisplayDrawing.h"

#include "ServiceWire/SharedSurface.h"

#include <QtEndian>

#include <cstring>
#include <dlfcn.h>

using duzudevi::Json;
using nlohmann::ordered_json;
using simtest::ServiceProcess;
using simtest::StandInServiceWire;

namespace {

// A phone the stand-in service attached, its screen's surface showing the phone app.
class StandInServiceInput : public StandInServiceWire {
protected:
    // The CoreSimulator version chooses the HID transport the service takes.
    void attachPhone(const QString& coreSimulatorVersion = QStringLiteral("1160"))
    {
        // Booting comes first because it also writes the framework versions and opens the folders
        // that the service needs once it runs.
        m_phone = bootPhoneForTheService(coreSimulatorVersion);
        m_service.emplace(QStringLiteral(TARNWICK_STANDIN_SERVICE), serviceEnvironment(), serviceLauncher());
        // A fatal assertion leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE
        // to stop the test as well.
        ASSERT_TRUE(m_service->started());
        const simtest::AttachAnswer attached = attach(*m_service, m_phone);
        ASSERT_TRUE(attached.reply.is_object()) << "the attach has a reply";
        // The surface takes both descriptors in the order they arrived, so the count is checked
        // before they are indexed.
        ASSERT_EQ(attached.descriptors.size(), 2);
        m_surface = servicewire::SharedSurface::adopt(attached.descriptors[0], attached.descriptors[1]);
        ASSERT_TRUE(m_surface);
        // The tests compare pixels with the app's own colours, so none may go on before the app is
        // on the screen.
        ASSERT_TRUE(simtest::frameShowingThePhoneApp(m_surface));
    }

    void TearDown() override
    {
        // The service goes before the phone it is attached to is shut down, and the base class
        // cleans up last.
        m_service.reset();
        // The pointer is null when a test ended before its phone was booted.
        if (m_phone.simulator)
            testsupport::runTask(m_phone.simulator->powerCommands()->shutdown(duzudevi::CancellationToken()));
        StandInServiceWire::TearDown();
    }

    // Phase 0 presses, 1 moves and 2 lifts; x and y are fractions of the screen from its top left
    // corner. The assertion covers only the sending, so a test must still wait for the effect.
    void touch(int phase, double x, double y) const
    {
        ASSERT_TRUE(m_service->call(QStringLiteral("touchWithDevice:phase:x:y:edge:"), Json::array({m_phone.udid, phase, x, y, nullptr})));
    }

    // One call is one change of one key. Shift is a key like the others and stays down until its
    // own release is sent.
    void key(std::uint32_t usage, bool isDown) const
    {
        ASSERT_TRUE(m_service->call(QStringLiteral("keyWithDevice:usage:isDown:"), Json::array({m_phone.udid, usage, isDown})));
    }

    // The service's answer to a rotation: its error text, or none.
    std::optional<std::string> rotate(const char* orientation) const
    {
        // The reply is found by its id. A fixed 7 is enough because each rotation waits for its
        // answer before the next is sent, and the attach used 1.
        if (!m_service->call(QStringLiteral("rotateWithDevice:to:reply:"), Json::array({m_phone.udid, orientation}), 7))
            return "the call did not go out";
        const std::optional<Json> reply = m_service->reply(7);
        if (!reply)
            return "no reply";
        // The error is the reply's first argument, and null means success. dump() keeps the JSON
        // quotes, so a caller compares with text such as "\"Unknown orientation.\"".
        const Json& error = (*reply)["args"][0];
        return error.is_null() ? std::nullopt : std::optional<std::string>(error.dump());
    }

    // The first frame whose pixel shows the colour, else the last one (a hang guard only).
    QColor pixelOnceItShows(QPoint pixel, const QColor& colour) const
    {
        // rgb() leaves transparency out of the comparison, so only red, green and blue have to
        // match.
        const std::optional<QImage> frame =
            simtest::frameWhen(m_surface, [&](const QImage& image) { return image.pixelColor(pixel).rgb() == colour.rgb(); });
        // With no frame at all the colour is an invalid one, which equals no mark, so the caller's
        // expectation fails instead of reading a missing picture.
        return frame ? frame->pixelColor(pixel) : QColor();
    }

    // atLeast is the number of entries to wait for, not a promise about the result, so callers
    // check the size before they index.
    std::vector<ordered_json> digitizerPayloads(const char* messageType, std::size_t atLeast) const
    {
        // The order of the conditions matters: indexing a const JSON object by a key it lacks is
        // undefined, so "message" is looked for before it is read.
        const auto ofType = [messageType](const ordered_json& entry) {
            return entry.value("service", "") == riduzudidoduravavi::remotehid::digitizerService.toStdString() && entry.contains("message")
                   && entry["message"]["dictionary"]["messageType"]["string"] == messageType;
        };
        std::vector<ordered_json> payloads;
        // The journal wraps each value in an object named after its type, which is why every step
        // down passes through "dictionary" and numbers are read from "uint64" or "double".
        for (const ordered_json& entry : simtest::guestJournalEntries(m_phone.guestsJournal, ofType, atLeast))
            payloads.push_back(entry["message"]["dictionary"]["payload"]["dictionary"]);
        return payloads;
    }

    simtest::ServiceReachablePhone m_phone;
    std::optional<ServiceProcess> m_service;
    std::shared_ptr<const servicewire::SharedSurface> m_surface;
};

// The Indigo messages the device's guests noted, in order (a hang guard only).
std::vector<QByteArray> indigoMessages(const QString& journal, std::size_t atLeast)
{
    const auto onIndigoPort = [](const ordered_json& entry) { return entry.value("port", "") == standin::StandInSimulatorKit::indigoPort; };
    std::vector<QByteArray> messages;
    // The journal keeps the bytes as hex text. They are turned back into raw bytes so that tests
    // can read fields at their offsets.
    for (const ordered_json& entry : simtest::guestJournalEntries(journal, onIndigoPort, atLeast))
        messages.push_back(QByteArray::fromHex(QByteArray::fromStdString(entry["bytes"].get<std::string>())));
    return messages;
}

// The mouse message the stand-in SimulatorKit builds, which a touch message is composed from.
QByteArray mouseTemplate(riduzudidoduravavi::IndigoPoint point, std::uint32_t direction)
{
    // The builder is looked up at run time, and RTLD_LOCAL keeps the library's symbols from
    // serving later lookups by other libraries.
    void* code = ::dlopen(TARNWICK_STANDIN_SIMULATORKIT, RTLD_NOW | RTLD_LOCAL);
    const auto builder = reinterpret_cast<riduzudidoduravavi::IndigoMessageForMouseNSEvent>(::dlsym(code, "IndigoHIDMessageForMouseNSEvent"));
    const riduzudidoduravavi::IndigoMessageBuffer built = builder(&point, nullptr, 0x32, direction, {1, 1}, 0);
    // QByteArray copies the bytes here, which has to happen before the buffer is freed and the
    // library unloaded.
    const QByteArray bytes(reinterpret_cast<const char*>(built.bytes), qsizetype(built.length));
    // The builder hands its buffer over to the caller, who frees it.
    std::free(built.bytes);
    ::dlclose(code);
    return bytes;
}

double fractionAt(const QByteArray& message, int offset)
{
    // The offsets used, such as 0x3C, are not multiples of eight, so the value is copied out
    // rather than read through a misaligned double pointer.
    double value = 0;
    std::memcpy(&value, message.constData() + offset, sizeof value);
    return value;
}

// The phone's display is 200 by 400 pixels.
QPoint displayPixel(double x, double y)
{
    // The fractions 0.25 and 0.75 give pixel (50, 300); the conversion to int cuts off any
    // remainder.
    return QPoint(int(x * 200), int(y * 400));
}

} // namespace

TEST_F(StandInServiceInput, TapsAndDragsMarkThePhoneAppWhereTheyLand)
{
    ASSERT_NO_FATAL_FAILURE(attachPhone());
    touch(0, 0.25, 0.75);
    touch(2, 0.25, 0.75);
    // Waiting here keeps the tap apart from the drag that follows. The lift at the same pixel must
    // not replace the press colour, which the last look at this pixel confirms.
    EXPECT_EQ(pixelOnceItShows(displayPixel(0.25, 0.75), phoneapp::pressMarkColour), phoneapp::pressMarkColour);

    touch(0, 0.6, 0.2);
    touch(1, 0.7, 0.3);
    touch(1, 0.8, 0.4);
    touch(2, 0.8, 0.4);
    // The release mark is the last thing the drag draws, so once it shows, the next frame can be
    // checked for all the earlier marks without more waiting.
    EXPECT_EQ(pixelOnceItShows(displayPixel(0.8, 0.4), phoneapp::releaseMarkColour), phoneapp::releaseMarkColour) << "the drag let go at its end";
    const std::optional<QImage> frame = m_surface->frame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->pixelColor(displayPixel(0.6, 0.2)), phoneapp::pressMarkColour) << "the drag pressed at its start";
    // This is pixel (140, 120) of 200 by 400, in the top right quarter, which must still have its
    // plain background.
    EXPECT_EQ(frame->pixelColor(displayPixel(0.7, 0.3)), phoneapp::quadrantColour(phoneapp::Quadrant::topRight)) << "moving presses nothing";
    EXPECT_EQ(frame->pixelColor(displayPixel(0.25, 0.75)), phoneapp::pressMarkColour) << "the tap's mark stays";
    EXPECT_FALSE(simtest::pointerOnStandInDisplay(m_phone.display).buttonHeld);
}

TEST_F(StandInServiceInput, ATapOnTheTurnedScreenMarksThePixelItShowsIn)
{
    ASSERT_NO_FATAL_FAILURE(attachPhone());
    // The wire's fractions are of the screen as shown; the display keeps its pixels upright.
    const struct {
        const char* rotation;
        // The sizes are in points: 200 by 400 pixels at scale 2 are 100 by 200 upright, and a
        // quarter turn swaps the sides.
        double shownWidth;
        double shownHeight;
        // Each case touches (0.25, 0.75) of the shown screen. For rot90 the upright fractions are
        // (y, 1 - x) = (0.75, 0.75), so pixel (150, 300); for rot180 (1 - x, 1 - y), so (150,
        // 100); for rot270 (1 - y, x), so (50, 100). All four pixels differ, so a mark from an
        // earlier turn cannot pass for a later one.
        QPoint marked;
    } cases[] = {{"rot90", 200, 100, QPoint(150, 300)},
                 {"rot180", 100, 200, QPoint(150, 100)},
                 {"rot270", 200, 100, QPoint(50, 100)},
                 {"rot0", 100, 200, QPoint(50, 300)}};
    for (const auto& each : cases) {
        // The turn starts in the device's guests, not with a call to the service, so the service
        // has to notice it by itself.
        ASSERT_TRUE(simtest::tellStandInGuests(m_phone.guestsControl, {{"command", "rotate"}, {"rotation", each.rotation}}));
        const Json turned{{"kind", "call"},
                          {"sel", "screenChangedWithDevice:rotation:width:height:"},
                          {"args", Json::array({m_phone.udid, each.rotation, each.shownWidth, each.shownHeight})}};
        // The touch must wait for this call: until the service knows of the turn, it could place
        // the fractions by the previous rotation. The comparison is by value, so 200 and 200.0 are
        // equal.
        ASSERT_TRUE(m_service->receiveMatching([&](const Json& call) { return call == turned; })) << each.rotation;
        touch(0, 0.25, 0.75);
        touch(2, 0.25, 0.75);
        EXPECT_EQ(pixelOnceItShows(each.marked, phoneapp::pressMarkColour), phoneapp::pressMarkColour) << each.rotation;
    }
}

TEST_F(StandInServiceInput, KeysWithShiftTypeThePhoneAppsText)
{
    ASSERT_NO_FATAL_FAILURE(attachPhone());
    // Keyboard usages: Shift, "a", "b", "1" and Shift again for "!".
    const std::vector<std::pair<std::uint32_t, bool>> keys{{0xE1, true}, {0x04, true}, {0x04, false}, {0xE1, false}, {0x05, true}, {0x05, false},
                                                           {0x1E, true}, {0x1E, false}, {0xE1, true}, {0x1E, true}, {0x1E, false}, {0xE1, false}};
    // The order is what is tested: "a" between Shift's press and release gives "A", while "b"
    // after the release stays small.
    for (const auto& [usage, isDown] : keys)
        key(usage, isDown);
    const QString typed = phoneapp::windowTitle(QStringLiteral("Ab1!"));
    const QStringList titles = simtest::windowTitlesOnceOneIs(m_phone.display, typed);
    EXPECT_TRUE(titles.contains(typed)) << titles.join(QStringLiteral(" | ")).toStdString();
    const QRect line = phoneapp::textLine(m_surface->size());
    // One nearly black pixel, with a grey value below 32 of 255, counts as text. Only the left
    // half of the line is searched. QRect's bottom() is the last row inside, hence the "<=".
    const auto showsText = [&](const QImage& image) {
        for (int x = line.left(); x < line.left() + line.width() / 2; ++x) {
            for (int y = line.top(); y <= line.bottom(); ++y) {
                if (qGray(image.pixel(x, y)) < 0x20)
                    return true;
            }
        }
        return false;
    };
    // The title and the picture reach the test by separate ways, so seeing the title does not mean
    // that the text is drawn yet.
    const std::optional<QImage> frame = simtest::frameWhen(m_surface, showsText);
    ASSERT_TRUE(frame);
    // The wait may end with a frame that never matched, so the frame is tested once more.
    EXPECT_TRUE(showsText(*frame)) << "the typed text is drawn on the app's text line";

    // The daemon's probe is a key message too, but a barrier.
    const auto keyEvents = [](const ordered_json& entry) {
        return entry.value("service", "") == riduzudidoduravavi::remotehid::digitizerService.toStdString() && entry.contains("message")
               && entry["message"]["dictionary"]["messageType"]["string"] == "IndigoKeyboardButtonEvent"
               && entry["message"]["dictionary"]["isBarrier"]["bool"] == false;
    };
    std::vector<std::pair<std::uint32_t, bool>> journalled;
    for (const ordered_json& entry : simtest::guestJournalEntries(m_phone.guestsJournal, keyEvents, keys.size())) {
        const ordered_json& payload = entry["message"]["dictionary"]["payload"]["dictionary"];
        // State 1 is a press, and any other value is taken as a release.
        journalled.emplace_back(payload["usageCode"]["uint64"].get<std::uint32_t>(), payload["state"]["uint64"] == 1u);
    }
    // Comparing whole lists also catches keys that are missing, doubled or out of order.
    EXPECT_EQ(journalled, keys) << "each key goes out as its usage, pressed or released";
}

TEST_F(StandInServiceInput, TwoFingersButtonsAndShakeStayInTheJournal)
{
    ASSERT_NO_FATAL_FAILURE(attachPhone());
    ASSERT_TRUE(m_service->call(QStringLiteral("twoFingerTouchWithDevice:phase:x1:y1:x2:y2:"), Json::array({m_phone.udid, 0, 0.2, 0.2, 0.8, 0.8})));
    ASSERT_TRUE(m_service->call(QStringLiteral("twoFingerTouchWithDevice:phase:x1:y1:x2:y2:"), Json::array({m_phone.udid, 2, 0.2, 0.2, 0.8, 0.8})));
    // A single call stands for a full press of the button; the journal is expected to hold two
    // messages for it, state 1 and then state 2.
    ASSERT_TRUE(m_service->call(QStringLiteral("pressWithDevice:button:"), Json::array({m_phone.udid, "home"})));
    ASSERT_TRUE(m_service->call(QStringLiteral("shakeWithDevice:"), Json::array({m_phone.udid})));

    const std::vector<ordered_json> fingers = digitizerPayloads("IndigoDigitizerEvent", 2);
    ASSERT_EQ(fingers.size(), 2u);
    EXPECT_EQ(fingers[0]["eventType"]["uint64"], 0u);
    EXPECT_EQ(fingers[1]["eventType"]["uint64"], 2u);
    EXPECT_DOUBLE_EQ(fingers[0]["pointTwo"]["dictionary"]["x"]["double"].get<double>(), 0.8);
    const std::vector<ordered_json> buttons = digitizerPayloads("IndigoButtonEvent", 2);
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]["usageCode"]["uint64"], 0x40u) << "the home button's consumer usage";
    EXPECT_EQ(buttons[0]["state"]["uint64"], 1u);
    EXPECT_EQ(buttons[1]["state"]["uint64"], 2u);
    // The shake does not go through the digitizer service. It reaches the notification centre's
    // port as the bare name of a notification.
    const auto shakes = [](const ordered_json& entry) {
        return entry.value("port", "") == standin::notificationCenterPort
               && QByteArray::fromHex(QByteArray::fromStdString(entry.value("bytes", ""))) == "com.apple.UIKit.SimulatorShake";
    };
    EXPECT_EQ(simtest::guestJournalEntries(m_phone.guestsJournal, shakes, 1).size(), 1u);

    EXPECT_FALSE(simtest::pointerOnStandInDisplay(m_phone.display).buttonHeld) << "one pointer cannot show two fingers";
    // The absence of a mark cannot be waited for, so this frame is read only after the journal has
    // shown that the touches arrived.
    const std::optional<QImage> frame = m_surface->frame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->pixelColor(displayPixel(0.2, 0.2)), phoneapp::quadrantColour(phoneapp::Quadrant::topLeft));
}

TEST_F(StandInServiceInput, ADragHeldWhenTheAppsConnectionClosesIsLetGo)
{
    ASSERT_NO_FATAL_FAILURE(attachPhone());
    // No lift is sent in this test, so the finger is still down when the connection closes.
    touch(0, 0.5, 0.5);
    touch(1, 0.6, 0.6);
    EXPECT_EQ(pixelOnceItShows(displayPixel(0.5, 0.5), phoneapp::pressMarkColour), phoneapp::pressMarkColour);
    // Both the place and the button are waited for, because closing before the move has arrived
    // would make the release position meaningless.
    const simtest::StandInPointer held = simtest::pointerOnceItIs(m_phone.display, displayPixel(0.6, 0.6), true);
    ASSERT_TRUE(held.buttonHeld) << "the finger is down on the display";
    ASSERT_EQ(held.position, displayPixel(0.6, 0.6)) << "and it moved";
    m_service->closeConnection();
    // Losing its connection is a normal end for the service, so it has to exit with 0.
    EXPECT_EQ(m_service->waitForExit(), 0);
    // The display takes the service's last requests after the service is gone.
    const simtest::StandInPointer pointer = simtest::pointerOnceItIs(m_phone.display, displayPixel(0.6, 0.6), false);
    EXPECT_FALSE(pointer.buttonHeld);
    EXPECT_EQ(pointer.position, displayPixel(0.6, 0.6)) << "let go where it was";
    // The third event is the service's own: the test sent only the press and the move.
    const std::vector<ordered_json> touches = digitizerPayloads("IndigoDigitizerEvent", 3);
    ASSERT_GE(touches.size(), 3u);
    EXPECT_EQ(touches.back()["eventType"]["uint64"], 2u) << "the service lifted the finger as it closed";
    // The lift belongs where the finger last was, at 0.6, and not where it was pressed, at 0.5.
    EXPECT_DOUBLE_EQ(touches.back()["pointOne"]["dictionary"]["x"]["double"].get<double>(), 0.6);
}

TEST_F(StandInServiceInput, ARotationIsTheOrientationPickerReportWhereTheDeviceTakesIt)
{
    ASSERT_NO_FATAL_FAILURE(attachPhone());
    EXPECT_EQ(rotate("landscapeLeft"), std::nullopt);
    // The unknown name gets an error and must send nothing, which the count of exactly one report
    // below confirms.
    EXPECT_EQ(rotate("sideways"), "\"Unknown orientation.\"");
    const auto vendorEvents = [](const ordered_json& entry) {
        return entry.value("service", "") == riduzudidoduravavi::remotehid::vendorDefinedService.toStdString() && entry.contains("message")
               && entry["message"]["dictionary"]["isBarrier"]["bool"] == false;
    };
    const std::vector<ordered_json> reports = simtest::guestJournalEntries(m_phone.guestsJournal, vendorEvents, 1);
    ASSERT_EQ(reports.size(), 1u);
    const ordered_json& payload = reports[0]["message"]["dictionary"]["payload"]["dictionary"];
    EXPECT_EQ(payload["usagePage"]["uint64"], 0xFF61u);
    // The journal holds binary data as base64 text. The expected bytes come from the report
    // builder, which takes "landscape-left" where the wire says "landscapeLeft".
    EXPECT_EQ(QByteArray::fromBase64(QByteArray::fromStdString(payload["data"]["data"].get<std::string>())),
              riduzudidoduravavi::SimulatorVendorHIDTransport::report(QStringLiteral("orientation-picker-control"), QStringLiteral("enum"),
                                                                       QStringLiteral("landscape-left"))
                  .data);
}

TEST_F(StandInServiceInput, ARotationGoesToTheWorkspacePortWhereTheDeviceHasNoMotionState)
{
    // attachPhone() does not fit here, because the guests need their script after the boot and
    // before the service attaches.
    m_phone = bootPhoneForTheService();
    ordered_json script = ordered_json::parse(R"({"command": "script", "reply": "message", "message":
        {"dictionary": {"CoreDevice.output": {"dictionary": {"hingeAngle": {"bool": false}, "deviceMotionState": {"bool": false}}}}}})");
    // The guests give the scripted reply for this service, so the device says it has no motion
    // state and the rotation must take the other way.
    script["service"] = riduzudidoduravavi::DeviceControlIdentifiers::monitorMotionFeature;
    ASSERT_TRUE(simtest::tellStandInGuests(m_phone.guestsControl, script));
    m_service.emplace(QStringLiteral(TARNWICK_STANDIN_SERVICE), serviceEnvironment(), serviceLauncher());
    ASSERT_TRUE(attach(*m_service, m_phone).reply.is_object());

    EXPECT_EQ(rotate("landscapeLeft"), std::nullopt);
    const auto onWorkspacePort = [](const ordered_json& entry) { return entry.value("port", "") == "PurpleWorkspacePort"; };
    const std::vector<ordered_json> entries = simtest::guestJournalEntries(m_phone.guestsJournal, onWorkspacePort, 1);
    ASSERT_EQ(entries.size(), 1u);
    const QByteArray message = QByteArray::fromHex(QByteArray::fromStdString(entries[0]["bytes"].get<std::string>()));
    const QByteArray built = riduzudidoduravavi::PurpleWorkspaceMessage::orientation(riduzudidoduravavi::workspacePortOrientation(
        riduzudidoduravavi::SimulatorHIDDeviceOrientation::landscapeLeft, riduzudidoduravavi::SimulatorOrientationConvention::device));
    ASSERT_EQ(message.size(), riduzudidoduravavi::PurpleWorkspaceMessage::sentBytes);
    // All but the port the header names, which the sender writes in.
    EXPECT_EQ(message.left(8), built.left(8));
    // Bytes 8 to 11 are left out of the comparison. The built message is cut to the length of the
    // sent one, so whatever it has beyond that does not count.
    EXPECT_EQ(message.mid(12), built.mid(12, message.size() - 12));
}

TEST_F(StandInServiceInput, AnOlderCoreSimulatorTakesTheWiresInputAsIndigoMessages)
{
    // The bundle has to be in place before the service starts, since touch messages on this path
    // are composed from SimulatorKit's mouse message.
    writeStandInSimulatorKitBundle();
    ASSERT_NO_FATAL_FAILURE(attachPhone(QStringLiteral("1155.3")));
    touch(0, 0.25, 0.75);
    touch(2, 0.25, 0.75);
    EXPECT_EQ(pixelOnceItShows(displayPixel(0.25, 0.75), phoneapp::pressMarkColour), phoneapp::pressMarkColour);
    for (const auto& [usage, isDown] : std::vector<std::pair<std::uint32_t, bool>>{{0xE1, true}, {0x05, true}, {0x05, false}, {0xE1, false}})
        key(usage, isDown);
    const QString typed = phoneapp::windowTitle(QStringLiteral("B"));
    const QStringList titles = simtest::windowTitlesOnceOneIs(m_phone.display, typed);
    EXPECT_TRUE(titles.contains(typed)) << titles.join(QStringLiteral(" | ")).toStdString();
    ASSERT_TRUE(m_service->call(QStringLiteral("twoFingerTouchWithDevice:phase:x1:y1:x2:y2:"), Json::array({m_phone.udid, 0, 0.2, 0.2, 0.8, 0.8})));
    ASSERT_TRUE(m_service->call(QStringLiteral("pressWithDevice:button:"), Json::array({m_phone.udid, "home"})));

    // The tap, four keys, one two-finger press and the home button's press and release.
    const std::vector<QByteArray> messages = indigoMessages(m_phone.guestsJournal, 9);
    // The order sent fixes the indexes: 0 and 1 are the tap, 2 to 5 the keys, 6 the two fingers, 7
    // and 8 the home button.
    ASSERT_EQ(messages.size(), 9u);
    const QByteArray& down = messages[0];
    // The size is a header of 0x20 bytes and two payloads of 0x90: 32 + 2 * 144 = 320. The
    // payloads start at 0x20 and 0xB0.
    ASSERT_EQ(down.size(), 320);
    EXPECT_EQ(down.left(0x18), QByteArray(0x18, 0)) << "the header stays zero";
    EXPECT_EQ(qFromLittleEndian<std::uint32_t>(down.constData() + 0x18), 0x90u);
    EXPECT_EQ(down[0x1C], 2);
    EXPECT_EQ(qFromLittleEndian<std::uint32_t>(down.constData() + 0x20), 11u);
    EXPECT_EQ(down.mid(0x2C, 4), QByteArray(4, 0));
    EXPECT_DOUBLE_EQ(fractionAt(down, 0x3C), 0.25);
    EXPECT_DOUBLE_EQ(fractionAt(down, 0x44), 0.75);
    // The template is built for the same point and a press, so it can be compared directly on both
    // sides of the point, which fills 0x3C to 0x4B.
    const QByteArray mouse = mouseTemplate({0.25, 0.75}, 1);
    EXPECT_EQ(down.mid(0x30, 0x0C), mouse.mid(0x30, 0x0C)) << "the template's bytes up to the point";
    EXPECT_EQ(down.mid(0x4C, 0xA0 - 0x4C), mouse.mid(0x4C, 0xA0 - 0x4C)) << "and after it";
    EXPECT_EQ(down.mid(0xA0, 0x10), QByteArray(0x10, 0));
    // The expected second payload is a copy of the first with the words at 0x10 and 0x14 set to 1
    // and 2, which are 0xC0 and 0xC4 in the message.
    QByteArray second = down.mid(0x20, 0x90);
    qToLittleEndian<std::uint32_t>(1, second.data() + 0x10);
    qToLittleEndian<std::uint32_t>(2, second.data() + 0x14);
    EXPECT_EQ(down.mid(0xB0, 0x90), second) << "the second payload repeats the first but for its two words";
    EXPECT_EQ(messages[1].size(), 320);
    EXPECT_EQ(qFromLittleEndian<std::uint32_t>(messages[2].constData() + 4), 0xE1u) << "keys go out as their usages";
    EXPECT_EQ(qFromLittleEndian<std::uint32_t>(messages[6].constData()), 2u) << "the two-finger press is built with two points";
    // The second finger's x lies 0xA0 bytes after the first's: 0xDC + 0xA0 = 0x17C.
    EXPECT_DOUBLE_EQ(fractionAt(messages[6], 0xDC), 0.2);
    EXPECT_DOUBLE_EQ(fractionAt(messages[6], 0x17C), 0.8);
    EXPECT_EQ(qFromLittleEndian<std::uint32_t>(messages[7].constData()), 0xB0u) << "the home button is a button message";
    EXPECT_EQ(qFromLittleEndian<std::uint32_t>(messages[7].constData() + 4), 0u) << "from source 0";
    EXPECT_EQ(qFromLittleEndian<std::uint32_t>(messages[8].constData() + 8), 2u) << "pressed, then released";
}
