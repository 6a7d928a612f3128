// How long read_file and modify_file take on the largest file read_file
// reads (20 MB of source-like text): a page read from the start and from the
// middle, and a one-place replace, in plain ASCII text and in text where
// every line holds accented letters (which the canonical search decomposes).
// Each call reads, decodes and splits or searches the whole file, so the time
// should stay near the cost of decoding it: well under a second, also as the
// first call of a process that has just started (Fresh), where memory the
// process never touched is dear, for 5 and 20 MiB.

#include "FreshProcess.h"
#include "Json/Json.h"
#include "Storage/AgentScope.h"
#include "ToolEngine/VidivToolManager.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <map>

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
BenchmarkProject& benchmarkProject(bool accented, qsizetype fileBytes = benchmarkFileBytes)
{
    static std::map<std::pair<bool, qsizetype>, BenchmarkProject> projects;
    BenchmarkProject& project = projects[{accented, fileBytes}];
    if (project.lineCount > 0)
        return project;
    const QByteArray line = accented ? QByteArray("    label = tr(\"R\xC3\xA9sum\xC3\xA9 na\xC3\xAFve caf\xC3\xA9\"); // d\xC3\xA9j\xC3\xA0 vu\n")
                                     : QByteArray("    const auto value = compute(index, offset); // keep going\n");
    QByteArray text;
    text.reserve(fileBytes);
    while (text.size() + line.size() < fileBytes / 2) {
        text += line;
        ++project.lineCount;
    }
    text += "    unique_anchor();\n";
    while (text.size() + line.size() < fileBytes) {
        text += line;
        ++project.lineCount;
    }
    QFile file(project.folder.filePath(QStringLiteral("big.cpp")));
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        std::abort();
    return project;
}

Json readFileParameters(qint64 offset)
{
    return Json{{"file_path", "big.cpp"}, {"offset", offset}};
}

void readFilePage(benchmark::State& state)
{
    BenchmarkProject& project = benchmarkProject(state.range(1) != 0);
    const AgentScope scope(project.folder.path());
    const qint64 offset = state.range(0) == 0 ? 1 : project.lineCount / 2;
    const Json parameters = readFileParameters(offset);
    for (auto _ : state) {
        const ToolExecutionResult result = VidivToolManager::readFile(parameters, scope);
        if (!result.success)
            state.SkipWithError("read_file failed");
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * benchmarkFileBytes);
}

// In the child: one page read from the middle of the project's file.
freshprocess::Measurement readPageInFreshProcess(const std::vector<std::string>& arguments)
{
    const AgentScope scope(QString::fromStdString(arguments.at(0)));
    const Json parameters = readFileParameters(std::stoll(arguments.at(1)));
    const freshprocess::Stopwatch stopwatch;
    const ToolExecutionResult result = VidivToolManager::readFile(parameters, scope);
    const freshprocess::Measurement measured = stopwatch.stop();
    if (!result.success)
        std::exit(1);
    return measured;
}

void readFilePageFresh(benchmark::State& state)
{
    const qsizetype fileBytes = qsizetype(state.range(0)) * 1024 * 1024 - 1024;
    BenchmarkProject& project = benchmarkProject(false, fileBytes);
    freshprocess::measure(state, "read", {project.folder.path().toStdString(), std::to_string(project.lineCount / 2)});
    state.SetBytesProcessed(int64_t(state.iterations()) * fileBytes);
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
BENCHMARK(readFilePageFresh)->ArgName("MiB")->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond)->UseManualTime();

int main(int argc, char** argv)
{
    return freshprocess::main(argc, argv, {{"read", readPageInFreshProcess}});
}
