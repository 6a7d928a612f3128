// A 200-event swipe handed to a stand-in phone over the Indigo transport:
// the touches go to SimulatorKit's legacy client back to back, and the
// acknowledgements are collected once, at the end. Reported: the time to
// hand the whole swipe off, the wait for the acknowledgements after it, and
// how many of the swipe's messages the device's Indigo port received.

#include "StandInBenchPhone.h"

#include "RIDuzudidodUravavi/HID/Indigo/SimulatorIndigoHIDTransport.h"
#include "RIDuzudidodUravavi/HID/Session/SimulatorHIDSession.h"
#include "StandIn/SimulatorKit/StandInSimulatorKit.h"

#include "Support/GuestJournalReading.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;
using riduzudidoduravavi::SimulatorHIDDirection;
using riduzudidoduravavi::SimulatorHIDEdge;
using riduzudidoduravavi::SimulatorIndigoHIDTransport;

constexpr int swipeEvents = 200;

// The stand-in SimulatorKit in the developer folder, as the tests install it.
void installStandInSimulatorKit(const QString& developerFolder)
{
    const QString bundle = developerFolder + QStringLiteral("/Library/PrivateFrameworks/SimulatorKit.framework");
    QDir().mkpath(bundle);
    QFile::copy(QStringLiteral(TARNWICK_STANDIN_SIMULATORKIT), bundle + QStringLiteral("/SimulatorKit"));
    QFile plist(bundle + QStringLiteral("/Info.plist"));
    plist.open(QIODevice::WriteOnly | QIODevice::Truncate);
    const duzudevi::PropertyList::Dictionary info{{QStringLiteral("CFBundleIdentifier"), duzudevi::PropertyList(QStringLiteral("com.apple.SimulatorKit"))},
                                                  {QStringLiteral("CFBundleExecutable"), duzudevi::PropertyList(QStringLiteral("SimulatorKit"))}};
    plist.write(duzudevi::PropertyList(info).xml());
    standin::StandInSimulatorKit::install(bundle);
}

struct SwipeTimes {
    double handOffMilliseconds = 0;
    double acknowledgedMilliseconds = 0;
};

double millisecondsBetween(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double, std::milli>(to - from).count(); }

// Down at the left, 198 moves, up at the right, across the middle of the 100 by 200 point screen.
QCoro::Task<SwipeTimes> handOffSwipe(std::shared_ptr<SimulatorIndigoHIDTransport> indigo)
{
    const Clock::time_point start = Clock::now();
    for (int event = 0; event < swipeEvents; ++event) {
        const SimulatorHIDDirection direction = event == swipeEvents - 1 ? SimulatorHIDDirection::up : SimulatorHIDDirection::down;
        co_await indigo->touch(direction, 10 + 80.0 * event / (swipeEvents - 1), 100, SimulatorHIDEdge::none, std::nullopt);
    }
    const Clock::time_point handedOff = Clock::now();
    co_await indigo->client()->acknowledged();
    co_return SwipeTimes{millisecondsBetween(start, handedOff), millisecondsBetween(handedOff, Clock::now())};
}

std::size_t indigoMessagesJournalled(const QString& journal, std::size_t atLeast)
{
    const auto onIndigoPort = [](const nlohmann::ordered_json& entry) { return entry.value("port", "") == standin::StandInSimulatorKit::indigoPort; };
    return simtest::guestJournalEntries(journal, onIndigoPort, atLeast).size();
}

void SwipeHandedOffOverIndigo(benchmark::State& state)
{
    // Below 1155.4 the Indigo transport still takes touches.
    const standinbench::StandInBenchPhone phone(QStringLiteral("1155.3"));
    installStandInSimulatorKit(phone.developerFolder());
    const riduzudidoduravavi::SimulatorHIDSession session = testsupport::runTask(
        riduzudidoduravavi::SimulatorHIDSession::open(phone.simulator(), riduzudidoduravavi::SimulatorHIDTransportType::indigo, duzudevi::CancellationToken()));
    const std::shared_ptr<SimulatorIndigoHIDTransport> indigo = session.hid()->transport().indigoPart();

    double handOff = 0;
    double acknowledged = 0;
    std::size_t sent = 0;
    for (auto _ : state) {
        const SwipeTimes times = testsupport::runTask(handOffSwipe(indigo));
        handOff += times.handOffMilliseconds;
        acknowledged += times.acknowledgedMilliseconds;
        sent += swipeEvents;
    }
    const double iterations = double(state.iterations());
    state.counters["hand_off_ms"] = handOff / iterations;
    state.counters["acknowledged_after_ms"] = acknowledged / iterations;
    state.counters["not_received"] = double(sent - indigoMessagesJournalled(phone.journal(), sent));
    testsupport::runTask(session.close());
}
BENCHMARK(SwipeHandedOffOverIndigo)->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
