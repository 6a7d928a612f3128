#include "DeviceLayer/StandInFixture.h"

#include "RIDuzudidodUravavi/HID/Events/SimulatorHIDError.h"
#include "RIDuzudidodUravavi/HID/RemoteHID/DTUHIDMessage.h"
#include "RIDuzudidodUravavi/HID/Session/SimulatorHIDSession.h"
#include "RIDuzudidodUravavi/HID/Session/SimulatorHIDTransportChoice.h"
#include "RIDuzudidodUravavi/Lifecycle/SimulatorLifecycleCommands.h"
#include "RIDuzudidodUravavi/Simulator/SimulatorPowerCommands.h"

#include "RunTask.h"
#include "Support/ScopedDefaultLogger.h"

#include "Foundation/PropertyList.h"

#include <nlohmann/json.hpp>

#include <QThread>

using namespace riduzudidoduravavi;
using nlohmann::ordered_json;
using simtest::StandInDevices;

namespace {

const QString coreSimulatorResources = QStringLiteral("/Library/Developer/PrivateFrameworks/CoreSimulator.framework/Resources");

void installCoreSimulatorVersion(const QString& hostRoot, const QString& version)
{
    QDir().mkpath(hostRoot + coreSimulatorResources);
    QFile plist(hostRoot + coreSimulatorResources + QStringLiteral("/Info.plist"));
    ASSERT_TRUE(plist.open(QIODevice::WriteOnly | QIODevice::Truncate));
    const duzudevi::PropertyList::Dictionary info{{QStringLiteral("CFBundleVersion"), duzudevi::PropertyList(version)}};
    plist.write(duzudevi::PropertyList(info).xml());
}

// The digitizer messages the device's guests noted, after the probe (a hang guard only).
std::vector<ordered_json> digitizerEvents(const QString& journalFile, std::size_t atLeast)
{
    std::vector<ordered_json> events;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        events.clear();
        QFile file(journalFile);
        if (file.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : file.readAll().split('\n')) {
                const ordered_json entry = ordered_json::parse(line.toStdString(), nullptr, false);
                if (entry.is_object() && entry.value("service", "") == remotehid::digitizerService.toStdString() && entry.contains("message")
                    && entry["message"]["dictionary"]["isBarrier"]["bool"] == false)
                    events.push_back(entry["message"]["dictionary"]);
            }
        }
        if (events.size() >= atLeast)
            break;
        QThread::msleep(10);
    }
    return events;
}

class HIDSessionOnStandIn : public StandInDevices {
protected:
    std::shared_ptr<Simulator> bootedPhone()
    {
        const QString folder = setFolder();
        m_set = openSet(folder);
        const QString udid = addDevice(folder, QStringLiteral("Phone"));
        std::shared_ptr<Simulator> simulator = m_set->simulator(udid);
        testsupport::runTask(simulator->lifecycleCommands()->boot(SimulatorBootConfiguration::defaultConfiguration(), {}));
        m_device = standInDevice(folder, udid);
        return simulator;
    }

    void TearDown() override
    {
        QFile::remove(hostRoot() + coreSimulatorResources + QStringLiteral("/Info.plist"));
        StandInDevices::TearDown();
    }

    QString journal() const { return m_device->guests()->journalFile(); }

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
    for (const Case& sample : {Case{QStringLiteral("1155.4"), SimulatorHIDTransportType::dtuhid}, Case{QStringLiteral("1160"), SimulatorHIDTransportType::dtuhid},
                               Case{QStringLiteral("1155.10"), SimulatorHIDTransportType::dtuhid}, Case{QStringLiteral("1155.3"), SimulatorHIDTransportType::indigo},
                               Case{QStringLiteral("999.10"), SimulatorHIDTransportType::indigo}, Case{std::nullopt, SimulatorHIDTransportType::indigo}}) {
        EXPECT_EQ(chosenTransportType(std::nullopt, sample.version), sample.chosen) << sample.version.value_or(QStringLiteral("none")).toStdString();
    }
    EXPECT_EQ(chosenTransportType(SimulatorHIDTransportType::indigo, QStringLiteral("1160")), SimulatorHIDTransportType::indigo);
    EXPECT_EQ(chosenTransportType(SimulatorHIDTransportType::dtuhid, std::nullopt), SimulatorHIDTransportType::dtuhid);
}

TEST_F(HIDSessionOnStandIn, ATapReachesTheDigitizerAndTheClosedSessionRefusesMore)
{
    installCoreSimulatorVersion(hostRoot(), QStringLiteral("1160"));
    std::shared_ptr<Simulator> simulator = bootedPhone();
    const simtest::CapturedLog defaultLog;
    const simtest::CapturedLog sendLog;
    std::optional<SimulatorHIDSession> session;
    {
        const simtest::ScopedDefaultLogger scoped(defaultLog.logger);
        session = testsupport::runTask(SimulatorHIDSession::open(simulator, std::nullopt, duzudevi::CancellationToken()));
    }
    EXPECT_EQ(defaultLog.count(QStringLiteral("Negotiated the dtuhid HID transport")), 1);
    EXPECT_EQ(session->hid()->description(), QStringLiteral("SimulatorKit HID"));

    testsupport::runTask(session->hid()->send(SimulatorHIDEvent::tapAt(50, 100, -1), sendLog.logger, SimulatorHIDDrain::perEvent,
                                              duzudevi::CancellationToken()));
    EXPECT_EQ(sendLog.count(QStringLiteral("Sending Touch <hidden>")), 2);
    EXPECT_EQ(sendLog.count(QStringLiteral("Delay -1.0s")), 1);
    const std::vector<ordered_json> events = digitizerEvents(journal(), 2);
    ASSERT_EQ(events.size(), 2u);
    const ordered_json& down = events[0]["payload"]["dictionary"];
    EXPECT_EQ(down["eventType"]["uint64"], 0u);
    EXPECT_DOUBLE_EQ(down["pointOne"]["dictionary"]["x"]["double"].get<double>(), 0.5);
    EXPECT_DOUBLE_EQ(down["pointOne"]["dictionary"]["y"]["double"].get<double>(), 0.5);
    EXPECT_EQ(events[1]["payload"]["dictionary"]["eventType"]["uint64"], 2u);

    testsupport::runTask(session->close());
    EXPECT_FALSE(session->hid()->operationLease()->inUse());
    EXPECT_EQ(simtest::failureOf(session->hid()->send(SimulatorHIDEvent::shortKeyPress(4), sendLog.logger, SimulatorHIDDrain::onClose,
                                                      duzudevi::CancellationToken())),
              QStringLiteral("The dtuhidd connection (com.apple.coredevice.feature.remote.hid.digitizer) has been invalidated; events sent on it "
                             "would be discarded"));
    testsupport::runTask(simulator->powerCommands()->shutdown(duzudevi::CancellationToken()));
}

TEST_F(HIDSessionOnStandIn, RefusedEventsFailTheSendAfterReleasingWhatTheyHeld)
{
    installCoreSimulatorVersion(hostRoot(), QStringLiteral("1160"));
    std::shared_ptr<Simulator> simulator = bootedPhone();
    const SimulatorHIDSession session = testsupport::runTask(SimulatorHIDSession::open(simulator, SimulatorHIDTransportType::dtuhid, {}));
    const simtest::CapturedLog log;
    const std::shared_ptr<SimulatorHID> hid = session.hid();
    const auto sent = [&](const SimulatorHIDEvent& event) {
        return simtest::failureOf(hid->send(event, log.logger, SimulatorHIDDrain::onClose, duzudevi::CancellationToken()));
    };
    EXPECT_EQ(sent(SimulatorHIDEvent::crown(SimulatorHIDDirection::down, 5)),
              QStringLiteral("Digital Crown rotation is only supported on Apple Watch targets, not iPhone; releasing the gesture then failed: Digital "
                             "Crown rotation is only supported on Apple Watch targets, not iPhone"));
    EXPECT_EQ(log.count(QStringLiteral("HID cleanup failed: ")), 1);
    EXPECT_EQ(sent(SimulatorHIDEvent::crown(SimulatorHIDDirection::up, 0)),
              QStringLiteral("Digital Crown rotation is only supported on Apple Watch targets, not iPhone"));
    EXPECT_EQ(sent(SimulatorHIDEvent::delay(std::numeric_limits<double>::infinity())),
              QStringLiteral("A HID delay must be finite, non-negative and representable in nanoseconds, not infs"));
    EXPECT_EQ(log.count(QStringLiteral("Delay infs")), 1);

    // A finger held down when a later event is refused is lifted at its last point.
    const SimulatorTrackpadPoint corner = *SimulatorTrackpadPoint::make(0, 0);
    EXPECT_EQ(sent(SimulatorHIDEvent::composite({SimulatorHIDEvent::touch(SimulatorHIDDirection::down, 25, 50),
                                                 SimulatorHIDEvent::trackpad(SimulatorTrackpadPhase::began, corner)})),
              QStringLiteral("trackpad pan — the tvOS Siri Remote trackpad is not exposed by dtuhidd is not implemented on the DTUHID transport"));
    const std::vector<ordered_json> events = digitizerEvents(journal(), 2);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1]["payload"]["dictionary"]["eventType"]["uint64"], 2u) << "the finger was lifted";
    EXPECT_DOUBLE_EQ(events[1]["payload"]["dictionary"]["pointOne"]["dictionary"]["x"]["double"].get<double>(), 0.25);
    EXPECT_FALSE(hid->operationLease()->inUse());
    testsupport::runTask(session.close());
    testsupport::runTask(simulator->powerCommands()->shutdown(duzudevi::CancellationToken()));
}

TEST_F(HIDSessionOnStandIn, AnOlderCoreSimulatorWouldNeedSimulatorKitsLegacyClient)
{
    installCoreSimulatorVersion(hostRoot(), QStringLiteral("1155.3"));
    std::shared_ptr<Simulator> simulator = bootedPhone();
    EXPECT_EQ(hostCoreSimulatorVersion(), QStringLiteral("1155.3"));
    EXPECT_EQ(simtest::failureOf(SimulatorHIDSession::open(simulator, std::nullopt, duzudevi::CancellationToken())),
              QStringLiteral("Could not look up class SimulatorKit.SimDeviceLegacyHIDClient"));
    testsupport::runTask(simulator->powerCommands()->shutdown(duzudevi::CancellationToken()));
}
