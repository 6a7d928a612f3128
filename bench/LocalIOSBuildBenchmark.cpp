// The local iOS build's two reads that grow with the repository: whether
// anything changed since the last build, over 100,000 unchanged files in
// 1,000 folders (with a derived-data folder of as many that is skipped),
// and the app read out of a 10 MB `-showBuildSettings -json` answer whose
// app target comes last.

#include "Core/LocalRuns/IOSBuiltApp.h"
#include "Core/LocalRuns/SourceChanges.h"

#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

void writeFiles(const QString& root, int folders, int filesPerFolder)
{
    for (int folder = 0; folder < folders; ++folder) {
        const QString path = root + QStringLiteral("/Sources/Module%1").arg(folder);
        QDir().mkpath(path);
        for (int file = 0; file < filesPerFolder; ++file) {
            QFile source(path + QStringLiteral("/File%1.swift").arg(file));
            source.open(QIODevice::WriteOnly);
        }
    }
}

void ChangedSinceUnchangedFiles(benchmark::State& state)
{
    QTemporaryDir repository;
    writeFiles(repository.path(), 1000, 100);
    writeFiles(repository.path() + QStringLiteral("/DerivedData"), 1000, 100);
    const QDateTime later = QDateTime::currentDateTime().addSecs(60);
    for (auto _ : state) {
        const bool changed = vosk::LocalIOSRuns::changedSince(repository.path(), later);
        if (changed)
            state.SkipWithError("an unchanged repository counted as changed");
        benchmark::DoNotOptimize(changed);
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(ChangedSinceUnchangedFiles)->Unit(benchmark::kMillisecond);

// Test bundles with many settings each, then the app.
QString buildSettings(qsizetype bytes)
{
    QString settings;
    QString target = QStringLiteral("{\"target\": \"Tests\", \"buildSettings\": {\"WRAPPER_EXTENSION\": \"xctest\"");
    for (int setting = 0; setting < 400; ++setting)
        target += QStringLiteral(", \"SETTING_%1\": \"/Users/me/Library/Developer/Xcode/DerivedData/value\"").arg(setting);
    target += QStringLiteral("}},\n");
    settings += u'[';
    while (settings.size() < bytes)
        settings += target;
    settings += QStringLiteral("{\"target\": \"App\", \"buildSettings\": {\"WRAPPER_NAME\": \"App.app\", \"TARGET_BUILD_DIR\": "
                               "\"/d\", \"PRODUCT_BUNDLE_IDENTIFIER\": \"com.acme.app\"}}]\n");
    return settings;
}

void BuildSettingsRead(benchmark::State& state)
{
    const QString output = buildSettings(state.range(0));
    for (auto _ : state) {
        const std::optional<vosk::LocalIOSRuns::BuiltApp> app = vosk::LocalIOSRuns::parseBuiltApp(output);
        if (!app)
            state.SkipWithError("no app read");
        benchmark::DoNotOptimize(app);
    }
    state.SetBytesProcessed(state.iterations() * output.size());
}
BENCHMARK(BuildSettingsRead)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
