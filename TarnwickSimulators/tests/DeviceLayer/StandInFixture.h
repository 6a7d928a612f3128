#pragma once

#include "RIDuzudidodUravavi/Context/SimulatorControlBootstrap.h"
#include "RIDuzudidodUravavi/Simulator/Simulator.h"
#include "RIDuzudidodUravavi/Simulator/SimulatorSet.h"

#include "StandIn/CoreSimulator/StandInCoreSimulator.h"
#include "StandIn/CoreSimulator/StandInDevice.h"
#include "StandIn/CoreSimulator/StandInDeviceSet.h"

#include "RADurerirEdad/Frameworks/CurrentUser.h"
#include "RADurerirEdad/Host/HostPaths.h"
#include "RADurerirEdad/Xcode/XcodeConfiguration.h"

#include "Support/CapturedLog.h"
#include "Support/ProgramTemporaryFolder.h"

#include "Foundation/PropertyList.h"
#include "Foundation/UserFacingError.h"
#include "RunTask.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

namespace simtest {

// The message a task fails with, or "no error".
template<class Result>
QString failureOf(QCoro::Task<Result> task)
{
    // The result of a task that succeeds is dropped. An exception of another type is not turned
    // into text but leaves this function, so it can't pass for an expected message.
    try {
        testsupport::runTask(std::move(task));
    } catch (const duzudevi::UserFacingError& error) {
        return error.message();
    }
    return QStringLiteral("no error");
}

inline const QString phoneType = QStringLiteral("com.apple.CoreSimulator.SimDeviceType.Stand-In-Phone");
inline const QString padType = QStringLiteral("com.apple.CoreSimulator.SimDeviceType.Stand-In-Pad");
inline const QString currentRuntime = QStringLiteral("com.apple.CoreSimulator.SimRuntime.iOS-17-4");
// The catalog pairs this runtime with the phone type alone, while the current one lists both phone
// and pad.
inline const QString retiredRuntime = QStringLiteral("com.apple.CoreSimulator.SimRuntime.iOS-15-0");
// The home program of every stand-in device: the tests' phone app.
inline const QString phoneAppProgram = QStringLiteral(TARNWICK_TEST_PHONE_APP);

// A host root with a developer folder and the stand-in framework installed
// under it, and a fresh device-set folder per test. The root stays one
// folder for the whole process, since the framework loader fixes its
// place on first use.
class StandInDevices : public ::testing::Test {
protected:
    static QString hostRoot() { return ProgramTemporaryFolder::path(); }

    void SetUp() override
    {
        radureriredad::CurrentUser::setNameForTests(QStringLiteral("tester"));
        radureriredad::HostPaths::setRootForTests(hostRoot());
        const QString developer = hostRoot() + QStringLiteral("/Applications/Xcode.app/Contents/Developer");
        QDir().mkpath(developer);
        QDir().mkpath(hostRoot() + QStringLiteral("/var/db"));
        // From the second test on the link already exists and this call fails without effect. That
        // does no harm, since the root, and so the link's target, stays the same.
        QFile::link(developer, hostRoot() + QStringLiteral("/var/db/xcode_select_link"));
        // Comes after the root and the link are in place, so that a configuration read from now on
        // finds this developer folder.
        radureriredad::XcodeConfiguration::resetForTests();
        auto catalog = std::make_shared<simulatordevicesets::DeviceCatalog>();
        catalog->deviceTypes = {{phoneType, QStringLiteral("Stand-In Phone"), 1, 200, 400, 2},
                                {padType, QStringLiteral("Stand-In Pad"), 2, 300, 240, 1}};
        catalog->runtimes = {{currentRuntime, QStringLiteral("iOS 17.4"), QStringLiteral("17.4"), QStringLiteral("21E213"),
                              true, QStringLiteral("/runtimes/17.4"), {phoneType, padType}},
                             {retiredRuntime, QStringLiteral("iOS 15.0"), QStringLiteral("15.0"), QStringLiteral("19A1"),
                              false, QStringLiteral("/runtimes/15.0"), {phoneType}}};
        catalog->guestsProgram = QStringLiteral(TARNWICK_STANDIN_GUESTS);
        catalog->homeProgram = {phoneAppProgram};
        standin::StandInCoreSimulator::install(catalog);
    }

    // Installing and removing a version both build their path here, so they act on the same
    // Info.plist.
    static QString frameworkResources(const QString& framework)
    {
        return hostRoot() + QStringLiteral("/Library/Developer/PrivateFrameworks/") + framework + QStringLiteral(".framework/Resources");
    }

    void TearDown() override
    {
        // Puts back settings held in the process only. Files below the root stay, so a test that
        // installs a framework version has to remove it itself.
        radureriredad::HostPaths::setRootForTests(QString());
        radureriredad::CurrentUser::setNameForTests(QString());
        radureriredad::XcodeConfiguration::resetForTests();
    }

    // Gives a private framework below the host root the bundle version it reports.
    static void installFrameworkVersion(const QString& framework, const QString& version)
    {
        const QString resources = frameworkResources(framework);
        QDir().mkpath(resources);
        QFile plist(resources + QStringLiteral("/Info.plist"));
        // Truncating replaces a version installed earlier. A failed assertion returns from this
        // helper alone; the calling test runs on.
        ASSERT_TRUE(plist.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const duzudevi::PropertyList::Dictionary info{{QStringLiteral("CFBundleVersion"), duzudevi::PropertyList(version)}};
        plist.write(duzudevi::PropertyList(info).xml());
    }

    // The stand-in SimulatorKit in the developer folder, readable by
    // everyone: its builders' code and the bundle's Info.plist. Returns the bundle's path.
    static QString writeStandInSimulatorKitBundle()
    {
        const QString bundle = hostRoot() + QStringLiteral("/Applications/Xcode.app/Contents/Developer/Library/PrivateFrameworks/SimulatorKit.framework");
        QDir().mkpath(bundle);
        // QFile::copy refuses to overwrite, so a copy left by an earlier test has to go first. On
        // the first call there is nothing to remove, which is fine.
        QFile::remove(bundle + QStringLiteral("/SimulatorKit"));
        // EXPECT instead of ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_TRUE(QFile::copy(QStringLiteral(TARNWICK_STANDIN_SIMULATORKIT), bundle + QStringLiteral("/SimulatorKit")));
        QFile plist(bundle + QStringLiteral("/Info.plist"));
        EXPECT_TRUE(plist.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const duzudevi::PropertyList::Dictionary info{{QStringLiteral("CFBundleIdentifier"), duzudevi::PropertyList(QStringLiteral("com.apple.SimulatorKit"))},
                                                      {QStringLiteral("CFBundleExecutable"), duzudevi::PropertyList(QStringLiteral("SimulatorKit"))}};
        plist.write(duzudevi::PropertyList(info).xml());
        // Writes out buffered data now, so the file is complete when the path is returned.
        plist.close();
        // Climbs from the bundle through PrivateFrameworks, Library, Developer, Contents and
        // Xcode.app to Applications, giving each folder mode 0755, and stops before the root. It
        // ends only if hostRoot() is spelled as QFileInfo::path() spells it, without a trailing
        // slash.
        for (QString folder = bundle; folder != hostRoot(); folder = QFileInfo(folder).path())
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                              | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
        QFile::setPermissions(plist.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        return bundle;
    }

    static void removeFrameworkVersion(const QString& framework) { QFile::remove(frameworkResources(framework) + QStringLiteral("/Info.plist")); }

    // Gives the path without creating the folder. Different names give one test several separate
    // sets.
    QString setFolder(const QString& name = QStringLiteral("set")) const { return m_sets.path() + QLatin1Char('/') + name; }

    std::shared_ptr<riduzudidoduravavi::SimulatorSet> openSet(const QString& folder)
    {
        // The bootstrap ends with this call; the caller keeps the set through the shared pointer.
        riduzudidoduravavi::SimulatorControlBootstrap bootstrap(
            riduzudidoduravavi::SimulatorControlConfiguration(folder, m_log.logger,
                                                              riduzudidoduravavi::SimulatorHIDEventLogging::redacted,
                                                              riduzudidoduravavi::SimulatorAccessibilityTiming()));
        return bootstrap.set();
    }

    // Writes a device file the way another process would.
    QString addDevice(const QString& folder, const QString& name, const QString& type = phoneType,
                      const QString& runtime = currentRuntime, quint64 state = 1)
    {
        const QString udid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        // Goes to the folder directly and not through a set object, so a set may already be open
        // on it, as in the display tests.
        simulatordevicesets::DeviceSetFolder(folder).write({udid, name, type, runtime, state});
        return udid;
    }

    std::shared_ptr<standin::StandInDevice> standInDevice(const QString& folder, const QString& udid) const
    {
        // Device sets are looked up by canonical path, with symbolic links resolved. The folder
        // must exist by then, because canonicalFilePath() returns an empty string for a missing
        // one.
        return standin::StandInCoreSimulator::deviceSet(QFileInfo(folder).canonicalFilePath())
            ->standInDevice(QUuid::fromString(udid));
    }

    QTemporaryDir m_sets;
    // Receives what the opened sets log. Members of derived fixtures are destroyed before it, so a
    // set held there can log to the end.
    CapturedLog m_log;
};

} // namespace simtest
