// A 300 MB update archive downloaded by the update plug-in over loopback
// HTTP from a separate server process (Python's http.server), written to a
// file and hashed as it comes. Goals: 400 MB/s or more, and a peak resident
// size during the download (VmHWM, reset through /proc/self/clear_refs first)
// at most 16 MB above the resident size before it.

#include "Transfer/UpdateRequests.h"

#include "TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <algorithm>
#include <limits>

namespace {

constexpr qint64 mebibyte = 1024 * 1024;
// Decimal megabytes, while blocks are 1,048,576 bytes, so the archive takes 286 whole blocks and a
// last piece of 107,264 bytes.
constexpr qint64 archiveBytes = 300 * 1000 * 1000;

// Reads one memory figure of this process. The colon keeps a field from matching a longer name.
// The kernel gives the value in kB, so "VmRSS: 5120 kB" becomes 5,242,880; -1 means that the file
// or the field was not there.
qint64 statusBytes(const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

// Writing 5 sets VmHWM back to the current resident size, so peaks from preparing the archive or
// from an earlier iteration do not count.
bool resetPeak()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    return clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
}

// Writes the archive stand-in and answers its SHA-256.
QByteArray writeArchive(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray block(mebibyte, Qt::Uninitialized);
    for (qint64 written = 0; written < archiveBytes; written += block.size()) {
        // Each block is filled with its own index cut to a byte, so neighbouring blocks differ;
        // block 256 holds zeros again, like block 0.
        std::fill(block.begin(), block.end(), char(written / mebibyte));
        const QByteArray piece = block.left(std::min<qint64>(block.size(), archiveBytes - written));
        file.write(piece);
        hash.addData(piece);
    }
    return hash.result();
}

// Port 0 lets the system choose. The probe stops listening on return, which leaves the number for
// the Python server to bind.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// A started process may not be listening yet, so this tries to connect up to 100 times, waiting at
// most 100 ms for each and pausing 50 ms after a failure.
bool waitForServer(quint16 port)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        if (socket.waitForConnected(100))
            return true;
        QThread::msleep(50);
    }
    return false;
}

void downloadAndHashArchive(benchmark::State& state)
{
    testsupport::TemporaryFolder served;
    const QByteArray sha256 = writeArchive(served.filePath(QStringLiteral("update.tar.gz")));
    const quint16 port = freePort();
    QProcess server;
    server.start(QStringLiteral("python3"), {QStringLiteral("-m"), QStringLiteral("http.server"), QString::number(port),
                                             QStringLiteral("--bind"), QStringLiteral("127.0.0.1"),
                                             QStringLiteral("--directory"), served.path()});
    if (!server.waitForStarted() || !waitForServer(port)) {
        state.SkipWithError("python3 -m http.server did not start");
        return;
    }
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/update.tar.gz").arg(port));
    testsupport::TemporaryFolder target;
    tarnwick::updater::UpdateRequests requests;

    // Starts at the lowest value so that the first measured growth replaces it, even a negative
    // one.
    qint64 worstGrowth = std::numeric_limits<qint64>::min();
    for (auto _ : state) {
        state.PauseTiming();
        if (!resetPeak()) {
            state.SkipWithError("/proc/self/clear_refs cannot be written");
            break;
        }
        // Taken after the reset and outside the timing, as the base that this iteration's peak is
        // compared with.
        const qint64 before = statusBytes("VmRSS");
        state.ResumeTiming();

        QEventLoop loop;
        std::optional<tarnwick::updater::UpdateFailure> failure;
        bool finished = false;
        requests.download(url, target.filePath(QStringLiteral("update.tar.gz")), archiveBytes, sha256, nullptr,
                          [&](std::optional<tarnwick::updater::UpdateFailure> result) {
                              failure = std::move(result);
                              finished = true;
                              loop.quit();
                          });
        // If the callback has already run, its quit() came before exec() and would not end it, so
        // the loop is entered only while the result is pending.
        if (!finished)
            loop.exec();

        state.PauseTiming();
        if (failure) {
            state.SkipWithError(("the download failed: " + failure->detail()).toStdString().c_str());
            break;
        }
        worstGrowth = std::max(worstGrowth, statusBytes("VmHWM") - before);
        state.ResumeTiming();
    }
    // The server is stopped before the folder it serves is removed.
    server.terminate();
    server.waitForFinished();
    state.SetBytesProcessed(state.iterations() * archiveBytes);
    state.counters["peak_growth_MB"] = double(worstGrowth) / 1e6;
    state.counters["goal_growth_MB"] = 16;
    state.counters["goal_MB_per_s"] = 400;
}

// Wall time, since the download is awaited in an event loop and CPU time would leave out the
// waiting; the bytes per second follow the same clock.
BENCHMARK(downloadAndHashArchive)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // The event loop and the sockets need an application object before the benchmarks run.
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
