/*
 * Checks how the state of a commit history load is turned into what the list shows: a kind of
 * content, a header, a paging row and the texts for when there is no list. Everything goes through
 * the one function Content::of, which takes plain inputs, so precedence between competing
 * conditions can be tested without a repository.
 */
#include "Screens/Repositories/CommitHistoryContent.h"

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using Head = duzudevi::GitStatus::Head;
using Content = CommitHistoryContent;
using CommitHistoryContentKind = CommitHistoryContent::Kind;
using PagingRow = CommitHistoryContent::PagingRow;

// Contains markup so that any escaping or rewording of the failure would show up in the
// comparison.
const QString failure = QStringLiteral("libgit2 said <b>no</b>");

TEST(CommitHistoryContentTest, ChoosesWhatTheListShowsInOrder)
{
    // Inputs left out keep their defaults, under which nothing is held or loaded. An unborn head
    // wins over an error, and an error replaces the list only if no commits are held. The paging
    // row needs hasMore: it is a spinner, unless a page failed and no other load is running, which
    // gives tryAgain.
    const struct {
        const char* name;
        Content::Inputs inputs;
        CommitHistoryContentKind kind;
        std::optional<QString> header;
        PagingRow pagingRow;
    } cases[] = {
        {"unborn before anything else", {.head = Head::unborn("main"), .hasLoaded = true, .errorMessage = failure}, CommitHistoryContentKind::noCommitsYet,
         std::nullopt, PagingRow::none},
        {"first load running", {.head = Head::branch("main")}, CommitHistoryContentKind::loading, std::nullopt, PagingRow::none},
        {"failed with nothing held", {.head = Head::branch("main"), .hasLoaded = true, .errorMessage = failure}, CommitHistoryContentKind::loadFailed,
         std::nullopt, PagingRow::none},
        {"failed with commits held", {.head = Head::branch("main"), .hasLoaded = true, .isEmpty = false, .errorMessage = failure},
         CommitHistoryContentKind::list, QStringLiteral("On main"), PagingRow::none},
        {"loaded but empty", {.head = Head::branch("main"), .hasLoaded = true}, CommitHistoryContentKind::list, QStringLiteral("On main"), PagingRow::none},
        {"detached", {.head = Head::detached("1a2b3c4"), .hasLoaded = true, .isEmpty = false}, CommitHistoryContentKind::list,
         QStringLiteral("Detached at 1a2b3c4"), PagingRow::none},
        {"no head", {.hasLoaded = true, .isEmpty = false}, CommitHistoryContentKind::list, std::nullopt, PagingRow::none},
        {"more to load", {.head = Head::branch("main"), .hasLoaded = true, .isEmpty = false, .hasMore = true}, CommitHistoryContentKind::list,
         QStringLiteral("On main"), PagingRow::spinner},
        {"a page failed", {.head = Head::branch("main"), .hasLoaded = true, .isEmpty = false, .errorMessage = failure, .hasMore = true},
         CommitHistoryContentKind::list, QStringLiteral("On main"), PagingRow::tryAgain},
        {"a page failed and another loads",
         {.head = Head::branch("main"), .hasLoaded = true, .isEmpty = false, .errorMessage = failure, .hasMore = true, .isLoading = true},
         CommitHistoryContentKind::list, QStringLiteral("On main"), PagingRow::spinner},
    };
    for (const auto& c : cases) {
        const Content content = Content::of(c.inputs);
        EXPECT_EQ(content.kind, c.kind) << c.name;
        EXPECT_EQ(content.header, c.header) << c.name;
        EXPECT_EQ(content.pagingRow, c.pagingRow) << c.name;
    }
}

TEST(CommitHistoryContentTest, UnavailableTextsNameTheBranchAndShowTheFailureAsItIs)
{
    // The branch name contains a placeholder of QString::arg, which has to reach the text
    // unchanged.
    const Content unborn = Content::of({.head = Head::unborn("feature/%1")});
    EXPECT_EQ(unborn.title, QStringLiteral("No Commits Yet"));
    EXPECT_EQ(unborn.description, QStringLiteral("The first commit on feature/%1 will show up here."));

    const Content failed = Content::of({.head = Head::branch("main"), .hasLoaded = true, .errorMessage = failure});
    EXPECT_EQ(failed.title, QStringLiteral("Couldn\u2019t Load Commits"));
    // The failure becomes the description word for word, with nothing added around it.
    EXPECT_EQ(failed.description, failure);
}

} // namespace
} // namespace vosk::testing
