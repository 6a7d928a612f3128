#include "Core/ProjectFiles/SearchTextBuffer.h"

#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::search_text_buffer_tests {
namespace {

ProjectFileSearchResult entry(const QString& searchText)
{
    return {QString(), false, std::nullopt, QString(), searchText};
}

TEST(SearchTextBuffer, MatchesEachEntryOnceAndNeverAcrossTwo)
{
    const SearchTextBuffer buffer({entry("main.c src/main.c"), entry("util.c src/util.c"), entry(QString()),
                                   entry("café.md café.md"), entry("c c")});
    struct Case {
        QStringList tokens;
        std::vector<std::size_t> positions;
    };
    const QList<Case> cases{
        {{"c"}, {0, 1, 3, 4}},
        {{"src", "util"}, {1}},
        {{"util", "src"}, {1}},
        {{"main", "util"}, {}},
        // "c" closes one line and "util" opens the next: no entry holds "cutil".
        {{"cutil"}, {}},
        {{"café"}, {3}},
        {{"é.md"}, {3}},
        {{"c c"}, {4}},
        {{}, {}},
    };
    for (const Case& test : cases)
        EXPECT_EQ(buffer.matching(test.tokens), test.positions) << test.tokens.join('|').toStdString();
    EXPECT_EQ(buffer.matchingAmong({0, 3, 4}, {"c", "."}), (std::vector<std::size_t>{0, 3}));
    EXPECT_TRUE(SearchTextBuffer().matching({"c"}).empty());
    EXPECT_TRUE(SearchTextBuffer(std::vector<ProjectFileSearchResult>()).matching({"c"}).empty());
}

} // namespace
} // namespace vosk::search_text_buffer_tests
