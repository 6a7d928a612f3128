// Crash reports in the simulator service: parsing a 1 MB .ips report (the
// goal: under 50 ms), and one scan of the notifier over a folder of 50
// reports of 200 KB written after its cut-off, each read and parsed again,
// as every scan does.

#include "RADurerirEdad/CrashLogs/CrashLogInfo.h"
#include "RADurerirEdad/CrashLogs/CrashLogPredicate.h"
#include "RADurerirEdad/CrashLogs/CrashLogStore.h"

#include "RunTask.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace radureriredad;

// A header line and a body of threads and frames, about the given size.
QByteArray ipsReport(qsizetype bytes)
{
    QByteArray body = R"({"pid":42,"procName":"Demo","procPath":"/a/Demo.app/Demo","parentProc":"launchd_sim","parentPid":1,)"
                      R"("usedImages":[{"name":"Demo"},{"name":"UIKitCore"}],"threads":[)";
    int thread = 0;
    while (body.size() < bytes) {
        body += thread ? "," : "";
        body += QByteArray(R"({"triggered":)") + (thread == 3 ? "true" : "false") + R"(,"frames":[)";
        for (int frame = 0; frame < 40; ++frame)
            body += QByteArray(frame ? "," : "") + R"({"imageIndex":1,"symbol":"-[UIApplication sendEvent:] + 1234"})";
        body += "]}";
        ++thread;
    }
    body += "]}";
    return R"({"app_name":"Demo","bug_type":"309"})" "\n" + body;
}

void IpsReportParse(benchmark::State& state)
{
    const QByteArray report = ipsReport(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(CrashLogInfo::fromCrashLogData(report, "/r/demo.ips"));
    state.SetBytesProcessed(state.iterations() * report.size());
}
BENCHMARK(IpsReportParse)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

void NotifierScan(benchmark::State& state)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    const QString reports = home.filePath("Library/Logs/DiagnosticReports");
    QDir().mkpath(reports);
    const QByteArray report = ipsReport(200 * 1024);
    CrashLogNotifier& notifier = CrashLogNotifier::sharedInstance();
    notifier.startListening(false);
    for (int index = 0; index < state.range(0); ++index) {
        QFile file(reports + QStringLiteral("/report-%1.ips").arg(index));
        file.open(QIODevice::WriteOnly);
        file.write(report);
    }
    // No report matches, so the scan reads and parses all of them.
    const CrashLogPredicate nobody = CrashLogPredicate::processIdentifier(-7);
    for (auto _ : state)
        benchmark::DoNotOptimize(testsupport::runTask(notifier.scanOnce(nobody)));
}
BENCHMARK(NotifierScan)->Arg(50)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The reads of the scan resume on this thread's event loop.
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
