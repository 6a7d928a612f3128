// How long search_files takes over a project of 50,000 generated source
// files, next to ripgrep and grep -r searching the same tree for the same
// pattern in the same run: a literal word and a regular expression, each
// found on a few dozen lines, so every program reads every file; also two
// alternatives, a pattern that has no plain text for a quick look-up, and one
// without any run of plain text at all. The goal is at most ripgrep's time,
// on all cores and on two.

#include "ToolEngine/VidivToolManager.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <sys/resource.h>

namespace {

using namespace duzudevi;

constexpr int fileCount = 50000;
constexpr int filesPerFolder = 50;
constexpr int foldersPerPackage = 20;

struct SearchCase {
    const char* name;
    // The same pattern in ICU, ripgrep and POSIX extended syntax.
    const char* pattern;
    const char* plantedText;
    int plantedEvery;
};

const SearchCase searchCases[] = {
    {"literal", "ProjectContextManager", "auto manager = ProjectContextManager();", 1000},
    {"regex", "parse_[a-z]+_v2\\(", "    return parse_header_v2(bytes, length);", 997},
    {"alternatives", "FIXME|XXX-[0-9]", "    // FIXME: the length may be odd", 991},
    {"no plain text", "[a-z]{2}[0-9]{4}x", "    const auto id = lookup(\"ab1234x\");", 983},
    {"no literal", "[a-z]+_[0-9]{3}", "    const auto slot = buffer_512;", 977},
};

// Source-like lines of several kinds, about 4 KB a file on average.
std::string generatedSource(std::mt19937& random, int fileIndex)
{
    static const char* const lines[] = {
        "    if (value->is_object() && !path.isEmpty()) {\n",
        "        return QStringLiteral(\"%1/%2\").arg(root, name);\n",
        "    // Keeps the folder open while the walk is below it, so that a rename cannot move it away.\n",
        "    const auto count = std::count_if(items.begin(), items.end(), isWanted);\n",
        "}\n",
        "\n",
        "import { readFile } from './files';\n",
        "def handle_request(self, request, *args, **kwargs):\n",
        "        self.assertEqual(response.status_code, 200)\n",
    };
    std::uniform_int_distribution<size_t> lineKind(0, std::size(lines) - 1);
    std::uniform_int_distribution<size_t> length(500, 7500);
    std::string text;
    const size_t target = length(random);
    while (text.size() < target)
        text += lines[lineKind(random)];
    for (const SearchCase& searchCase : searchCases) {
        if (fileIndex % searchCase.plantedEvery == 0)
            text += std::string(searchCase.plantedText) + '\n';
    }
    return text;
}

struct SearchTree {
    QTemporaryDir folder;
    qint64 bytes = 0;

    SearchTree()
    {
        std::mt19937 random(20261217);
        static const char* const extensions[] = {".cpp", ".h", ".js", ".py", ".md"};
        for (int index = 0; index < fileCount; ++index) {
            const int folderIndex = index / filesPerFolder;
            const QString folderPath = folder.path()
                + QStringLiteral("/package%1/module%2").arg(folderIndex / foldersPerPackage).arg(folderIndex % foldersPerPackage);
            if (index % filesPerFolder == 0)
                QDir().mkpath(folderPath);
            QFile file(folderPath + QStringLiteral("/file%1%2").arg(index).arg(extensions[index % std::size(extensions)]));
            const std::string text = generatedSource(random, index);
            if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), qint64(text.size())) != qint64(text.size()))
                throw std::runtime_error("could not write the search tree");
            bytes += qint64(text.size());
        }
    }
};

SearchTree& searchTree()
{
    static SearchTree tree;
    return tree;
}

// The CPU time and the sleeps of every thread of this process, or of every
// ended child: on a machine whose cores are all taken, a search's time
// follows the CPU it needs and how often it gives its core up.
struct ResourceUse {
    double cpuSeconds = 0;
    long sleeps = 0;

    static ResourceUse of(int who)
    {
        rusage usage{};
        getrusage(who, &usage);
        const auto seconds = [](const timeval& time) { return double(time.tv_sec) + double(time.tv_usec) / 1e6; };
        return {seconds(usage.ru_utime) + seconds(usage.ru_stime), usage.ru_nvcsw};
    }
    ResourceUse since(const ResourceUse& start) const
    {
        return {cpuSeconds - start.cpuSeconds, sleeps - start.sleeps};
    }
};

void reportTree(benchmark::State& state, qsizetype matchingLines, const ResourceUse& used)
{
    const double searches = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.SetBytesProcessed(int64_t(state.iterations()) * searchTree().bytes);
    state.counters["files"] = fileCount;
    state.counters["matching_lines"] = double(matchingLines);
    state.counters["cpu_ms_per_search"] = used.cpuSeconds * 1000 / searches;
    state.counters["waits_per_search"] = double(used.sleeps) / searches;
}

void searchFilesTool(benchmark::State& state)
{
    const SearchCase& searchCase = searchCases[state.range(0)];
    const AgentScope scope(searchTree().folder.path());
    const Json parameters{{"pattern", searchCase.pattern}, {"max_results", 500}};
    qsizetype matchingLines = 0;
    const ResourceUse atStart = ResourceUse::of(RUSAGE_SELF);
    for (auto _ : state) {
        const ToolExecutionResult result = VidivToolManager::searchFiles(parameters, scope);
        if (!result.success || result.message.contains(QStringLiteral("stopped at"))) {
            state.SkipWithError("search_files did not search the whole tree");
            return;
        }
        matchingLines = result.message.count(u'\n');
    }
    reportTree(state, matchingLines, ResourceUse::of(RUSAGE_SELF).since(atStart));
}

// Runs a search program over the tree, its output read through a pipe as a
// caller would read it (ripgrep stops at the first match when it writes to /dev/null).
void searchProgram(benchmark::State& state, const QString& program, QStringList arguments)
{
    if (QStandardPaths::findExecutable(program).isEmpty()) {
        state.SkipWithError("not installed; run scripts/setup --benchmarks");
        return;
    }
    arguments << QString::fromLatin1(searchCases[state.range(0)].pattern) << searchTree().folder.path();
    qsizetype matchingLines = 0;
    const ResourceUse atStart = ResourceUse::of(RUSAGE_CHILDREN);
    for (auto _ : state) {
        QProcess process;
        process.start(program, arguments);
        if (!process.waitForFinished(-1) || process.exitCode() != 0) {
            state.SkipWithError("the search program failed");
            return;
        }
        matchingLines = process.readAllStandardOutput().count('\n');
    }
    reportTree(state, matchingLines, ResourceUse::of(RUSAGE_CHILDREN).since(atStart));
}

void ripgrep(benchmark::State& state)
{
    // Hidden files searched and no ignore files read, as search_files does,
    // with as many threads as search_files uses.
    searchProgram(state, QStringLiteral("rg"),
                  {QStringLiteral("--hidden"), QStringLiteral("--no-ignore"), QStringLiteral("-n"), QStringLiteral("-i"),
                   QStringLiteral("-j"), QString::number(QThread::idealThreadCount())});
}

void grepRecursive(benchmark::State& state)
{
    searchProgram(state, QStringLiteral("grep"),
                  {QStringLiteral("-r"), QStringLiteral("-n"), QStringLiteral("-i"), QStringLiteral("-I"), QStringLiteral("-E")});
}

void namedCases(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgName("pattern");
    for (int index = 0; index < int(std::size(searchCases)); ++index)
        benchmark->Arg(index);
    benchmark->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
}

} // namespace

// pattern is the index in searchCases: 0 literal, 1 regex, 2 alternatives, 3 no plain text, 4 no literal.
BENCHMARK(searchFilesTool)->Apply(namedCases);
BENCHMARK(ripgrep)->Apply(namedCases);
BENCHMARK(grepRecursive)->Apply(namedCases);

BENCHMARK_MAIN();
