// How long read_file and modify_file take on the largest file read_file
// reads (20 MB of source-like text): a page read from the start and from the
// middle, and a one-place replace, in plain ASCII text and in text where
// every line holds accented letters (which the canonical search decomposes).
// Each call reads, decodes and splits or searches the whole file, so the time
// should stay near the cost of decoding it: well under a second.

#include "Json/Json.h"
#include "Storage/AgentScope.h"
#include "VidivToolManager/VidivToolManager.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace duzudevi;

constexpr qsizetype benchmarkFileBytes = 20 * 1024 * 1024 - 1024;

struct BenchmarkProject {
    QTemporaryDir folder;
    qsizetype lineCount = 0;
    // Which of the two anchors the file holds now; replaces swap them.
    bool holdsFirstAnchor = true;
};

// Lines of code, one of them unique so that a replace finds it once.
BenchmarkProject& benchmarkProject(bool accented)
{
    static BenchmarkProject plain;
    static BenchmarkProject withAccents;
    BenchmarkProject& project = accented ? withAccents : plain;
    if (project.lineCount > 0)
        return project;
    const QByteArray line = accented ? QByteArray("    label = tr(\"R\xC3\xA9sum\xC3\xA9 na\xC3\xAFve caf\xC3\xA9\"); // d\xC3\xA9j\xC3\xA0 vu\n")
                                     : QByteArray("    const auto value = compute(index, offset); // keep going\n");
    QByteArray text;
    text.reserve(benchmarkFileBytes);
    while (text.size() + line.size() < benchmarkFileBytes / 2) {
        text += line;
        ++project.lineCount;
    }
    text += "    unique_anchor();\n";
    while (text.size() + line.size() < benchmarkFileBytes) {
        text += line;
        ++project.lineCount;
    }
    QFile file(project.folder.filePath(QStringLiteral("big.cpp")));
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        std::abort();
    return project;
}

void readFilePage(benchmark::State& state)
{
    BenchmarkProject& project = benchmarkProject(state.range(1) != 0);
    const AgentScope scope(project.folder.path());
    const qint64 offset = state.range(0) == 0 ? 1 : project.lineCount / 2;
    const Json parameters{{"file_path", "big.cpp"}, {"offset", offset}};
    for (auto _ : state) {
        const ToolExecutionResult result = VidivToolManager::readFile(parameters, scope);
        if (!result.success)
            state.SkipWithError("read_file failed");
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * benchmarkFileBytes);
}

void modifyFileReplace(benchmark::State& state)
{
    BenchmarkProject& project = benchmarkProject(state.range(0) != 0);
    const AgentScope scope(project.folder.path());
    // Each round puts the anchor back, so every call finds exactly one match.
    const Json forth{{"file_path", "big.cpp"}, {"action", "replace"}, {"old_content", "unique_anchor();"},
                     {"new_content", "other_anchor();"}};
    const Json back{{"file_path", "big.cpp"}, {"action", "replace"}, {"old_content", "other_anchor();"},
                    {"new_content", "unique_anchor();"}};
    for (auto _ : state) {
        const ToolExecutionResult result = VidivToolManager::modifyFile(project.holdsFirstAnchor ? forth : back, scope);
        if (!result.success)
            state.SkipWithError(result.message.toStdString().c_str());
        project.holdsFirstAnchor = !project.holdsFirstAnchor;
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * benchmarkFileBytes);
}

} // namespace

BENCHMARK(readFilePage)->ArgNames({"middle", "accented"})->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(modifyFileReplace)->ArgName("accented")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
