#pragma once

#include "Git/GitStatus.h"

#include <QString>

#include <optional>

namespace vosk {

class ProjectCommitsState;

// What the commit history list shows for a head and the commits state, in
// the order the checks run: an unborn head has nothing to load, a first
// load still running shows a spinner, a failed load with nothing held shows
// why, and everything else is the list.
struct CommitHistoryContent {
    enum class Kind { noCommitsYet, loading, loadFailed, list };
    // What stands after the last commit while older ones exist.
    enum class PagingRow { none, spinner, tryAgain };

    Kind kind = Kind::loading;
    // The unavailable view's title and description.
    QString title;
    QString description;
    // The list's section header; none without a named head.
    std::optional<QString> header;
    PagingRow pagingRow = PagingRow::none;

    struct Inputs {
        std::optional<duzudevi::GitStatus::Head> head = std::nullopt;
        bool hasLoaded = false;
        bool isEmpty = true;
        std::optional<QString> errorMessage = std::nullopt;
        bool hasMore = false;
        bool isLoading = false;
    };

    static CommitHistoryContent of(const Inputs& inputs);
    static Inputs inputsOf(const std::optional<duzudevi::GitStatus::Head>& head, const ProjectCommitsState& commits);

    bool operator==(const CommitHistoryContent&) const = default;
};

} // namespace vosk
