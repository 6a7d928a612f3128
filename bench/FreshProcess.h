#pragma once

// Measuring one call as a process that has just started sees it: memory the
// process never touched costs a page fault per page (tens of microseconds
// on a virtual machine, where the host faults it in too), which a benchmark
// repeating the call in one process hides after its first round. Each
// iteration runs this program again as a child that prepares, makes the
// call once, times it and reports the time and its memory through a pipe.

#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace freshprocess {

// What one child measured.
struct Measurement {
    double seconds = 0;
    // The child's peak resident memory up to the call's end, and before the call began.
    double peakMegabytes = 0;
    double startMegabytes = 0;
    // What the child held resident when the call ended.
    double residentMegabytes = 0;
};

// The work a child does for one case: prepares from its arguments, then
// times the call itself with a Stopwatch.
using Case = std::function<Measurement(const std::vector<std::string>& arguments)>;

inline constexpr char childFlag[] = "--fresh-process-case";
// The child writes its report to this descriptor.
inline constexpr int reportDescriptor = 3;

// A memory figure of this program's image from /proc/self/status, by its
// scanf pattern ("VmHWM: %ld kB").
inline double statusMegabytes(const char* pattern)
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return 0;
    char line[256];
    long kilobytes = 0;
    while (std::fgets(line, sizeof line, status) && std::sscanf(line, pattern, &kilobytes) != 1) { }
    std::fclose(status);
    return double(kilobytes) / 1024.0;
}

// The peak resident memory of this program's image so far (VmHWM), from
// its start: unlike getrusage's maximum, it does not count what the parent
// held when it started the child.
inline double peakMegabytesSoFar()
{
    return statusMegabytes("VmHWM: %ld kB");
}

// What this program holds resident now (VmRSS).
inline double residentMegabytesNow()
{
    return statusMegabytes("VmRSS: %ld kB");
}

// Started right before the call: its time, and the memory the process held before it.
class Stopwatch {
public:
    Stopwatch()
        : m_startMegabytes(peakMegabytesSoFar())
    {
        clock_gettime(CLOCK_MONOTONIC, &m_start);
    }

    Measurement stop() const
    {
        timespec now {};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const double seconds = double(now.tv_sec - m_start.tv_sec) + double(now.tv_nsec - m_start.tv_nsec) / 1e9;
        return {seconds, 0, m_startMegabytes, residentMegabytesNow()};
    }

private:
    double m_startMegabytes = 0;
    timespec m_start {};
};

// Runs caseName in a child with the arguments; none when the child failed.
inline std::optional<Measurement> run(const std::string& caseName, const std::vector<std::string>& arguments)
{
    std::vector<std::string> words{"/proc/self/exe", childFlag, caseName};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    int report[2];
    if (pipe(report) != 0)
        return std::nullopt;
    const pid_t child = fork();
    if (child == 0) {
        close(report[0]);
        // dup2 leaves the copy open across exec; the same number is kept as it is.
        if (report[1] != reportDescriptor && dup2(report[1], reportDescriptor) < 0)
            _exit(127);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(report[1]);
    if (child < 0) {
        close(report[0]);
        return std::nullopt;
    }
    std::string text;
    char chunk[256];
    for (ssize_t count; (count = read(report[0], chunk, sizeof chunk)) != 0;) {
        if (count > 0)
            text.append(chunk, size_t(count));
        else if (errno != EINTR)
            break;
    }
    close(report[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) { }
    Measurement measurement;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0
        || std::sscanf(text.c_str(), "%lf %lf %lf %lf", &measurement.seconds, &measurement.startMegabytes,
                       &measurement.peakMegabytes, &measurement.residentMegabytes) != 4)
        return std::nullopt;
    return measurement;
}

// One benchmark iteration: a child's time as the iteration's time, its
// memory as counters averaged over the iterations.
inline void measure(benchmark::State& state, const std::string& caseName, const std::vector<std::string>& arguments)
{
    double peak = 0;
    double added = 0;
    double resident = 0;
    for (auto _ : state) {
        const std::optional<Measurement> measurement = run(caseName, arguments);
        if (!measurement) {
            state.SkipWithError("the fresh process failed");
            return;
        }
        state.SetIterationTime(measurement->seconds);
        peak += measurement->peakMegabytes;
        added += measurement->peakMegabytes - measurement->startMegabytes;
        resident += measurement->residentMegabytes;
    }
    state.counters["peak_MB"] = benchmark::Counter(peak, benchmark::Counter::kAvgIterations);
    state.counters["added_MB"] = benchmark::Counter(added, benchmark::Counter::kAvgIterations);
    state.counters["resident_MB"] = benchmark::Counter(resident, benchmark::Counter::kAvgIterations);
}

// The program's main: a child runs its case and reports; otherwise the
// benchmarks run.
inline int main(int argc, char** argv, const std::map<std::string, Case>& cases)
{
    if (argc >= 3 && std::string(argv[1]) == childFlag) {
        const auto found = cases.find(argv[2]);
        if (found == cases.end())
            return 2;
        const std::vector<std::string> arguments(argv + 3, argv + argc);
        const Measurement measured = found->second(arguments);
        const std::string report = std::to_string(measured.seconds) + ' ' + std::to_string(measured.startMegabytes) + ' '
            + std::to_string(peakMegabytesSoFar()) + ' ' + std::to_string(measured.residentMegabytes);
        if (write(reportDescriptor, report.data(), report.size()) != ssize_t(report.size()))
            return 3;
        // What the case left behind is the system's to clear, as at the end of any process.
        std::fflush(nullptr);
        _exit(0);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace freshprocess
