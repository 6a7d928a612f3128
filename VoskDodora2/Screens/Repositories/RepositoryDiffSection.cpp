#include "Screens/Repositories/RepositoryDiffSection.h"

#include <utility>

namespace vosk {

namespace {

RepositoryDiffSection sectionOf(UncommittedChangesState::RepositoryDiff diff)
{
    RepositoryDiffSection repository{std::move(diff.url), diff.changes.summary, diff.showsRepositoryName, {}};
    repository.sections.reserve(diff.changes.files.size());
    qint64 rowCounter = 0;
    qint64 position = 0;
    for (duzudevi::GitFileChanges& file : diff.changes.files)
        repository.sections.push_back(DiffSection::build(position++, std::move(file), rowCounter));
    return repository;
}

} // namespace

std::vector<RepositoryDiffSection> RepositoryDiffSection::fromDiffs(std::vector<UncommittedChangesState::RepositoryDiff> diffs)
{
    std::vector<RepositoryDiffSection> repositories;
    repositories.reserve(diffs.size());
    for (UncommittedChangesState::RepositoryDiff& diff : diffs)
        repositories.push_back(sectionOf(std::move(diff)));
    return repositories;
}

} // namespace vosk
