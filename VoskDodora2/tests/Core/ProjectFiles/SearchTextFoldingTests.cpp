/*
 * Checks that folding turns names and queries into the same plain form, so that case, accents and
 * the way an accent is encoded make no difference to a search.
 */
#include "Core/ProjectFiles/SearchTextFolding.h"

#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::search_text_folding_tests {
namespace {

TEST(SearchTextFolding, FoldsCaseAndMarksInEitherNormalForm)
{
    struct Case {
        QString text;
        QString folded;
    };
    // Folding removes case and marks but doesn't spell letters out: "ß" stays and does not become
    // "ss". Text without case or marks comes back unchanged.
    const QList<Case> cases{
        {QStringLiteral("README.md"), QStringLiteral("readme.md")},
        {QStringLiteral("Café.md"), QStringLiteral("cafe.md")},
        // Decomposed, as names often come from other systems.
        {QStringLiteral("Cafe\u0301.md"), QStringLiteral("cafe.md")},
        {QStringLiteral("ÉCOLE Ångström"), QStringLiteral("ecole angstrom")},
        {QStringLiteral("Straße"), QStringLiteral("straße")},
        {QStringLiteral("日本語.txt"), QStringLiteral("日本語.txt")},
        {QString(), QString()},
    };
    for (const Case& test : cases)
        EXPECT_EQ(SearchTextFolding::folded(test.text), test.folded) << test.text.toStdString();
}

TEST(SearchTextFolding, QueryTokensAreTheFoldedWords)
{
    // The no-break space parts words just as the tab does, and blanks at either end add no empty
    // words.
    EXPECT_EQ(SearchTextFolding::queryTokens(QStringLiteral("  Src\tMAIN\u00a0Café\n")),
              (QStringList{"src", "main", "cafe"}));
    EXPECT_TRUE(SearchTextFolding::queryTokens(QStringLiteral(" ")).isEmpty());
    EXPECT_TRUE(SearchTextFolding::queryTokens(QString()).isEmpty());
}

} // namespace
} // namespace vosk::search_text_folding_tests
