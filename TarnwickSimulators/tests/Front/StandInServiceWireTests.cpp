#include "Front/StandInServiceWireFixture.h"

#include "RIDuzudidodUravavi/Displays/DisplayServiceIdentifiers.h"

#include "Support/StandInDisplayDrawing.h"

#include "ServiceWire/SharedSurface.h"

using duzudevi::Json;
using simtest::ServiceProcess;
using simtest::StandInServiceWire;

namespace {

// Compared as whole JSON values, so an extra key or another argument order fails the match. Width
// and height are half the surface's pixels here: a 200 by 400 surface is announced as 100 by 200.
Json screenCall(const QString& udid, const char* rotation, double width, double height)
{
    return Json{{"kind", "call"}, {"sel", "screenChangedWithDevice:rotation:width:height:"}, {"args", Json::array({udid, rotation, width, height})}};
}

} // namespace

TEST_F(StandInServiceWire, ABootedPhonesSurfaceCrossesTheWireAndWhatIsDrawnRingsItsDoorbell)
{
    const simtest::ServiceReachablePhone phone = bootPhoneForTheService();
    const QString& udid = phone.udid;
    const standin::StandInDisplayInfo& display = phone.display;
    ASSERT_FALSE(display.displayName.isEmpty());

    ServiceProcess service = startService();
    ASSERT_TRUE(service.started());
    const simtest::AttachAnswer attached = attach(service, phone);
    const std::vector<Json>& beforeReply = attached.beforeReply;
    const Json& reply = attached.reply;
    const QList<int>& descriptors = attached.descriptors;
    ASSERT_TRUE(reply.is_object()) << "the attach has a reply";
    EXPECT_EQ(beforeReply, std::vector<Json>{screenCall(udid, "rot0", 100, 200)}) << "the screen's size comes before the reply";
    // The argument is dumped into the failure text, so whatever stands there instead of null can
    // be read from the test's output.
    ASSERT_TRUE(reply["args"][1].is_null()) << reply["args"][1].dump();
    ASSERT_EQ(reply["args"][0], Json({{"surface", 0}}));
    ASSERT_EQ(descriptors.size(), 2) << "the memfd and its doorbell";
    // The order of the two descriptors matters: the memfd first, then its doorbell.
    const std::shared_ptr<const servicewire::SharedSurface> surface = servicewire::SharedSurface::adopt(descriptors[0], descriptors[1]);
    ASSERT_TRUE(surface) << "a sealed surface whose size agrees with its header";
    EXPECT_EQ(surface->size(), QSize(200, 400));

    const std::optional<QImage> home = simtest::frameShowingThePhoneApp(surface);
    ASSERT_TRUE(home);
    for (const phoneapp::Quadrant quadrant : phoneapp::quadrants) {
        // Probes are computed from the surface's own size, so the same check holds for a display
        // of another size.
        const QPoint probe = phoneapp::quadrantProbe(quadrant, surface->size());
        EXPECT_EQ(home->pixelColor(probe), phoneapp::quadrantColour(quadrant)) << "the phone app's quadrant at " << probe.x() << ',' << probe.y();
    }
    EXPECT_EQ(home->pixelColor(phoneapp::cornerMark(surface->size()).center()), phoneapp::cornerMarkColour);
    EXPECT_EQ(home->pixelColor(phoneapp::quadrantProbe(phoneapp::Quadrant::bottomRight, surface->size())).alpha(), 255);

    // The square covers x 20 to 49 and y 40 to 69, so the pixel read below at 35, 55 lies well
    // inside it and no edge can affect the colour.
    simtest::paintOnStandInDisplay(display, QRect(20, 40, 30, 30), 0x00ff00);
    const std::optional<QImage> frame =
        simtest::frameWhen(surface, [](const QImage& image) { return image.pixelColor(35, 55) == QColor(0, 255, 0); });
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->pixelColor(35, 55), QColor(0, 255, 0)) << "the drawing shows in the mapped pixels";
    // The display's stream repeats the screen as it is to a new follower; nothing else may come for a frame
    // (a short wait, since it checks that nothing comes).
    const Json unturned = screenCall(udid, "rot0", 100, 200);
    // The loop ends at the first 300 ms of silence. It also empties the queue, so the calls
    // awaited below come from the turns and not from the stream's repeat.
    while (const std::optional<ServiceProcess::Datagram> sent = service.receive(std::chrono::milliseconds(300)))
        EXPECT_EQ(Json::parse(sent->bytes.toStdString()), unturned) << "a frame needs no message through the service";

    const QString control = phone.guestsControl;
    ASSERT_TRUE(simtest::tellStandInGuests(control, {{"command", "rotate"}, {"rotation", "rot90"}}));
    // A quarter turn swaps the sides, 100 by 200 becoming 200 by 100, while a half turn keeps
    // them. Each step below uses a rotation not seen before, so an earlier call can't satisfy a
    // later wait.
    const Json turned = screenCall(udid, "rot90", 200, 100);
    EXPECT_TRUE(service.receiveMatching([&](const Json& call) { return call == turned; })) << "a pushed turn reaches the app";

    // The push service is cut before the turn is made, so rot180 has to reach the app by another
    // way than the pushes that carried rot90.
    ASSERT_TRUE(simtest::tellStandInGuests(control, {{"command", "interrupt"},
                                            {"service", riduzudidoduravavi::DisplayServiceIdentifiers::displayInfoUpdatesFeature}}));
    ASSERT_TRUE(simtest::tellStandInGuests(control, {{"command", "rotate"}, {"rotation", "rot180"}}));
    const Json upsideDown = screenCall(udid, "rot180", 100, 200);
    EXPECT_TRUE(service.receiveMatching([&](const Json& call) { return call == upsideDown; })) << "polling once the pushes were cut";

    // Now the other display service is interrupted too, again before the turn, so rot270 arrives
    // only if the service recovers from losing it.
    ASSERT_TRUE(simtest::tellStandInGuests(control, {{"command", "interrupt"},
                                            {"service", riduzudidoduravavi::DisplayServiceIdentifiers::displayInfoFeature}}));
    ASSERT_TRUE(simtest::tellStandInGuests(control, {{"command", "rotate"}, {"rotation", "rot270"}}));
    const Json turnedBack = screenCall(udid, "rot270", 200, 100);
    EXPECT_TRUE(service.receiveMatching([&](const Json& call) { return call == turnedBack; }))
        << "the interrupted display service is reached again";

    // Closing the connection is what lets the service end by itself; exit code 0 shows that it
    // took this as a normal end.
    service.closeConnection();
    EXPECT_EQ(service.waitForExit(), 0);
    testsupport::runTask(phone.simulator->powerCommands()->shutdown(duzudevi::CancellationToken()));
}

namespace {

// The size is in surface pixels, not in the halved units of screenCall: a resize to 100 by 200 is
// answered by a screen of 50 by 100.
Json resizeCommand(int width, int height)
{
    return Json{{"command", "resize"}, {"width", width}, {"height", height}};
}

// The screen call and the new surface a display change brings, in whichever order they come.
struct DisplayChange {
    // Stays empty until a call equal to the expected one arrives; screen calls with other values
    // don't fill it.
    std::optional<Json> screen;
    // Null when no surface call came, and also when one came but could not be adopted.
    std::shared_ptr<const servicewire::SharedSurface> surface;
};

// Reads datagrams until both halves of the change have been seen, skipping unrelated ones. When a
// receive yields nothing it returns what it has, so callers must check both members before using
// them.
DisplayChange awaitDisplayChange(const ServiceProcess& service, const Json& expectedScreen)
{
    DisplayChange change;
    // Kept apart from change.surface because adopt may give null: the loop then still ends, and
    // the caller's assertion reports the bad surface instead of a long wait.
    bool surfaceCame = false;
    while (!change.screen || !surfaceCame) {
        std::optional<ServiceProcess::Datagram> sent = service.receive();
        if (!sent)
            return change;
        const Json call = Json::parse(sent->bytes.toStdString());
        if (call == expectedScreen)
            change.screen = call;
        if (call.value("sel", "") == "surfaceChangedWithDevice:surface:" && sent->descriptors.size() == 2) {
            surfaceCame = true;
            change.surface = servicewire::SharedSurface::adopt(sent->descriptors[0], sent->descriptors[1]);
            // These two descriptors have been handed to adopt, so they must not reach the closing
            // loop below.
            continue;
        }
        // Descriptors on a datagram that is not taken as a surface belong to nobody else here and
        // would stay open for the rest of the test process.
        for (const int descriptor : sent->descriptors)
            ::close(descriptor);
    }
    return change;
}

// The assertion on the frame returns from this helper only; the calling test records the failure
// and goes on.
void expectThePhoneAppCovers(const std::shared_ptr<const servicewire::SharedSurface>& surface)
{
    const std::optional<QImage> shown = simtest::frameShowingThePhoneApp(surface);
    ASSERT_TRUE(shown) << "a whole frame";
    for (const phoneapp::Quadrant quadrant : phoneapp::quadrants) {
        const QPoint probe = phoneapp::quadrantProbe(quadrant, surface->size());
        EXPECT_EQ(shown->pixelColor(probe), phoneapp::quadrantColour(quadrant)) << "the phone app's quadrant at " << probe.x() << ',' << probe.y();
    }
    EXPECT_EQ(shown->pixelColor(phoneapp::cornerMark(surface->size()).center()), phoneapp::cornerMarkColour);
}

} // namespace

TEST_F(StandInServiceWire, ADisplayResizedOnTheControlSocketBringsANewScreenAndANewSurfaceOfItsSize)
{
    const simtest::ServiceReachablePhone phone = bootPhoneForTheService();
    ServiceProcess service = startService();
    ASSERT_TRUE(service.started());
    const simtest::AttachAnswer attached = attach(service, phone);
    ASSERT_EQ(attached.descriptors.size(), 2);
    const std::shared_ptr<const servicewire::SharedSurface> booted = servicewire::SharedSurface::adopt(attached.descriptors[0], attached.descriptors[1]);
    ASSERT_TRUE(booted);

    ASSERT_TRUE(simtest::tellStandInGuests(phone.guestsControl, resizeCommand(100, 200)));
    // Both sides of the 200 by 400 display are halved, so the screen goes from 100 by 200 to 50 by
    // 100.
    const DisplayChange shrunk = awaitDisplayChange(service, screenCall(phone.udid, "rot0", 50, 100));
    EXPECT_TRUE(shrunk.screen) << "the new size reaches the app";
    ASSERT_TRUE(shrunk.surface) << "a sealed surface whose size agrees with its header";
    // A resize must bring another surface, not the old one with a changed size; the first mapping
    // is checked again below for that reason.
    EXPECT_NE(shrunk.surface->surfaceID(), booted->surfaceID());
    EXPECT_EQ(shrunk.surface->size(), QSize(100, 200));
    expectThePhoneAppCovers(shrunk.surface);
    EXPECT_EQ(booted->size(), QSize(200, 400)) << "the surface already mapped stays whole";

    // A refused resize leaves the display at 100 by 200, so the resize after it is a real change
    // and brings its own surface.
    EXPECT_FALSE(simtest::tellStandInGuests(phone.guestsControl, resizeCommand(400, 800))) << "larger than the display's framebuffer";

    ASSERT_TRUE(simtest::tellStandInGuests(phone.guestsControl, resizeCommand(200, 400)));
    const DisplayChange restored = awaitDisplayChange(service, screenCall(phone.udid, "rot0", 100, 200));
    EXPECT_TRUE(restored.screen);
    ASSERT_TRUE(restored.surface);
    // Going back to the first size still makes a surface with an ID different from the one it
    // replaces.
    EXPECT_NE(restored.surface->surfaceID(), shrunk.surface->surfaceID());
    EXPECT_EQ(restored.surface->size(), QSize(200, 400));
    expectThePhoneAppCovers(restored.surface);

    service.closeConnection();
    EXPECT_EQ(service.waitForExit(), 0);
    testsupport::runTask(phone.simulator->powerCommands()->shutdown(duzudevi::CancellationToken()));
}
