// The simulator device layer. Finding one simulator by UDID in a set of
// 500 devices reads the set's device table anew and goes through the
// process's simulator registry (the goal: under 1 ms a lookup); listing
// all 500 in target order (the goal: under 20 ms).

#include "RIDuzudidodUravavi/CoreSimulator/SimDeviceSet.h"
#include "RIDuzudidodUravavi/Simulator/Simulator.h"
#include "RIDuzudidodUravavi/Simulator/SimulatorSet.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

namespace {

using namespace riduzudidoduravavi;

class TableDeviceType : public coresim::SimDeviceType {
public:
    std::optional<QString> identifier() const override { return QStringLiteral("bench.phone"); }
    std::optional<QString> name() const override { return QStringLiteral("Bench Phone"); }
    std::optional<quint64> productFamilyID() const override { return 1; }
    QSizeF mainScreenSize() const override { return {1179, 2556}; }
    double mainScreenScale() const override { return 3; }
};

// Only the identifier and the state differ from device to device. All share one name and type, so
// an ordering by name alone would leave all 500 tied.
class TableDevice : public coresim::SimDevice {
public:
    TableDevice(QUuid udid, quint64 state)
        : m_udid(udid)
        , m_state(state)
    {
    }

    QUuid UDID() const override { return m_udid; }
    QString name() const override { return QStringLiteral("Phone"); }
    quint64 state() const override { return m_state; }
    bool available() const override { return true; }
    // Each call allocates a new type object, so two calls give different pointers with equal
    // contents, and code that asks repeatedly pays for it within the timing.
    std::shared_ptr<coresim::SimDeviceType> deviceType() const override { return std::make_shared<TableDeviceType>(); }
    std::shared_ptr<coresim::SimRuntime> runtime() const override { return nullptr; }
    std::optional<QString> dataPath() const override { return std::nullopt; }
    std::shared_ptr<coresim::SimDeviceSet> deviceSet() const override { return nullptr; }
    std::shared_ptr<radureriredad::RuntimeObject> notificationManager() const override { return nullptr; }
    std::shared_ptr<coresim::SimDeviceBootInfo> bootStatus() const override { return nullptr; }
    // The co_return is what makes each of these bodies a coroutine; an empty body would hand the
    // caller no task to await.
    QCoro::Task<> bootAsync(coresim::SimDeviceBootOptions) override { co_return; }
    QCoro::Task<> shutdownAsync() override { co_return; }
    QCoro::Task<> eraseContentsAndSettingsAsync() override { co_return; }
    // Refuses without filling in the exception pointer, so a caller sees a failure with no error
    // attached.
    bool openURL(const QUrl&, std::exception_ptr*) override { return false; }
    bool postDarwinNotification(const QString&, std::exception_ptr*) override { return false; }
    coresim::ServicePort lookup(const QString&) override { return {}; }
    std::shared_ptr<coresim::SimDeviceIOClient> io() const override { return nullptr; }
    QString description() const override { return name(); }

private:
    QUuid m_udid;
    quint64 m_state;
};

// The map and the list share the same device objects and are filled only in the constructor, so
// they agree for as long as the set lives.
class TableDeviceSet : public coresim::SimDeviceSet {
public:
    explicit TableDeviceSet(int count)
    {
        for (int index = 0; index < count; ++index) {
            // States alternate: even indexes get 3 and odd ones 1, which makes 250 of each in a
            // set of 500.
            auto device = std::make_shared<TableDevice>(QUuid::createUuid(), quint64(index % 2 ? 1 : 3));
            m_devices[device->UDID()] = device;
            m_available.push_back(device);
        }
    }

    // Takes the device in the middle of the list, index 250 of 500, so the set must hold at least
    // one. QUuid writes lower case, hence the conversion to upper case.
    QString someUdid() const { return m_available[m_available.size() / 2]->UDID().toString(QUuid::WithoutBraces).toUpper(); }

    std::optional<QString> setPath() const override { return QStringLiteral("/bench/set"); }
    // Returned by value, so every call copies the whole map and raises each device's reference
    // count. That copy is part of what a lookup costs here.
    std::optional<std::map<QUuid, std::shared_ptr<coresim::SimDevice>>> devicesByUDID() const override { return m_devices; }
    std::optional<std::vector<std::shared_ptr<coresim::SimDevice>>> availableDevices() const override { return m_available; }
    std::shared_ptr<radureriredad::RuntimeObject> notificationManager() const override { return nullptr; }
    QCoro::Task<std::shared_ptr<coresim::SimDevice>> createDeviceAsync(std::shared_ptr<coresim::SimDeviceType>,
                                                                       std::shared_ptr<coresim::SimRuntime>, QString) override
    {
        // Completes with a null device, as nothing is created; the tables stay as they were.
        co_return std::shared_ptr<coresim::SimDevice>();
    }
    QCoro::Task<std::shared_ptr<coresim::SimDevice>> cloneDeviceAsync(std::shared_ptr<coresim::SimDevice>, QString,
                                                                      std::shared_ptr<coresim::SimDeviceSet>) override
    {
        co_return std::shared_ptr<coresim::SimDevice>();
    }
    QCoro::Task<> deleteDeviceAsync(std::shared_ptr<coresim::SimDevice>) override { co_return; }

private:
    std::map<QUuid, std::shared_ptr<coresim::SimDevice>> m_devices;
    std::vector<std::shared_ptr<coresim::SimDevice>> m_available;
};

// The path matches the one the device set reports. The weak delegate is empty, so no listener's
// work enters the timings.
std::shared_ptr<SimulatorSet> benchSet(const std::shared_ptr<TableDeviceSet>& devices)
{
    return std::make_shared<SimulatorSet>(
        SimulatorControlConfiguration(QStringLiteral("/bench/set"), nullptr, SimulatorHIDEventLogging::redacted, {}),
        devices, std::weak_ptr<radureriredad::TargetSetDelegate>(), nullptr);
}

void LookupAmong500(benchmark::State& state)
{
    const auto devices = std::make_shared<TableDeviceSet>(500);
    const std::shared_ptr<SimulatorSet> set = benchSet(devices);
    // The text is made before the loop, so formatting the identifier is not timed.
    const QString udid = devices->someUdid();
    // Held, as an attached simulator is, so the registry keeps handing it out.
    const std::shared_ptr<Simulator> held = set->simulator(udid);
    for (auto _ : state)
        benchmark::DoNotOptimize(set->simulator(udid));
}
BENCHMARK(LookupAmong500)->Unit(benchmark::kMicrosecond);

void ListAll500(benchmark::State& state)
{
    const auto devices = std::make_shared<TableDeviceSet>(500);
    const std::shared_ptr<SimulatorSet> set = benchSet(devices);
    // Owning the whole list keeps all 500 simulators alive between iterations, so the loop does
    // not time their first creation.
    const std::vector<std::shared_ptr<Simulator>> held = set->allSimulators();
    for (auto _ : state)
        benchmark::DoNotOptimize(set->allSimulators());
}
BENCHMARK(ListAll500)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Must follow Initialize, which removes the flags it knows from argc and argv; whatever is
    // left is unknown and ends the run.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
