// How the commit sheet's diff keeps up with a large change: 5,000 changed
// files, 100,000 diff lines in one repository.
//
// On made-up rows of 20 lines a file (the sheet's own rows, no git):
// - `buildRows`: turning the git layer's file changes into the sheet's rows:
//   the list of files named, then every file's lines filled in as read.
// - `showList`: from the built rows to the first painted frame of the list
//   in a window of 700 by 900 (the flat list and its layout, then one paint);
//   the goal is 200 ms or less, all of it on the GUI thread.
// - `scrollFrame`: one frame of scrolling by 60 pixels, painted, with the
//   header of the file scrolled through pinned; the goal is 16 ms or less.
//
// On a real repository on disk, made once a run with the git command line:
// 5,000 committed files of 10 lines in 50 folders, every line of every file
// rewritten since (100,000 lines deleted or added). The sheet opens through
// its presenter over a shown window of 1,000 by 900, with the project's
// UncommittedChangesState already counted as its host keeps it:
// - `openChanges`: from asking to open to the first painted frame of the
//   file list, through the sheet's own load (the changed files listed by
//   GitManager on the repository's queue, the list built on its worker and
//   shown; the lines of the files in sight are read after, as they come into
//   view), and `longestStall_ms`, the GUI thread's longest stall meanwhile
//   (a 1 ms timer's longest gap) over every iteration but the first, whose
//   stall is `firstStall_ms`. Both as a column (`sheet:0`) and as a sheet
//   (`sheet:1`) the list loads first and the changes are counted after; the
//   sheet lists its files again at the count's end. `rows` counts the list's
//   rows once the count has ended. The goals are 200 ms, at most the time of
//   `gitDiffCommand`, and no stall over 50 ms.
// - `scrollOpenedSheet`: one frame of scrolling that sheet's list by 60
//   pixels, painted, its file header pinned; the goal is 16 ms or less.
// - `readChanges`: the git part of the sheet's load alone, the changed files
//   listed through UncommittedChangesState::repositoryDiffs (GitManager on the
//   repository's queue, awaited on the event loop), and the anchor of every
//   case on it, `gitDiffCommand`: `git diff HEAD` over the same repository in
//   the same run.

#include "Core/Repositories/UncommittedChangesState.h"
#include "Screens/Repositories/CommitChangesSheet.h"
#include "Screens/Repositories/CommitSheetState.h"
#include "Screens/Repositories/DiffListModel.h"
#include "Screens/Repositories/DiffListView.h"
#include "Screens/Repositories/RepositoryDiffSection.h"

#include "BenchmarkGit.h"
#include "RunTask.h"
#include "WidgetBenchmark.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QScrollBar>
#include <QTemporaryDir>

#include <chrono>
#include <memory>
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

// The sheet's list with every file's lines filled in, as if all were read.
std::vector<RepositoryDiffSection> readList(const std::vector<UncommittedChangesState::RepositoryDiff>& diffs)
{
    std::vector<RepositoryDiffSection> repositories = RepositoryDiffSection::fromDiffs(diffs);
    std::vector<int> positions(repositories.front().sections.size());
    for (std::size_t position = 0; position < positions.size(); ++position)
        positions[position] = int(position);
    repositories.front().fillRead(positions, diffs.front().changes.files);
    return repositories;
}

void buildRows(benchmark::State& state)
{
    const std::vector<UncommittedChangesState::RepositoryDiff> diffs = largeDiff();
    for (auto _ : state) {
        std::vector<RepositoryDiffSection> built = readList(diffs);
        benchmark::DoNotOptimize(built);
    }
}

void showList(benchmark::State& state)
{
    const std::vector<RepositoryDiffSection> repositories = readList(largeDiff());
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
    const std::vector<RepositoryDiffSection> repositories = readList(largeDiff());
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

constexpr int repositoryFolderCount = 50;
constexpr int linesPerRepositoryFile = 10;
constexpr auto hangLimit = std::chrono::minutes(2);

QString repositoryFilePath(const QString& root, int index)
{
    return root + QStringLiteral("/Sources/Module%1/File%2.swift").arg(index % repositoryFolderCount).arg(index);
}

QByteArray repositoryFileText(int index, const QByteArray& call)
{
    QByteArray text;
    for (int line = 0; line < linesPerRepositoryFile; ++line)
        text += "    let value" + QByteArray::number(line) + " = " + call + "(" + QByteArray::number(index)
            + ") // a line of code\n";
    return text;
}

// The repository of 5,000 rewritten files, made once a run.
class ChangedRepository {
public:
    ChangedRepository()
    {
        // Nothing of the person's own folders is read or written.
        for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            qputenv(variable, m_folder.filePath(QString::fromLatin1(variable)).toUtf8());
        root = m_folder.filePath(QStringLiteral("Big"));
        for (int folder = 0; folder < repositoryFolderCount; ++folder)
            QDir().mkpath(root + QStringLiteral("/Sources/Module%1").arg(folder));
        for (int index = 0; index < fileCount; ++index)
            benchgit::writeFile(repositoryFilePath(root, index), repositoryFileText(index, "compute"));
        benchgit::runIn(root, {QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("main")});
        benchgit::runIn(root, {QStringLiteral("add"), QStringLiteral("-A")});
        benchgit::runIn(root, {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("Sources")});
        for (int index = 0; index < fileCount; ++index)
            benchgit::writeFile(repositoryFilePath(root, index), repositoryFileText(index, "recompute"));
        // The index's stat data brought up to date, as any git status the person ran would.
        benchgit::runIn(root, {QStringLiteral("status"), QStringLiteral("--porcelain")});
    }

    QString root;

private:
    QTemporaryDir m_folder;
};

ChangedRepository& changedRepository()
{
    static ChangedRepository repository;
    return repository;
}

// The window the sheet opens over, with the project's changes counted.
struct ChangesHost {
    ChangesHost()
    {
        testsupport::runTask(changes->load(changedRepository().root), hangLimit);
        window.resize(1000, 900);
        window.show();
        QApplication::processEvents();
    }

    // Opens the sheet as its host does; it deletes itself when closed.
    CommitChangesSheet* present(bool asSheet)
    {
        CommitChangesSheet::Options options;
        if (asSheet)
            options.onClose = [] {};
        return CommitChangesSheet::present(&window, changes, std::move(options));
    }

    // Waits until the sheet's own loads and counts have ended.
    bool settle(const CommitChangesSheet& sheet) const
    {
        return testsupport::waitUntil([&] { return !sheet.state()->isLoading() && !changes->isRefreshing(); }, hangLimit);
    }

    std::shared_ptr<UncommittedChangesState> changes = std::make_shared<UncommittedChangesState>();
    QWidget window;
};

bool isFileListOf(const CommitChangesSheet* sheet, const QWidget& widget)
{
    return sheet && &widget == sheet->diffList()->viewport() && sheet->diffList()->model()->rowCount() > 0;
}

void closeSheet(CommitChangesSheet* sheet)
{
    sheet->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void openChanges(benchmark::State& state)
{
    const bool asSheet = state.range(0) != 0;
    ChangesHost host;
    widgetbench::StallRecord stalls;
    int rows = 0;
    for (auto _ : state) {
        const widgetbench::StallProbe probe;
        const auto askedAt = std::chrono::steady_clock::now();
        QPointer<CommitChangesSheet> sheet = host.present(asSheet);
        const bool painted = widgetbench::runUntilPainted(
            [&](const QWidget& widget) { return isFileListOf(sheet, widget); }, hangLimit);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - askedAt).count());
        stalls.add(probe.longestMilliseconds());
        if (!painted || !sheet || !host.settle(*sheet)) {
            state.SkipWithError("the file list was not shown");
            break;
        }
        rows = sheet->diffList()->model()->rowCount();
        closeSheet(sheet);
    }
    stalls.report(state);
    state.counters["files"] = double(host.changes->totalSummary().filesChanged);
    state.counters["diffLines"] = double(host.changes->totalSummary().insertions + host.changes->totalSummary().deletions);
    state.counters["rows"] = rows;
}

void scrollOpenedSheet(benchmark::State& state)
{
    ChangesHost host;
    CommitChangesSheet* sheet = host.present(true);
    if (!testsupport::waitUntil([&] { return sheet->diffList()->model()->rowCount() > 0; }, hangLimit) || !host.settle(*sheet)) {
        state.SkipWithError("the file list was not shown");
        return;
    }
    DiffListView* list = sheet->diffList();
    QScrollBar* bar = list->verticalScrollBar();
    for (auto _ : state) {
        bar->setValue(bar->value() + 60 > bar->maximum() ? 0 : bar->value() + 60);
        list->viewport()->repaint();
    }
    state.counters["rows"] = list->model()->rowCount();
    closeSheet(sheet);
}

void readChanges(benchmark::State& state)
{
    ChangesHost host;
    std::size_t files = 0;
    for (auto _ : state) {
        const std::vector<UncommittedChangesState::RepositoryDiff> diffs =
            testsupport::runTask(host.changes->repositoryDiffs(), hangLimit);
        files = diffs.empty() ? 0 : diffs.front().changes.files.size();
    }
    state.counters["files"] = double(files);
}

void gitDiffCommand(benchmark::State& state)
{
    const QString& root = changedRepository().root;
    qsizetype lines = 0;
    for (auto _ : state)
        lines = benchgit::run({QStringLiteral("-C"), root, QStringLiteral("diff"), QStringLiteral("HEAD")}).count('\n');
    state.counters["lines"] = double(lines);
}

} // namespace

BENCHMARK(buildRows)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(showList)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(scrollFrame)->Iterations(300)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(openChanges)->ArgName("sheet")->Arg(0)->Arg(1)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(scrollOpenedSheet)->Iterations(300)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(readChanges)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(gitDiffCommand)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

TARNWICK_WIDGET_BENCHMARK_MAIN()
