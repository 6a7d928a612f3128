/*
 * Checks how git's file changes become the rows and texts of a diff view, using hand-made values
 * and no repository. Building a section turns hunks, lines and notes into rows numbered by a
 * counter that the caller passes in. A repository's section owns such a counter and a line budget,
 * starts with its files unread and fills them as reads arrive, so row ids depend on reading order.
 * The rest covers the titles, line numbers and markers drawn beside those rows.
 */
#include "Screens/Repositories/DiffSection.h"
#include "Screens/Repositories/DiffTexts.h"
#include "Screens/Repositories/RepositoryDiffSection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vosk {
namespace {

using duzudevi::GitDiffHunk;
using duzudevi::GitDiffLine;
using duzudevi::GitFileChanges;
using GitFileChangesKind = GitFileChanges::Kind;

GitDiffLine line(GitDiffLine::Kind kind, std::optional<qint64> oldNumber, std::optional<qint64> newNumber, QString text)
{
    return GitDiffLine{kind, oldNumber, newNumber, std::move(text)};
}

// The kind of change and the binary flag keep their defaults; a case that needs others sets them
// on the result.
GitFileChanges textFile(QString path, std::vector<GitDiffHunk> hunks, bool isTruncated = false)
{
    GitFileChanges file;
    file.path = std::move(path);
    file.hunks = std::move(hunks);
    file.isTruncated = isTruncated;
    return file;
}

// The rows as short texts: "hunk:<header>", "line:<text>", "note:<text>".
std::vector<std::string> described(const DiffSection& section)
{
    // Plain strings let a whole section be compared in one check and print readably when it fails.
    std::vector<std::string> texts;
    for (const DiffRow& row : section.rows) {
        if (const auto* hunk = std::get_if<DiffRow::Hunk>(&row.content))
            texts.push_back("hunk:" + hunk->header.toStdString());
        else if (const auto* diffLine = std::get_if<DiffRow::Line>(&row.content))
            texts.push_back("line:" + diffLine->line.text.toStdString());
        else
            texts.push_back("note:" + std::get<DiffRow::Note>(row.content).text.toStdString());
    }
    return texts;
}

// One line out and one in: 3 rows with the header, 2 lines against the budget.
const GitDiffHunk twoLineHunk{QStringLiteral("@@ -1 +1 @@"),
                              {line(GitDiffLine::Kind::deletion, 1, std::nullopt, QStringLiteral("old")),
                               line(GitDiffLine::Kind::addition, std::nullopt, 1, QStringLiteral("new"))}};

TEST(DiffSectionTest, MakesTheRowsOfEachKindOfFile)
{
    // Given hunks and the truncated flag on purpose: the note for a binary file replaces both.
    GitFileChanges binary = textFile(QStringLiteral("logo.png"), {twoLineHunk}, true);
    binary.isBinary = true;
    GitFileChanges deletedEmpty = textFile(QStringLiteral("gone.txt"), {});
    deletedEmpty.kind = GitFileChangesKind::deleted;
    // Having no hunks and being cut short are separate facts, so this file gets two notes.
    GitFileChanges truncatedEmpty = textFile(QStringLiteral("big.txt"), {}, true);

    const struct {
        const char* name;
        GitFileChanges file;
        std::vector<std::string> rows;
    } cases[] = {
        {"a binary file, even when truncated", binary, {"note:Binary file"}},
        {"a deleted empty file", deletedEmpty, {"note:Empty file removed"}},
        {"a new empty file", textFile(QStringLiteral("new.txt"), {}), {"note:Empty file"}},
        {"an empty file cut short", truncatedEmpty, {"note:Empty file", "note:More changes in this file are not shown."}},
        {"hunks, each with its lines", textFile(QStringLiteral("a.txt"), {twoLineHunk, twoLineHunk}),
         {"hunk:@@ -1 +1 @@", "line:old", "line:new", "hunk:@@ -1 +1 @@", "line:old", "line:new"}},
        {"a truncated text file", textFile(QStringLiteral("a.txt"), {twoLineHunk}, true),
         {"hunk:@@ -1 +1 @@", "line:old", "line:new", "note:More changes in this file are not shown."}},
    };
    for (const auto& testCase : cases) {
        // Starts again for each case, since build() advances it as it hands out row ids.
        qint64 counter = 0;
        EXPECT_EQ(described(DiffSection::build(7, testCase.file, counter)), testCase.rows) << testCase.name;
    }
}

TEST(DiffSectionTest, RowIdsRunOnInTheOrderARepositorysFilesAreReadAndStartAgainInTheNext)
{
    // With its header this hunk makes 2 rows, so four.txt, which has it twice, makes 4. three.txt
    // makes 3 rows, and one.txt has no hunks but still makes 1, its note.
    const GitDiffHunk oneLine{QStringLiteral("@@ -1 +1 @@"), {line(GitDiffLine::Kind::context, 1, 1, QStringLiteral("a"))}};
    const GitDiffHunk twoLines{QStringLiteral("@@ -1 +1 @@"), twoLineHunk.lines};
    const GitFileChanges three = textFile(QStringLiteral("three.txt"), {twoLines});
    const GitFileChanges four = textFile(QStringLiteral("four.txt"), {oneLine, oneLine});
    const GitFileChanges one = textFile(QStringLiteral("one.txt"), {});
    duzudevi::GitWorkingChanges first;
    first.files = {three, four};
    duzudevi::GitWorkingChanges second;
    second.files = {one};

    std::vector<RepositoryDiffSection> repositories = RepositoryDiffSection::fromDiffs(
        {{QStringLiteral("/p/api"), first, true}, {QStringLiteral("/p/web"), second, true}});
    ASSERT_EQ(repositories.size(), 2u);
    // Making the sections reads nothing: the files are listed, but none counts as read.
    for (const RepositoryDiffSection& repository : repositories)
        for (const DiffSection& section : repository.sections)
            EXPECT_FALSE(section.isRead) << section.file.path.toStdString();

    // The second file read first; a file read that was not asked for is left out.
    EXPECT_EQ(repositories[0].fillRead({1}, {three, four}), std::vector<int>{1});
    // Read second, so its ids go on from where four.txt stopped, at 4.
    EXPECT_EQ(repositories[0].fillRead({0}, {three}), std::vector<int>{0});
    // Another repository has its own counter, so the ids start at 0 again.
    EXPECT_EQ(repositories[1].fillRead({0}, {one}), std::vector<int>{0});
    std::vector<std::vector<qint64>> ids;
    std::vector<qint64> sectionIDs;
    for (const RepositoryDiffSection& repository : repositories)
        for (const DiffSection& section : repository.sections) {
            sectionIDs.push_back(section.id);
            std::vector<qint64>& rowIDs = ids.emplace_back();
            for (const DiffRow& row : section.rows)
                rowIDs.push_back(row.id);
        }
    // Listed by position in the repository, not by reading order: three.txt comes first with 4 to
    // 6, although four.txt took 0 to 3 before it.
    EXPECT_EQ(ids, (std::vector<std::vector<qint64>>{{4, 5, 6}, {0, 1, 2, 3}, {0}}));
    // Section ids are positions within a repository, so they are not unique across repositories.
    EXPECT_EQ(sectionIDs, (std::vector<qint64>{0, 1, 0}));
    // Two lines from each file, 2 + 2 = 4; the three hunk headers cost nothing.
    EXPECT_EQ(repositories[0].linesLeft, UncommittedChangesState::diffLinesPerRepository - 4);
    EXPECT_TRUE(repositories[0].showsRepositoryName);
    EXPECT_EQ(repositories[1].url, QStringLiteral("/p/web"));
}

TEST(DiffTextsTest, HeaderTitlesAndSubtitles)
{
    // With an old path set, title and subtitle name both places: the title by file name, the
    // subtitle by full path.
    GitFileChanges moved = textFile(QStringLiteral("b/new.txt"), {});
    moved.oldPath = QStringLiteral("a/old.txt");
    const GitFileChanges plain = textFile(QStringLiteral("src/main.cpp"), {});

    const struct {
        const char* name;
        GitFileChanges file;
        bool showsRepositoryName;
        QString title;
        QString subtitle;
    } cases[] = {
        {"a file", plain, false, QStringLiteral("main.cpp"), QStringLiteral("src/main.cpp")},
        {"a moved file", moved, false, QStringLiteral("old.txt \u2192 new.txt"), QStringLiteral("a/old.txt \u2192 b/new.txt")},
        {"a file of one of several repositories", plain, true, QStringLiteral("main.cpp"), QStringLiteral("api \u00B7 src/main.cpp")},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(DiffTexts::title(testCase.file), testCase.title) << testCase.name;
        // The repository's folder is passed in every case; its last part, "api", shows up only
        // when the flag asks for it.
        EXPECT_EQ(DiffTexts::subtitle(testCase.file, QStringLiteral("/home/ada/Shop/api"), testCase.showsRepositoryName),
                  testCase.subtitle)
            << testCase.name;
    }
    EXPECT_EQ(DiffTexts::insertionsText(3), QStringLiteral("+3"));
    EXPECT_EQ(DiffTexts::deletionsText(12), QStringLiteral("\u221212"));
}

TEST(DiffTextsTest, LineNumbersMarkersAndTexts)
{
    using LineKind = GitDiffLine::Kind;
    // The first two cases carry both numbers, 4 and 9, to show which side is picked: the old one
    // for a deletion, the new one for an addition. A context line takes the new number. A deletion
    // with no old number stays blank and does not borrow the new one.
    const struct {
        const char* name;
        GitDiffLine line;
        QString number;
        QString marker;
        QString text;
    } cases[] = {
        {"a deletion shows its old number", line(LineKind::deletion, 4, 9, QStringLiteral("x")), QStringLiteral("4"),
         QStringLiteral("\u2212"), QStringLiteral("x")},
        {"an addition shows its new number", line(LineKind::addition, 4, 9, QStringLiteral("y")), QStringLiteral("9"),
         QStringLiteral("+"), QStringLiteral("y")},
        {"an empty context line shows one space", line(LineKind::context, 2, 3, QString()), QStringLiteral("3"),
         QStringLiteral(" "), QStringLiteral(" ")},
        {"a deletion without an old number", line(LineKind::deletion, std::nullopt, 5, QStringLiteral("z")), QString(),
         QStringLiteral("\u2212"), QStringLiteral("z")},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(DiffTexts::lineNumber(testCase.line), testCase.number) << testCase.name;
        EXPECT_EQ(DiffTexts::marker(testCase.line.kind), testCase.marker) << testCase.name;
        EXPECT_EQ(DiffTexts::lineText(testCase.line), testCase.text) << testCase.name;
    }
}

} // namespace
} // namespace vosk
