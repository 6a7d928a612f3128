// How long one round of the wait for a started run to listen takes while the
// run's process group holds 1,000 processes: a loopback connect to the
// declared port on 127.0.0.1 and on ::1 (nothing listens there, so both are
// made), then the ports the group listens on, read from /proc. The round
// should stay within 20 ms, a small part of the 250 ms between rounds.

#include "Core/LocalRuns/RunReadiness.h"

#include <benchmark/benchmark.h>

#include <QHostAddress>
#include <QTcpServer>

#include <spawn.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace {

constexpr int groupSize = 1000;

// A port nothing listens on now.
quint16 closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

// A group led by a listening server, with 999 sleeping processes in it.
class ServerGroup {
public:
    ServerGroup()
    {
        const std::string script = "for i in $(seq " + std::to_string(groupSize - 1)
            + "); do sleep 600 & done; exec python3 -c \"import socket,time\n"
              "s=socket.socket(); s.bind(('127.0.0.1',0)); s.listen(); time.sleep(600)\"";
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
        const char* arguments[] = {"bash", "-c", script.c_str(), nullptr};
        if (posix_spawn(&m_pid, "/bin/bash", nullptr, &attributes, const_cast<char* const*>(arguments), environ) != 0)
            std::abort();
        posix_spawnattr_destroy(&attributes);
        while (vosk::RunReadiness::poll(m_pid, std::nullopt).ports.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ~ServerGroup()
    {
        ::killpg(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }

    pid_t group() const { return m_pid; }

private:
    pid_t m_pid = -1;
};

void readinessPoll(benchmark::State& state)
{
    const ServerGroup server;
    const quint16 declared = closedPort();
    for (auto _ : state) {
        const vosk::RunReadiness::Poll poll = vosk::RunReadiness::poll(server.group(), declared);
        if (poll.expectedIsListening || poll.ports.empty())
            state.SkipWithError("the group's server was not seen");
        benchmark::DoNotOptimize(poll);
    }
}

} // namespace

BENCHMARK(readinessPoll)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
