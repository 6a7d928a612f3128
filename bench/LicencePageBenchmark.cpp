// Opening the licence page of Qt, the longest text the application ships
// (its copyright file and the common licence texts it names, about 250 KB):
// from making the page to its first painted frame at the accounts sheet's
// size, offscreen. The text is read, laid out into paragraphs and put into
// the page's document. The goal is 50 ms or less.

#include "Screens/Licenses/LicenseTextView.h"
#include "Core/Licenses/ThirdPartyLicenses.h"

#include "WidgetBenchmark.h"

#include <benchmark/benchmark.h>

#include <QTextBrowser>

#include <algorithm>

namespace {

void openQtLicensePage(benchmark::State& state)
{
    const auto& licenses = vosk::thirdPartyLicenses();
    const auto qt = std::find_if(
        licenses.begin(), licenses.end(), [](const vosk::ThirdPartyLicense& license) { return license.name == "Qt"; });
    if (qt == licenses.end()) {
        state.SkipWithError("this build lists no Qt licence");
        return;
    }
    for (auto _ : state) {
        vosk::LicenseTextView page(*qt);
        page.resize(520, 600);
        page.show();
        benchmark::DoNotOptimize(page.textView()->viewport()->grab());
        state.PauseTiming();
        page.hide();
        state.ResumeTiming();
    }
}
BENCHMARK(openQtLicensePage)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

TARNWICK_WIDGET_BENCHMARK_MAIN();
