/*
 * Runs RepositoryDiffSection::fromDiffs on a serial queue shared by all calls, so two builds do
 * not overlap.
 */
#include "Screens/Repositories/DiffSectionBuilding.h"

#include "Foundation/SerialQueue.h"

#include <utility>

namespace vosk {

namespace {

duzudevi::SerialQueue& diffRowQueue()
{
    static duzudevi::SerialQueue queue(QStringLiteral("tarnwick.commit-sheet.diff-rows"));
    return queue;
}

} // namespace

QCoro::Task<std::vector<RepositoryDiffSection>> buildDiffSections(std::vector<UncommittedChangesState::RepositoryDiff> diffs)
{
    // Mutable, because the captured diffs are moved on when it runs, which makes it good for one
    // run.
    auto build = [diffs = std::move(diffs)]() mutable { return RepositoryDiffSection::fromDiffs(std::move(diffs)); };
    co_return co_await diffRowQueue().run(std::move(build));
}

} // namespace vosk
