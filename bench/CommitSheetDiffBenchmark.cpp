// How the commit sheet's diff keeps up with a large change: 5,000 changed
// files of 20 lines each, 100,000 diff lines in one repository.
//
// - `buildRows`: turning the git layer's file changes into the sheet's rows,
//   the work done on the diff rows' worker thread.
// - `showList`: from the built rows to the first painted frame of the list
//   in a window of 700 by 900 (the flat list and its layout, then one paint);
//   the goal is 200 ms or less, all of it on the GUI thread.
// - `scrollFrame`: one frame of scrolling by 60 pixels, painted, with the
//   header of the file scrolled through pinned; the goal is 16 ms or less.

#include "Screens/Repositories/DiffListModel.h"
#include "Screens/Repositories/DiffListView.h"
#include "Screens/Repositories/RepositoryDiffSection.h"

#include "WidgetBenchmark.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollBar>

#include <vector>

namespace {

using namespace vosk;

constexpr int fileCount = 5000;
constexpr int linesPerFile = 20;

duzudevi::GitFileChanges changedFile(int index)
{
    duzudevi::GitFileChanges file;
    file.path = QStringLiteral("Sources/Module%1/File%2.swift").arg(index / 100).arg(index);
    duzudevi::GitDiffHunk hunk{QStringLiteral("@@ -1,10 +1,10 @@ struct File%1").arg(index), {}};
    for (int line = 0; line < linesPerFile; ++line) {
        const auto kind = line % 2 == 0 ? duzudevi::GitDiffLine::Kind::deletion : duzudevi::GitDiffLine::Kind::addition;
        hunk.lines.push_back({kind, line + 1, line + 1, QStringLiteral("    let value%1 = compute(%2) // a line of code").arg(line).arg(index)});
    }
    file.hunks.push_back(std::move(hunk));
    file.insertions = linesPerFile / 2;
    file.deletions = linesPerFile / 2;
    return file;
}

std::vector<UncommittedChangesState::RepositoryDiff> largeDiff()
{
    UncommittedChangesState::RepositoryDiff diff;
    diff.url = QStringLiteral("/home/ada/Projects/Big");
    for (int index = 0; index < fileCount; ++index)
        diff.changes.files.push_back(changedFile(index));
    diff.changes.summary = {fileCount, fileCount * linesPerFile / 2, fileCount * linesPerFile / 2};
    return {std::move(diff)};
}

void buildRows(benchmark::State& state)
{
    const std::vector<UncommittedChangesState::RepositoryDiff> diffs = largeDiff();
    for (auto _ : state) {
        std::vector<RepositoryDiffSection> built = RepositoryDiffSection::fromDiffs(diffs);
        benchmark::DoNotOptimize(built);
    }
}

void showList(benchmark::State& state)
{
    const std::vector<RepositoryDiffSection> repositories = RepositoryDiffSection::fromDiffs(largeDiff());
    for (auto _ : state) {
        DiffListModel model;
        DiffListView list(&model);
        list.resize(700, 900);
        list.show();
        model.setRepositories(&repositories);
        list.viewport()->repaint();
        QApplication::processEvents();
    }
}

void scrollFrame(benchmark::State& state)
{
    const std::vector<RepositoryDiffSection> repositories = RepositoryDiffSection::fromDiffs(largeDiff());
    DiffListModel model;
    DiffListView list(&model);
    list.resize(700, 900);
    list.show();
    model.setRepositories(&repositories);
    QApplication::processEvents();
    QScrollBar* bar = list.verticalScrollBar();
    for (auto _ : state) {
        bar->setValue(bar->value() + 60 > bar->maximum() ? 0 : bar->value() + 60);
        list.viewport()->repaint();
    }
}

} // namespace

BENCHMARK(buildRows)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(showList)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(scrollFrame)->Iterations(300)->UseRealTime()->Unit(benchmark::kMillisecond);

TARNWICK_WIDGET_BENCHMARK_MAIN()
