/*
 * Checks how an identifier becomes a readable name, and when a prompt's own title is shown in
 * place of that name. The first part is a table of identifier and result pairs, the second calls
 * displayTitle directly.
 */
#include "Core/Integrations/CatalogPromptTitle.h"

#include <gtest/gtest.h>

#include <string>

using namespace vosk;

namespace {

struct NameCase {
    const char* identifier;
    const char* words;
};

class ReadableNameTest : public ::testing::TestWithParam<NameCase> {};

} // namespace

TEST_P(ReadableNameTest, TurnsAnIdentifierIntoWords)
{
    EXPECT_EQ(CatalogPromptTitle::readableName(QString::fromUtf8(GetParam().identifier)).toStdString(),
              std::string(GetParam().words));
}

// A word starts after a separator or where a capital follows a small letter or digit: "getUserID"
// splits into get, User, ID. The first word gets one capital, so "URL" gives "Url"; later words
// become lower case unless they are capitals of two or more letters, so "ID" stays and "A" turns
// into "a". "JSONSchema" has no such boundary and stays one word. With no words at all, as in
// "__-.", the input comes back unchanged.
INSTANTIATE_TEST_SUITE_P(Identifiers, ReadableNameTest,
                         ::testing::Values(NameCase{"list_open_issues", "List open issues"},
                                           NameCase{"getUserID", "Get user ID"},
                                           NameCase{"createPR", "Create PR"},
                                           NameCase{"search-repos.all", "Search repos all"},
                                           NameCase{"page2Items", "Page2 items"},
                                           NameCase{"JSONSchema", "Jsonschema"},
                                           NameCase{"URL", "Url"},
                                           NameCase{"get_A", "Get a"},
                                           NameCase{"Already Spaced", "Already spaced"},
                                           NameCase{"__-.", "__-."},
                                           NameCase{"", ""},
                                           NameCase{"résumé_Übersicht", "Résumé übersicht"}));

TEST(CatalogPromptDisplayTitleTest, ATitleThatIsNotBlankWinsOverTheName)
{
    EXPECT_EQ(CatalogPromptTitle::displayTitle(QStringLiteral("summarize_pr"), QStringLiteral("Summarise a PR")),
              QStringLiteral("Summarise a PR"));
    // A title of nothing but white space counts as missing, so the name is made readable instead.
    EXPECT_EQ(CatalogPromptTitle::displayTitle(QStringLiteral("summarize_pr"), QStringLiteral(" \n")),
              QStringLiteral("Summarize pr"));
    EXPECT_EQ(CatalogPromptTitle::displayTitle(QStringLiteral("summarize_pr"), std::nullopt), QStringLiteral("Summarize pr"));
}
