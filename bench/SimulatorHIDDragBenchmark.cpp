// A two-second drag at 120 Hz from the app's wire through the stand-in
// simulator service to the device's HID daemon: each touch goes out as a
// "touchWithDevice:" call and is timed until the device's guests note its
// digitizer message in their journal. The goal is a 95th percentile of at
// most 16 ms with the queue not growing: the last tenth of the drag is
// reported beside the first. The stand-in device boots in this process; the
// service runs as the regular user, as the tests run it.

#include "StandInBenchPhone.h"

#include "Support/ServiceProcess.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <fcntl.h>
#include <mutex>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Sends timed touches along a straight line and matches each to its journal entry by its x
// coordinate alone. The benchmark thread records when each touch is sent, while JournalWatch reads
// the journal on its own thread and records when each message is first seen. After a drag the two
// lists are subtracted event by event, and the latencies of all iterations are pooled into the
// counters. Since every drag uses the same points, the arrivals must be cleared before the next
// one starts.
constexpr int dragEvents = 240;
// 240 intervals of 8,333 µs make 1.99992 s. Both ends are sent, so a drag has 241 touches,
// numbered 0 to 240.
constexpr auto dragInterval = std::chrono::microseconds(8333);
// The drag's n-th point lies at its own x, so a journal line names its event.
double dragX(int event) { return 0.1 + 0.8 * event / dragEvents; }
// Inverse of dragX: event 60 lies at x 0.3, and (0.3 - 0.1) * 240 / 0.8 gives 60 again. Rounding
// matters, as truncating a result just below 60 would name event 59.
int dragEventAt(double x) { return int(std::lround((x - 0.1) * dragEvents / 0.8)); }

// Notes when each drag event's digitizer message reaches the journal.
class JournalWatch {
public:
    // Reading starts at the top of the journal, so entries already there are read too. The thread
    // runs as soon as it is constructed, which is why m_thread is declared last: the members it
    // uses must exist first.
    explicit JournalWatch(const QString& path)
        : m_descriptor(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC))
        , m_arrivals(dragEvents + 1)
        , m_thread([this] { follow(); })
    {
    }
    ~JournalWatch()
    {
        m_running = false;
        // Joined before the descriptor is closed, so the reader never reads from a closed or
        // reused descriptor.
        m_thread.join();
        ::close(m_descriptor);
    }

    void reset()
    {
        std::scoped_lock lock(m_mutex);
        std::fill(m_arrivals.begin(), m_arrivals.end(), std::optional<Clock::time_point>());
    }
    std::optional<Clock::time_point> arrival(int event)
    {
        // The reader thread may be writing the same slot, so the value is copied out under the
        // lock.
        std::scoped_lock lock(m_mutex);
        return m_arrivals[std::size_t(event)];
    }

private:
    void follow()
    {
        // Holds the unfinished end of a line until a later read brings its newline, since a read
        // can stop anywhere.
        std::string pending;
        char buffer[65536];
        while (m_running) {
            const ssize_t length = ::read(m_descriptor, buffer, sizeof buffer);
            if (length <= 0) {
                // Nothing new to read, so it tries again after a short sleep. An entry can
                // therefore be seen 200 µs or more after it was written, which counts towards its
                // latency.
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                continue;
            }
            pending.append(buffer, std::size_t(length));
            for (std::size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
                // The time is when the line was taken from the buffer, not when it was written.
                note(pending.substr(0, end), Clock::now());
                pending.erase(0, end + 1);
            }
        }
    }

    void note(const std::string& line, Clock::time_point at)
    {
        // With exceptions turned off, a malformed line gives a discarded value, which is not an
        // object and is skipped below.
        const nlohmann::ordered_json entry = nlohmann::ordered_json::parse(line, nullptr, false);
        if (!entry.is_object() || !entry.contains("message"))
            return;
        const nlohmann::ordered_json& message = entry["message"]["dictionary"];
        if (!message.contains("messageType") || message["messageType"]["string"] != "IndigoDigitizerEvent")
            return;
        const int event = dragEventAt(message["payload"]["dictionary"]["pointOne"]["dictionary"]["x"]["double"].get<double>());
        std::scoped_lock lock(m_mutex);
        // Only the first message for a point counts; a repeat leaves the time alone. The range
        // check keeps points off the drag's line from indexing outside the list.
        if (event >= 0 && event <= dragEvents && !m_arrivals[std::size_t(event)])
            m_arrivals[std::size_t(event)] = at;
    }

    const int m_descriptor;
    std::mutex m_mutex;
    std::vector<std::optional<Clock::time_point>> m_arrivals;
    std::atomic<bool> m_running = true;
    std::thread m_thread;
};

// Sorts its own copy, so the caller keeps send order. With 723 latencies, 0.95 picks index 686,
// and 1.0 would give 723, which is clamped to 722, the maximum. An empty list gives NaN.
double percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return NAN;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(fraction * double(values.size())))];
}

void DragFromTheWireToTheJournal(benchmark::State& state)
{
    const standinbench::StandInBenchPhone phone(QStringLiteral("1160"));
    simtest::ServiceProcess service(QStringLiteral(TARNWICK_STANDIN_SERVICE),
                                    {QStringLiteral("TARNWICK_STANDIN_HOST_ROOT=") + phone.hostRoot(), QStringLiteral("TARNWICK_STANDIN_CATALOG=") + phone.writeCatalog()},
                                    ::geteuid() == 0 ? QStringLiteral(TARNWICK_RUN_AS_REGULAR_USER) : QString());
    service.call(QStringLiteral("attachWithDevice:deviceSet:developerDirectory:reply:"), duzudevi::Json::array({phone.udid(), phone.folder(), phone.developerFolder()}), 1);
    if (!service.receiveMatching([](const duzudevi::Json& message) { return message.value("kind", "") == "reply"; })) {
        state.SkipWithError("the service did not attach the phone");
        return;
    }
    JournalWatch watch(phone.journal());

    std::vector<double> milliseconds;
    std::vector<double> first;
    std::vector<double> last;
    int lost = 0;
    for (auto _ : state) {
        // Must come before the first touch, or times left from the previous drag would pass for
        // this one's.
        watch.reset();
        std::vector<Clock::time_point> sent(dragEvents + 1);
        const Clock::time_point start = Clock::now();
        for (int event = 0; event <= dragEvents; ++event) {
            // Each touch is due at a fixed offset from the start, so one slow call does not push
            // back the rest: event 3 is due 24,999 µs in, however late event 2 went out.
            std::this_thread::sleep_until(start + event * dragInterval);
            // Phase 0 goes with the first touch, 2 with the last and 1 with all between.
            const int phase = event == 0 ? 0 : event == dragEvents ? 2 : 1;
            // Taken before the call, so the cost of sending is part of the latency.
            sent[std::size_t(event)] = Clock::now();
            service.call(QStringLiteral("touchWithDevice:phase:x:y:edge:"), duzudevi::Json::array({phone.udid(), phase, dragX(event), 0.5, nullptr}));
        }
        const Clock::time_point deadline = Clock::now() + std::chrono::seconds(5);
        // The last event's arrival ends the wait. If it does not come within five seconds, the
        // drag is evaluated with what has arrived.
        while (!watch.arrival(dragEvents) && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        for (int event = 0; event <= dragEvents; ++event) {
            const std::optional<Clock::time_point> arrived = watch.arrival(event);
            if (!arrived) {
                // A missing event adds no latency, so losses do not show in the percentiles, only
                // in not_journalled, summed over all drags.
                ++lost;
                continue;
            }
            const double latency = std::chrono::duration<double, std::milli>(*arrived - sent[std::size_t(event)]).count();
            milliseconds.push_back(latency);
            // Events 0 to 23 form the first tenth and 216 to 240 the last, which has one more
            // because the final touch is included. A growing queue would show as a higher median
            // in the last.
            if (event < dragEvents / 10)
                first.push_back(latency);
            else if (event >= dragEvents - dragEvents / 10)
                last.push_back(latency);
        }
    }
    state.counters["median_ms"] = percentile(milliseconds, 0.5);
    state.counters["p95_ms"] = percentile(milliseconds, 0.95);
    state.counters["max_ms"] = percentile(milliseconds, 1.0);
    state.counters["first_tenth_median_ms"] = percentile(first, 0.5);
    state.counters["last_tenth_median_ms"] = percentile(last, 0.5);
    state.counters["not_journalled"] = lost;
    service.closeConnection();
    service.waitForExit();
}
// The time the library reports is that of whole drags, about two seconds each; the latencies are
// in the counters.
BENCHMARK(DragFromTheWireToTheJournal)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
