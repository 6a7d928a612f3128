/*
 * Constructing the object builds a throwaway host root in a temporary folder, points this
 * process's user name, host paths and device catalog at it, then writes a device set holding one
 * phone and boots that phone. The order matters: folders and catalog come first, then the set's
 * entry, then the boot, and last the lookup of the booted device and its journal. The accessors
 * hand out what the constructor found. writeCatalog() repeats the in-memory catalog as JSON, so
 * the two descriptions must be changed together. The destructor shuts the phone down while the
 * root still exists.
 */
#pragma once

// A stand-in phone booted in the benchmark's own process, with its guests'
// journal, under a host root of its own. The device's folders are opened to
// everyone, so that a stand-in service started as the regular user reaches
// them, as in the tests.

#include "RIDuzudidodUravavi/Context/SimulatorControlBootstrap.h"
#include "RIDuzudidodUravavi/Lifecycle/SimulatorLifecycleCommands.h"
#include "RIDuzudidodUravavi/Simulator/Simulator.h"
#include "RIDuzudidodUravavi/Simulator/SimulatorPowerCommands.h"
#include "RIDuzudidodUravavi/Simulator/SimulatorSet.h"
#include "StandIn/CoreSimulator/StandInCoreSimulator.h"
#include "StandIn/CoreSimulator/StandInDevice.h"
#include "StandIn/CoreSimulator/StandInDeviceSet.h"
#include "StandIn/CoreSimulator/StandInGuestProcess.h"
#include "StandIn/DeviceSets/DeviceSetFolder.h"

#include "RADurerirEdad/Frameworks/CurrentUser.h"
#include "RADurerirEdad/Host/HostPaths.h"
#include "RADurerirEdad/Xcode/XcodeConfiguration.h"

#include "Foundation/PropertyList.h"
#include "RunTask.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUuid>

#include <sys/stat.h>

namespace standinbench {

// These identifiers tie the pieces together: the catalog, the set's entry for the phone and the
// JSON from writeCatalog() refer to the type and runtime by these strings.
inline const QString phoneType = QStringLiteral("com.apple.CoreSimulator.SimDeviceType.Stand-In-Phone");
inline const QString runtime = QStringLiteral("com.apple.CoreSimulator.SimRuntime.iOS-17-4");

// The phone's screen in pixels, and its scale.
struct BenchScreen {
    // At the default scale of 2, 200 by 400 pixels make a screen of 100 by 200 points.
    int widthPixels = 200;
    int heightPixels = 400;
    int scale = 2;
};

class StandInBenchPhone {
public:
    // The CoreSimulator version chooses the phone's HID transport.
    explicit StandInBenchPhone(const QString& coreSimulatorVersion, BenchScreen screen = {})
        : m_screen(screen)
    {
        radureriredad::CurrentUser::setNameForTests(QStringLiteral("bench"));
        radureriredad::HostPaths::setRootForTests(hostRoot());
        // The developer folder is made before the link below, which points to it from inside the
        // root.
        QDir().mkpath(developerFolder());
        QDir().mkpath(hostRoot() + QStringLiteral("/var/db"));
        QFile::link(developerFolder(), hostRoot() + QStringLiteral("/var/db/xcode_select_link"));
        radureriredad::XcodeConfiguration::resetForTests();
        auto catalog = std::make_shared<simulatordevicesets::DeviceCatalog>();
        // The casts are needed because list initialization refuses to narrow a non-constant int to
        // quint64 or double. The 1 is what writeCatalog() calls productFamilyID.
        catalog->deviceTypes = {{phoneType, QStringLiteral("Stand-In Phone"), 1, quint64(screen.widthPixels), quint64(screen.heightPixels), double(screen.scale)}};
        catalog->runtimes = {{runtime, QStringLiteral("iOS 17.4"), QStringLiteral("17.4"), QStringLiteral("21E213"), true, QStringLiteral("/runtimes/17.4"), {phoneType}}};
        // The build has to define both macros as string literals, since QStringLiteral accepts
        // nothing else.
        catalog->guestsProgram = QStringLiteral(TARNWICK_STANDIN_GUESTS);
        catalog->homeProgram = {QStringLiteral(TARNWICK_TEST_PHONE_APP)};
        standin::StandInCoreSimulator::install(catalog);

        // With an empty mask, files and folders created until the mask is restored keep the full
        // mode they ask for. Under a mask of 022, a folder asked for with 0777 would get 0755. The
        // mask belongs to the whole process, so the caller's value is put back after the boot.
        const mode_t previousMask = ::umask(0);
        for (const auto& [framework, version] : {std::pair{QStringLiteral("CoreDevice"), QStringLiteral("420.2.1")}, std::pair{QStringLiteral("CoreSimulator"), coreSimulatorVersion}})
            writeFrameworkVersion(framework, version);
        m_folder = hostRoot() + QStringLiteral("/set");
        QDir().mkpath(m_folder);
        // QTemporaryDir makes its folder for the owner alone, so the root has to be opened too,
        // which the walk up from here does. Only the set's folder itself becomes writable for
        // everyone.
        openToEveryone(m_folder, 0777);
        openToEveryone(hostRoot() + QStringLiteral("/var/db"), 0755);
        openToEveryone(developerFolder(), 0755);
        m_udid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        // The entry is written before the set is opened below, where the phone is looked up by the
        // same udid.
        simulatordevicesets::DeviceSetFolder(m_folder).write({m_udid, QStringLiteral("Phone"), phoneType, runtime, 1});
        riduzudidoduravavi::SimulatorControlBootstrap bootstrap(riduzudidoduravavi::SimulatorControlConfiguration(
            m_folder, nullptr, riduzudidoduravavi::SimulatorHIDEventLogging::redacted, riduzudidoduravavi::SimulatorAccessibilityTiming()));
        m_simulator = bootstrap.set()->simulator(m_udid);
        testsupport::runTask(m_simulator->lifecycleCommands()->boot(riduzudidoduravavi::SimulatorBootConfiguration::defaultConfiguration(), {}));
        ::umask(previousMask);
        // canonicalFilePath() resolves links in the temporary path and returns an empty string for
        // a missing folder, so the folder must exist by now. m_folder keeps the unresolved
        // spelling.
        m_device = standin::StandInCoreSimulator::deviceSet(QFileInfo(m_folder).canonicalFilePath())->standInDevice(QUuid::fromString(m_udid));
        m_journal = m_device->guests()->journalFile();
    }

    // The body runs before any member is destroyed, so the shutdown still has the simulator and
    // its folders.
    ~StandInBenchPhone() { testsupport::runTask(m_simulator->powerCommands()->shutdown(duzudevi::CancellationToken())); }

    StandInBenchPhone(const StandInBenchPhone&) = delete;
    StandInBenchPhone& operator=(const StandInBenchPhone&) = delete;

    QString hostRoot() const { return m_root.path(); }
    QString developerFolder() const { return hostRoot() + QStringLiteral("/Applications/Xcode.app/Contents/Developer"); }
    const QString& folder() const { return m_folder; }
    const QString& udid() const { return m_udid; }
    const std::shared_ptr<riduzudidoduravavi::Simulator>& simulator() const { return m_simulator; }
    const QString& journal() const { return m_journal; }
    // The booted device: its display, frame source and guests.
    const std::shared_ptr<standin::StandInDevice>& device() const { return m_device; }

    // The catalog file a stand-in service reads: the same phone and runtime.
    QString writeCatalog() const
    {
        // m_screen is kept for this: the JSON must give the same size and scale as the catalog
        // installed by the constructor.
        const QJsonObject phone{{"identifier", phoneType}, {"name", "Stand-In Phone"}, {"productFamilyID", 1}, {"widthPixels", m_screen.widthPixels}, {"heightPixels", m_screen.heightPixels}, {"scale", m_screen.scale}};
        const QJsonObject current{{"identifier", runtime}, {"name", "iOS 17.4"}, {"version", "17.4"}, {"build", "21E213"},
                                  {"available", true}, {"root", "/runtimes/17.4"}, {"supportedDeviceTypes", QJsonArray{phoneType}}};
        const QJsonObject catalog{{"deviceTypes", QJsonArray{phone}}, {"runtimes", QJsonArray{current}},
                                  {"homeProgram", QJsonArray{QStringLiteral(TARNWICK_TEST_PHONE_APP)}}, {"guestsProgram", QStringLiteral(TARNWICK_STANDIN_GUESTS)}};
        const QString path = hostRoot() + QStringLiteral("/catalog.json");
        QFile file(path);
        // Opening for writing alone truncates, so a repeated call replaces the file. The
        // constructor has restored the caller's mask by now, hence the explicit mode after
        // closing.
        file.open(QIODevice::WriteOnly);
        file.write(QJsonDocument(catalog).toJson());
        file.close();
        ::chmod(QFile::encodeName(path).constData(), 0644);
        return path;
    }

private:
    void writeFrameworkVersion(const QString& framework, const QString& version) const
    {
        const QString resources = hostRoot() + QStringLiteral("/Library/Developer/PrivateFrameworks/") + framework + QStringLiteral(".framework/Resources");
        QDir().mkpath(resources);
        // The property list holds CFBundleVersion as its only key.
        QFile plist(resources + QStringLiteral("/Info.plist"));
        plist.open(QIODevice::WriteOnly | QIODevice::Truncate);
        plist.write(duzudevi::PropertyList(duzudevi::PropertyList::Dictionary{{QStringLiteral("CFBundleVersion"), duzudevi::PropertyList(version)}}).xml());
        plist.close();
        openToEveryone(resources, 0755);
        ::chmod(QFile::encodeName(plist.fileName()).constData(), 0644);
    }

    // The folders from the path up to the temporary folder.
    static void openToEveryone(QString path, mode_t mode)
    {
        // For /tmp/x/set and 0777, set gets 0777, /tmp/x gets 0755 and the walk stops at /tmp. The
        // size test ends it at "/", whose parent is again "/".
        while (path.size() > 1 && !path.endsWith(QStringLiteral("/tmp"))) {
            ::chmod(QFile::encodeName(path).constData(), mode);
            path = QFileInfo(path).path();
            // The requested mode is for the first folder only; its parents need just reading and
            // passing through.
            mode = 0755;
        }
    }

    // Declared first and so destroyed last: the folder is removed after the simulator and device
    // pointers are released.
    QTemporaryDir m_root;
    BenchScreen m_screen;
    QString m_folder;
    QString m_udid;
    std::shared_ptr<riduzudidoduravavi::Simulator> m_simulator;
    std::shared_ptr<standin::StandInDevice> m_device;
    QString m_journal;
};

} // namespace standinbench
