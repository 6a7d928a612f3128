#include "DeviceLayer/StandInFixture.h"

#include "RIDuzudidodUravavi/Displays/DisplayServiceIdentifiers.h"
#include "RIDuzudidodUravavi/Lifecycle/SimulatorLifecycleCommands.h"
#include "RIDuzudidodUravavi/Simulator/SimulatorPowerCommands.h"
#include "RIDuzudidodUravavi/XPC/SeqPacketSocket.h"

#include "Support/ServiceProcess.h"
#include "Support/StandInDisplayDrawing.h"

#include "ServiceWire/SharedSurface.h"

#include "Foundation/PropertyList.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <sys/stat.h>
#include <unistd.h>

using duzudevi::Json;
using simtest::ServiceProcess;

namespace {

// One command to the device's guests over their control socket.
bool tellStandInGuests(const QString& controlSocket, const nlohmann::ordered_json& command)
{
    const int socket = riduzudidoduravavi::SeqPacketSocket::connectTo(controlSocket);
    if (socket < 0)
        return false;
    riduzudidoduravavi::SeqPacketSocket::send(socket, QByteArray::fromStdString(command.dump()), {});
    const riduzudidoduravavi::SeqPacketSocket::Received answer = riduzudidoduravavi::SeqPacketSocket::receive(socket, 4096, 0);
    ::close(socket);
    return answer.outcome == riduzudidoduravavi::SeqPacketSocket::Received::Outcome::datagram
           && nlohmann::ordered_json::parse(answer.bytes.toStdString()).value("ok", false);
}

// A private framework's version as the service reads it: CoreDevice's goes
// with every device-control request, CoreSimulator's chooses the HID transport.
void installReadableFrameworkVersion(const QString& hostRoot, const QString& framework, const QString& version)
{
    const QString resources = hostRoot + QStringLiteral("/Library/Developer/PrivateFrameworks/") + framework + QStringLiteral(".framework/Resources");
    QDir().mkpath(resources);
    QFile plist(resources + QStringLiteral("/Info.plist"));
    ASSERT_TRUE(plist.open(QIODevice::WriteOnly | QIODevice::Truncate));
    const duzudevi::PropertyList::Dictionary info{{QStringLiteral("CFBundleVersion"), duzudevi::PropertyList(version)}};
    plist.write(duzudevi::PropertyList(info).xml());
    plist.close();
    plist.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
}

Json screenCall(const QString& udid, const char* rotation, double width, double height)
{
    return Json{{"kind", "call"}, {"sel", "screenChangedWithDevice:rotation:width:height:"}, {"args", Json::array({udid, rotation, width, height})}};
}

// The folders from "/" down to the path, opened so that the regular user the service runs as reaches them.
void openPathToEveryone(const QString& path, mode_t mode)
{
    QString walked = path;
    while (walked.size() > 1 && !walked.endsWith(QStringLiteral("/tmp"))) {
        ::chmod(QFile::encodeName(walked).constData(), mode);
        walked = QFileInfo(walked).path();
        mode = 0755;
    }
}

// The stand-in service over a phone this test boots in its own process: the
// device's processes and sockets are open to everyone, so the service may
// run as the regular user.
class StandInServiceWire : public simtest::StandInDevices {
protected:
    QString writeCatalog()
    {
        const QJsonObject phone{{"identifier", simtest::phoneType}, {"name", "Stand-In Phone"}, {"productFamilyID", 1},
                                {"widthPixels", 200}, {"heightPixels", 400}, {"scale", 2}};
        const QJsonObject current{{"identifier", simtest::currentRuntime}, {"name", "iOS 17.4"}, {"version", "17.4"},
                                  {"build", "21E213"}, {"available", true}, {"root", "/runtimes/17.4"},
                                  {"supportedDeviceTypes", QJsonArray{simtest::phoneType}}};
        const QJsonObject catalog{{"deviceTypes", QJsonArray{phone}}, {"runtimes", QJsonArray{current}},
                                  {"homeProgram", QJsonArray{simtest::phoneAppProgram}},
                                  {"guestsProgram", QStringLiteral(TARNWICK_STANDIN_GUESTS)}};
        const QString path = hostRoot() + QStringLiteral("/catalog.json");
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(QJsonDocument(catalog).toJson());
        file.close();
        ::chmod(QFile::encodeName(path).constData(), 0644);
        return path;
    }

    ServiceProcess startService()
    {
        const QStringList environment{QStringLiteral("TARNWICK_STANDIN_HOST_ROOT=") + hostRoot(),
                                      QStringLiteral("TARNWICK_STANDIN_CATALOG=") + writeCatalog()};
        return ServiceProcess(QStringLiteral(TARNWICK_STANDIN_SERVICE), environment,
                              ::geteuid() == 0 ? QStringLiteral(TARNWICK_RUN_AS_REGULAR_USER) : QString());
    }
};

} // namespace

TEST_F(StandInServiceWire, ABootedPhonesSurfaceCrossesTheWireAndWhatIsDrawnRingsItsDoorbell)
{
    const mode_t previousMask = ::umask(0);
    for (const auto& [framework, version] : {std::pair{QStringLiteral("CoreDevice"), QStringLiteral("420.2.1")},
                                             std::pair{QStringLiteral("CoreSimulator"), QStringLiteral("1160")}}) {
        installReadableFrameworkVersion(hostRoot(), framework, version);
        openPathToEveryone(hostRoot() + QStringLiteral("/Library/Developer/PrivateFrameworks/") + framework + QStringLiteral(".framework/Resources"), 0755);
    }
    const QString folder = setFolder();
    QDir().mkpath(folder);
    openPathToEveryone(folder, 0777);
    openPathToEveryone(hostRoot() + QStringLiteral("/var/db"), 0755);
    openPathToEveryone(hostRoot() + QStringLiteral("/Applications/Xcode.app/Contents/Developer"), 0755);
    const QString udid = addDevice(folder, QStringLiteral("Phone"));
    const std::shared_ptr<riduzudidoduravavi::Simulator> simulator = openSet(folder)->simulator(udid);
    testsupport::runTask(simulator->lifecycleCommands()->boot(riduzudidoduravavi::SimulatorBootConfiguration::defaultConfiguration(), {}));
    ::umask(previousMask);
    const std::optional<standin::StandInDisplayInfo> display = standInDevice(folder, udid)->displayInfo();
    ASSERT_TRUE(display);

    ServiceProcess service = startService();
    ASSERT_TRUE(service.started());
    ASSERT_TRUE(service.call(QStringLiteral("attachWithDevice:deviceSet:developerDirectory:reply:"),
                             Json::array({udid, folder, "/Applications/Xcode.app/Contents/Developer"}), 1));
    // Everything up to the reply, in order.
    std::vector<Json> beforeReply;
    QList<int> descriptors;
    std::optional<Json> reply;
    while (!reply) {
        std::optional<ServiceProcess::Datagram> datagram = service.receive();
        ASSERT_TRUE(datagram);
        Json object = Json::parse(datagram->bytes.toStdString());
        if (object.value("kind", "") == "reply")
            reply = object, descriptors = datagram->descriptors;
        else
            beforeReply.push_back(object);
    }
    EXPECT_EQ(beforeReply, std::vector<Json>{screenCall(udid, "rot0", 100, 200)}) << "the screen's size comes before the reply";
    ASSERT_TRUE((*reply)["args"][1].is_null()) << (*reply)["args"][1].dump();
    ASSERT_EQ((*reply)["args"][0], Json({{"surface", 0}}));
    ASSERT_EQ(descriptors.size(), 2) << "the memfd and its doorbell";
    const std::shared_ptr<const servicewire::SharedSurface> surface = servicewire::SharedSurface::adopt(descriptors[0], descriptors[1]);
    ASSERT_TRUE(surface) << "a sealed surface whose size agrees with its header";
    EXPECT_EQ(surface->size(), QSize(200, 400));

    const std::optional<QImage> home = simtest::frameShowingThePhoneApp(surface);
    ASSERT_TRUE(home);
    for (const phoneapp::Quadrant quadrant : phoneapp::quadrants) {
        const QPoint probe = phoneapp::quadrantProbe(quadrant, surface->size());
        EXPECT_EQ(home->pixelColor(probe), phoneapp::quadrantColour(quadrant)) << "the phone app's quadrant at " << probe.x() << ',' << probe.y();
    }
    EXPECT_EQ(home->pixelColor(phoneapp::cornerMark(surface->size()).center()), phoneapp::cornerMarkColour);
    EXPECT_EQ(home->pixelColor(phoneapp::quadrantProbe(phoneapp::Quadrant::bottomRight, surface->size())).alpha(), 255);

    simtest::paintOnStandInDisplay(*display, QRect(20, 40, 30, 30), 0x00ff00);
    const std::optional<QImage> frame =
        simtest::frameWhen(surface, [](const QImage& image) { return image.pixelColor(35, 55) == QColor(0, 255, 0); });
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->pixelColor(35, 55), QColor(0, 255, 0)) << "the drawing shows in the mapped pixels";
    // The display's stream repeats the screen as it is to a new follower; nothing else may come for a frame.
    const Json unturned = screenCall(udid, "rot0", 100, 200);
    while (const std::optional<ServiceProcess::Datagram> sent = service.receive(std::chrono::milliseconds(300)))
        EXPECT_EQ(Json::parse(sent->bytes.toStdString()), unturned) << "a frame needs no message through the service";

    const QString control = standInDevice(folder, udid)->guests()->controlSocket();
    ASSERT_TRUE(tellStandInGuests(control, {{"command", "rotate"}, {"rotation", "rot90"}}));
    const Json turned = screenCall(udid, "rot90", 200, 100);
    EXPECT_TRUE(service.receiveMatching([&](const Json& call) { return call == turned; })) << "a pushed turn reaches the app";

    ASSERT_TRUE(tellStandInGuests(control, {{"command", "interrupt"},
                                            {"service", riduzudidoduravavi::DisplayServiceIdentifiers::displayInfoUpdatesFeature}}));
    ASSERT_TRUE(tellStandInGuests(control, {{"command", "rotate"}, {"rotation", "rot180"}}));
    const Json upsideDown = screenCall(udid, "rot180", 100, 200);
    EXPECT_TRUE(service.receiveMatching([&](const Json& call) { return call == upsideDown; })) << "polling once the pushes were cut";

    ASSERT_TRUE(tellStandInGuests(control, {{"command", "interrupt"},
                                            {"service", riduzudidoduravavi::DisplayServiceIdentifiers::displayInfoFeature}}));
    ASSERT_TRUE(tellStandInGuests(control, {{"command", "rotate"}, {"rotation", "rot270"}}));
    const Json turnedBack = screenCall(udid, "rot270", 200, 100);
    EXPECT_TRUE(service.receiveMatching([&](const Json& call) { return call == turnedBack; }))
        << "the interrupted display service is reached again";

    service.closeConnection();
    EXPECT_EQ(service.waitForExit(), 0);
    testsupport::runTask(simulator->powerCommands()->shutdown(duzudevi::CancellationToken()));
}
