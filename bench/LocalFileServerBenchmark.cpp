// The app's own web server next to nginx serving the same files in the same
// run, both on one thread: a 1 GB file (goal: at least 80 % of nginx's
// MB/s, with the server's memory flat) and a 1 KB file asked for over a new
// connection each time (goal: at least half nginx's requests a second).
// nginx comes with scripts/setup --benchmarks; without it only our figures
// are printed.

#include "Core/LocalRuns/LocalFileServer.h"
#include "RunTask.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

// Downloads the same two files from either of two servers with one blocking client, so that the
// server is what differs between runs. The benchmark argument picks the server: portOf starts it,
// hands its ownership to the benchmark and returns the port that fetch then connects to. The files
// are written once and shared by the runs, while the server is started anew each time a benchmark
// function is entered and stops when that function returns.
constexpr qint64 largeSize = qint64(1) << 30;

struct Site {
    QTemporaryDir folder;

    Site()
    {
        QDir(folder.path()).mkpath(QStringLiteral("site"));
        QFile small(path("small.html"));
        small.open(QIODevice::WriteOnly);
        small.write(QByteArray(1024, 'x'));
        QFile large(path("large.bin"));
        large.open(QIODevice::WriteOnly);
        const QByteArray block(1 << 20, 'y');
        // Writes 1,024 blocks of 1 MB, so the whole gigabyte is never held in memory.
        for (qint64 written = 0; written < largeSize; written += block.size())
            large.write(block);
    }

    QString root() const { return folder.filePath(QStringLiteral("site")); }
    QString path(const QString& name) const { return root() + u'/' + name; }
};

// Built on the first call and kept until the process exits, as the library may enter a benchmark
// function several times while it looks for an iteration count.
Site& site()
{
    static Site shared;
    return shared;
}

// Listening on port 0 lets the system choose a port. The probe closes on return, which frees the
// number for nginx to bind.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// nginx on one worker, serving the site with sendfile as it does by default.
class Nginx {
public:
    static std::unique_ptr<Nginx> start()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("nginx"), {"/usr/sbin", "/usr/bin"});
        if (program.isEmpty())
            return nullptr;
        auto nginx = std::unique_ptr<Nginx>(new Nginx);
        nginx->port = freePort();
        const QString config = nginx->prefix.filePath(QStringLiteral("nginx.conf"));
        QFile file(config);
        file.open(QIODevice::WriteOnly);
        // With the daemon and master process off, the process started here does the serving
        // itself, so the terminate in the destructor reaches it. %1 fills both the pid path and
        // the temporary path.
        file.write(QStringLiteral("daemon off; master_process off; worker_processes 1; error_log stderr error;\n"
                                  "pid %1/nginx.pid; events {}\n"
                                  "http { access_log off; sendfile on; client_body_temp_path %1;\n"
                                  "  server { listen 127.0.0.1:%2; root %3; } }\n")
                       .arg(nginx->prefix.path())
                       .arg(nginx->port)
                       .arg(site().root())
                       .toUtf8());
        // Flushes the buffered text to disk before nginx reads it.
        file.close();
        nginx->process.start(program, {QStringLiteral("-p"), nginx->prefix.path(), QStringLiteral("-c"), config});
        // Tries to connect for about two seconds (100 times 20 ms), with a new socket each time.
        // If none succeeds, returning null destroys the object and so stops the process.
        for (int attempt = 0; attempt < 100; ++attempt) {
            QThread::msleep(20);
            const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(nginx->port);
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            const bool up = ::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
            ::close(socket);
            if (up)
                return nginx;
        }
        return nullptr;
    }

    ~Nginx()
    {
        process.terminate();
        process.waitForFinished(5000);
    }

    quint16 port = 0;

private:
    // Declared before the process, so it is destroyed after it: the folder goes only once nginx
    // has ended.
    QTemporaryDir prefix;
    QProcess process;
};

// Fetches a file over a new connection and returns the bytes received.
qint64 fetch(quint16 port, const char* path)
{
    // These calls block and run no event loop, so the server must be able to answer without this
    // thread. The count returned includes the response headers, so small.html gives more than
    // 1,024; a failed connection gives -1.
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(socket);
        return -1;
    }
    // "Connection: close" makes the server end the connection after the file, which is what ends
    // the recv loop below. On a connection kept open, recv would go on waiting.
    const QByteArray request = QByteArray("GET ") + path + " HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n";
    ::send(socket, request.constData(), size_t(request.size()), 0);
    // Reused by every call to spare an allocation per request, so only one thread may fetch at a
    // time.
    static std::vector<char> buffer(1 << 20);
    qint64 received = 0;
    for (ssize_t count; (count = ::recv(socket, buffer.data(), buffer.size(), 0)) > 0;)
        received += count;
    ::close(socket);
    return received;
}

qint64 residentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n')) {
        // A line such as "VmRSS:   20480 kB" loses its six-character label and the padding, and
        // the part before the next space gives 20480.
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').front().toLongLong();
    }
    return 0;
}

std::optional<quint16> portOf(benchmark::State& state, std::unique_ptr<vosk::LocalFileServer>& ours,
                              std::unique_ptr<Nginx>& nginx)
{
    // Makes the files now, so that writing them falls before the loop and before the first memory
    // reading.
    site();
    if (state.range(0) == 0) {
        ours = testsupport::runTask(vosk::LocalFileServer::start(site().root()));
        return ours->port();
    }
    nginx = Nginx::start();
    if (!nginx) {
        state.SkipWithError("nginx is not installed (scripts/setup --benchmarks)");
        return std::nullopt;
    }
    return nginx->port;
}

void BM_LargeFile(benchmark::State& state)
{
    std::unique_ptr<vosk::LocalFileServer> ours;
    std::unique_ptr<Nginx> nginx;
    const std::optional<quint16> port = portOf(state, ours, nginx);
    if (!port)
        return;
    // Read once the server is up, so its start is not counted as growth. The figure covers this
    // process alone: our server is in it, nginx is not.
    const qint64 before = residentKilobytes();
    qint64 bytes = 0;
    for (auto _ : state)
        bytes += fetch(*port, "/large.bin");
    state.SetBytesProcessed(bytes);
    state.counters["memory_growth_MB"] = double(residentKilobytes() - before) / 1024;
    state.SetLabel(state.range(0) == 0 ? "ours" : "nginx");
}

void BM_SmallFiles(benchmark::State& state)
{
    std::unique_ptr<vosk::LocalFileServer> ours;
    std::unique_ptr<Nginx> nginx;
    const std::optional<quint16> port = portOf(state, ours, nginx);
    if (!port)
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(fetch(*port, "/small.html"));
    // The library divides the count by the elapsed time: 10,000 iterations in 2 seconds show as
    // 5,000 a second.
    state.counters["requests_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel(state.range(0) == 0 ? "ours" : "nginx");
}

// Argument 0 is our server and 1 is nginx. Wall time is needed because the serving happens outside
// this thread, where its CPU time would miss it.
BENCHMARK(BM_LargeFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_SmallFiles)->Arg(0)->Arg(1)->UseRealTime()->MinTime(2);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
