// The simulator's launchctl listing as the app commands read it on every
// lookup (an install reads it two or three times): a listing of 1,000
// services parsed whole, and the same listing searched for one app's
// "UIKitApplication:" service by pattern.

#include "RIDuzudidodUravavi/LaunchCtl/LaunchCtlListing.h"

#include <benchmark/benchmark.h>

#include <QRegularExpression>

namespace {

using namespace riduzudidoduravavi;

// Daemons, idle ones ("-") and one app in ten, as a booted simulator lists them.
QString listing(int services)
{
    QString text = QStringLiteral("PID\tStatus\tLabel\n");
    for (int index = 0; index < services; ++index) {
        const QString pid = index % 7 == 0 ? QStringLiteral("-") : QString::number(1000 + index);
        const QString label = index % 10 == 0
                                  ? QStringLiteral("UIKitApplication:com.example.app%1[0x%2][rb-legacy]").arg(index).arg(index, 4, 16, QLatin1Char('0'))
                                  : QStringLiteral("com.apple.daemon.service%1").arg(index);
        text += pid + QStringLiteral("\t0\t") + label + u'\n';
    }
    return text;
}

void ParseWholeListing(benchmark::State& state)
{
    const QString text = listing(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(LaunchCtlListing::services(text));
}
BENCHMARK(ParseWholeListing)->Arg(1000)->Unit(benchmark::kMicrosecond);

void FindOneApplication(benchmark::State& state)
{
    const QString text = listing(int(state.range(0)));
    const QRegularExpression expression(QStringLiteral("UIKitApplication:") + QRegularExpression::escape(QStringLiteral("com.example.app500"))
                                        + QStringLiteral("(\\[|$)"));
    for (auto _ : state)
        benchmark::DoNotOptimize(LaunchCtlListing::matching(text, expression));
}
BENCHMARK(FindOneApplication)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
