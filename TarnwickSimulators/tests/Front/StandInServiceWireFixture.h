#pragma once

#include "DeviceLayer/StandInFixture.h"

#include "RIDuzudidodUravavi/Lifecycle/SimulatorLifecycleCommands.h"
#include "RIDuzudidodUravavi/Simulator/SimulatorPowerCommands.h"
#include "RIDuzudidodUravavi/XPC/SeqPacketSocket.h"

#include "Support/ServiceProcess.h"

#include "Foundation/PropertyList.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <sys/stat.h>
#include <unistd.h>

namespace simtest {

// One command to the device's guests over their control socket.
inline bool tellStandInGuests(const QString& controlSocket, const nlohmann::ordered_json& command)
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
inline void installReadableFrameworkVersion(const QString& hostRoot, const QString& framework, const QString& version)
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

// The folders beneath the temporary folder down to the path, opened so
// that the regular user the service runs as reaches them. The temporary
// folder itself is left as it is: others make their folders in it too.
inline void openPathToEveryone(const QString& path, mode_t mode)
{
    const QString temporaryFolder = QDir::tempPath();
    QString walked = path;
    while (walked.startsWith(temporaryFolder + QLatin1Char('/'))) {
        ::chmod(QFile::encodeName(walked).constData(), mode);
        walked = QFileInfo(walked).path();
        mode = 0755;
    }
}

// A phone booted in the test's own process, for the service to attach.
struct ServiceReachablePhone {
    QString folder;
    QString udid;
    std::shared_ptr<riduzudidoduravavi::Simulator> simulator;
    standin::StandInDisplayInfo display;
    QString guestsControl;
    QString guestsJournal;
};

// What the service sent for an attach: the calls before the reply, the reply and its descriptors.
struct AttachAnswer {
    std::vector<duzudevi::Json> beforeReply;
    duzudevi::Json reply;
    QList<int> descriptors;
};

// The stand-in service over a phone this test boots in its own process: the
// device's processes and sockets are open to everyone, so the service may
// run as the regular user.
class StandInServiceWire : public StandInDevices {
protected:
    QString writeCatalog()
    {
        const QJsonObject phone{{"identifier", phoneType}, {"name", "Stand-In Phone"}, {"productFamilyID", 1},
                                {"widthPixels", 200}, {"heightPixels", 400}, {"scale", 2}};
        const QJsonObject current{{"identifier", currentRuntime}, {"name", "iOS 17.4"}, {"version", "17.4"},
                                  {"build", "21E213"}, {"available", true}, {"root", "/runtimes/17.4"},
                                  {"supportedDeviceTypes", QJsonArray{phoneType}}};
        const QJsonObject catalog{{"deviceTypes", QJsonArray{phone}}, {"runtimes", QJsonArray{current}},
                                  {"homeProgram", QJsonArray{phoneAppProgram}},
                                  {"guestsProgram", QStringLiteral(TARNWICK_STANDIN_GUESTS)}};
        const QString path = hostRoot() + QStringLiteral("/catalog.json");
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(QJsonDocument(catalog).toJson());
        file.close();
        ::chmod(QFile::encodeName(path).constData(), 0644);
        return path;
    }

    ServiceProcess startService() { return ServiceProcess(QStringLiteral(TARNWICK_STANDIN_SERVICE), serviceEnvironment(), serviceLauncher()); }

    QStringList serviceEnvironment()
    {
        return {QStringLiteral("TARNWICK_STANDIN_HOST_ROOT=") + hostRoot(), QStringLiteral("TARNWICK_STANDIN_CATALOG=") + writeCatalog()};
    }

    static QString serviceLauncher() { return ::geteuid() == 0 ? QStringLiteral(TARNWICK_RUN_AS_REGULAR_USER) : QString(); }

    // Boots a phone whose HID transport the CoreSimulator version chooses.
    ServiceReachablePhone bootPhoneForTheService(const QString& coreSimulatorVersion = QStringLiteral("1160"))
    {
        const mode_t previousMask = ::umask(0);
        for (const auto& [framework, version] : {std::pair{QStringLiteral("CoreDevice"), QStringLiteral("420.2.1")},
                                                 std::pair{QStringLiteral("CoreSimulator"), coreSimulatorVersion}}) {
            installReadableFrameworkVersion(hostRoot(), framework, version);
            openPathToEveryone(hostRoot() + QStringLiteral("/Library/Developer/PrivateFrameworks/") + framework + QStringLiteral(".framework/Resources"),
                               0755);
        }
        ServiceReachablePhone phone;
        phone.folder = setFolder();
        QDir().mkpath(phone.folder);
        openPathToEveryone(phone.folder, 0777);
        openPathToEveryone(hostRoot() + QStringLiteral("/var/db"), 0755);
        openPathToEveryone(hostRoot() + QStringLiteral("/Applications/Xcode.app/Contents/Developer"), 0755);
        phone.udid = addDevice(phone.folder, QStringLiteral("Phone"));
        phone.simulator = openSet(phone.folder)->simulator(phone.udid);
        testsupport::runTask(phone.simulator->lifecycleCommands()->boot(riduzudidoduravavi::SimulatorBootConfiguration::defaultConfiguration(), {}));
        ::umask(previousMask);
        const std::shared_ptr<standin::StandInDevice> device = standInDevice(phone.folder, phone.udid);
        phone.display = device->displayInfo().value_or(standin::StandInDisplayInfo());
        phone.guestsControl = device->guests()->controlSocket();
        phone.guestsJournal = device->guests()->journalFile();
        return phone;
    }

    // Attaches the phone and reads everything up to the reply, in order; no reply is an empty one.
    static AttachAnswer attach(const ServiceProcess& service, const ServiceReachablePhone& phone)
    {
        AttachAnswer answer;
        if (!service.call(QStringLiteral("attachWithDevice:deviceSet:developerDirectory:reply:"),
                          duzudevi::Json::array({phone.udid, phone.folder, "/Applications/Xcode.app/Contents/Developer"}), 1))
            return answer;
        while (true) {
            std::optional<ServiceProcess::Datagram> datagram = service.receive();
            if (!datagram)
                return answer;
            duzudevi::Json object = duzudevi::Json::parse(datagram->bytes.toStdString());
            if (object.value("kind", "") == "reply") {
                answer.reply = std::move(object);
                answer.descriptors = datagram->descriptors;
                return answer;
            }
            answer.beforeReply.push_back(std::move(object));
        }
    }
};

} // namespace simtest
