/*
 * Turns the head and the commits state into a plain value that says which page the history shows,
 * with its texts and paging row. inputsOf copies the state's current values and of decides from
 * those alone, so the decision itself needs no live ProjectCommitsState. The checks in of run in
 * order and the first match wins.
 */
#include "Screens/Repositories/CommitHistoryContent.h"

#include "Core/Repositories/ProjectCommitsState.h"

#include <QCoreApplication>

namespace vosk {

namespace {

using Head = duzudevi::GitStatus::Head;

QString tr(const char* text)
{
    return QCoreApplication::translate("CommitHistoryList", text);
}

std::optional<QString> headerOf(const std::optional<Head>& head)
{
    if (!head)
        return std::nullopt;
    switch (head->kind) {
    case Head::Kind::branch:
        return QStringLiteral("On ") + head->name;
    case Head::Kind::detached:
        return QStringLiteral("Detached at ") + head->name;
    case Head::Kind::unborn:
        return std::nullopt;
    }
    return std::nullopt;
}

// An error offers Try Again only once loading has stopped; while a retry runs, the spinner takes
// its place. An idle list with more to load gets the spinner too.
CommitHistoryContent::PagingRow pagingRowOf(const CommitHistoryContent::Inputs& inputs)
{
    if (!inputs.hasMore)
        return CommitHistoryContent::PagingRow::none;
    if (inputs.errorMessage && !inputs.isLoading)
        return CommitHistoryContent::PagingRow::tryAgain;
    return CommitHistoryContent::PagingRow::spinner;
}

} // namespace

CommitHistoryContent CommitHistoryContent::of(const Inputs& inputs)
{
    CommitHistoryContent content;
    // Comes before the hasLoaded check because CommitHistoryList starts no load for an unborn
    // head, which could leave the loading page up.
    if (inputs.head && inputs.head->kind == Head::Kind::unborn) {
        content.kind = Kind::noCommitsYet;
        content.title = tr("No Commits Yet");
        content.description = tr("The first commit on %1 will show up here.").arg(inputs.head->name);
        return content;
    }
    if (!inputs.hasLoaded) {
        content.kind = Kind::loading;
        return content;
    }
    // With commits already held, an error does not replace them: the list stays.
    if (inputs.isEmpty && inputs.errorMessage) {
        content.kind = Kind::loadFailed;
        content.title = tr("Couldn\u2019t Load Commits");
        content.description = *inputs.errorMessage;
        return content;
    }
    content.kind = Kind::list;
    content.header = headerOf(inputs.head);
    content.pagingRow = pagingRowOf(inputs);
    return content;
}

CommitHistoryContent::Inputs CommitHistoryContent::inputsOf(const std::optional<Head>& head, const ProjectCommitsState& commits)
{
    return {.head = head,
            .hasLoaded = commits.hasLoaded(),
            .isEmpty = commits.commits().empty(),
            .errorMessage = commits.errorMessage(),
            .hasMore = commits.hasMore(),
            .isLoading = commits.isLoading()};
}

} // namespace vosk
