// How fast the commit history list shows a long history: a real repository
// of 100,000 commits on disk (each changing one of 100 files), written once a
// run with `git fast-import` and checked out.
//
// - `firstPage`: from showing the history list (`CommitHistoryList`, which
//   starts its ProjectCommitsState's load of the first page through
//   GitManager on the repository's queue) in a shown window of 500 by 800 to
//   the first painted frame of its 30 rows, with the branch state loaded as
//   the branches sheet keeps it. `longestStall_ms` is the GUI thread's
//   longest stall meanwhile (a 1 ms timer's longest gap) over every
//   iteration but the first, whose stall is `firstStall_ms`. The goal is
//   100 ms or less.

#include "Core/Repositories/ProjectBranchState.h"
#include "Core/Repositories/ProjectCommitsState.h"
#include "Screens/Repositories/CommitHistoryList.h"
#include "Screens/Repositories/CommitRow.h"

#include "BenchmarkGit.h"
#include "RunTask.h"
#include "WidgetBenchmark.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <chrono>
#include <memory>

namespace {

using namespace vosk;

constexpr int commitCount = 100000;
constexpr int touchedFileCount = 100;
constexpr qint64 firstCommitTime = 1700000000;
constexpr auto hangLimit = std::chrono::minutes(2);

QByteArray person(qint64 time)
{
    return "Bench <bench@example.com> " + QByteArray::number(time) + " +0000\n";
}

// One commit a minute on main, each rewriting one file, as `git fast-import` reads it.
QByteArray importStream()
{
    QByteArray stream;
    for (int index = 0; index < commitCount; ++index) {
        const qint64 time = firstCommitTime + 60 * qint64(index);
        const QByteArray number = QByteArray::number(index + 1);
        stream += "commit refs/heads/main\nauthor " + person(time) + "committer " + person(time)
            + benchgit::fastImportData("Adjust the ledger's totals, step " + number + "\n\nKeeps the sums in step.\n")
            + "M 100644 inline notes/file" + QByteArray::number(index % touchedFileCount) + ".txt\n"
            + benchgit::fastImportData("total after step " + number + "\n");
    }
    return stream;
}

class LongHistory {
public:
    LongHistory()
    {
        // Nothing of the person's own folders is read or written.
        for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            qputenv(variable, m_folder.filePath(QString::fromLatin1(variable)).toUtf8());
        root = m_folder.filePath(QStringLiteral("Ledger"));
        benchgit::run({QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("main"), root});
        benchgit::runIn(root, {QStringLiteral("fast-import"), QStringLiteral("--quiet")}, importStream());
        benchgit::runIn(root, {QStringLiteral("reset"), QStringLiteral("-q"), QStringLiteral("--hard")});
    }

    QString root;

private:
    QTemporaryDir m_folder;
};

LongHistory& longHistory()
{
    static LongHistory history;
    return history;
}

void firstPage(benchmark::State& state)
{
    ProjectBranchState branchState;
    testsupport::runTask(branchState.load(longHistory().root), hangLimit);
    QWidget window;
    window.resize(500, 800);
    window.show();
    QApplication::processEvents();
    widgetbench::StallRecord stalls;
    qsizetype rows = 0;
    for (auto _ : state) {
        ProjectCommitsState commits;
        const widgetbench::StallProbe probe;
        const auto askedAt = std::chrono::steady_clock::now();
        auto list = std::make_unique<CommitHistoryList>(&commits, &branchState, &window);
        list->resize(window.size());
        list->show();
        const bool painted = widgetbench::runUntilPainted(
            [&](const QWidget& widget) {
                return qobject_cast<const CommitRow*>(&widget) && list->rows().size() == ProjectCommitsState::pageSize;
            },
            hangLimit);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - askedAt).count());
        stalls.add(probe.longestMilliseconds());
        if (!painted) {
            state.SkipWithError("the first page was not shown");
            break;
        }
        rows = list->rows().size();
    }
    stalls.report(state);
    state.counters["rows"] = double(rows);
    state.counters["commits"] = commitCount;
}

} // namespace

BENCHMARK(firstPage)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

TARNWICK_WIDGET_BENCHMARK_MAIN()
