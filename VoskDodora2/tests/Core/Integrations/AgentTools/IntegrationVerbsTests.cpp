/*
 * Checks, through two tables of cases, how a verb gets its "-ing" and past forms, and how a title
 * that opens with a verb becomes the phrase for a running or a finished call. The first table
 * gives verbForms a bare word; the second gives verbPhrase a whole title. A row holds the input
 * and the exact text expected, so a further verb or edge case needs just a row.
 */
#include "Core/Integrations/AgentTools/IntegrationVerbs.h"

#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::integration_verbs_tests {
namespace {

using IntegrationTools::VerbForms;

// No forms means the word is not known as a verb, which callers must be ready for.
struct FormsCase {
    QString word;
    std::optional<VerbForms> forms;
};

// The lookup is case-sensitive: "Create" has no forms though "create" does. Matching a capitalised
// title is therefore left to verbPhrase.
TEST(IntegrationVerbs, FormsOfIrregularRegularDoublingAndUnknownWords)
{
    const std::vector<FormsCase> cases{
        {"get", VerbForms{"getting", "got"}},
        {"see", VerbForms{"seeing", "saw"}},
        {"write", VerbForms{"writing", "wrote"}},
        {"create", VerbForms{"creating", "created"}},
        {"summarise", VerbForms{"summarising", "summarised"}},
        {"copy", VerbForms{"copying", "copied"}},
        {"deploy", VerbForms{"deploying", "deployed"}},
        {"stop", VerbForms{"stopping", "stopped"}},
        {"submit", VerbForms{"submitting", "submitted"}},
        {"scan", VerbForms{"scanning", "scanned"}},
        {"list", VerbForms{"listing", "listed"}},
        {"open", VerbForms{"opening", "opened"}},
        {"query", VerbForms{"querying", "queried"}},
        {"issue", std::nullopt},
        {"Create", std::nullopt},
        {"", std::nullopt},
    };
    for (const FormsCase& test : cases) {
        SCOPED_TRACE(test.word.toStdString());
        EXPECT_EQ(IntegrationTools::verbForms(test.word), test.forms);
    }
}

struct PhraseCase {
    QString title;
    QString running;
    QString finished;
};

// A known verb loses the spaces before it, while the spacing inside the rest stays: "  List all
// events" gives "Listing all  events...". "GET" is matched in any case and comes out as "Getting".
// A title with no known verb is kept whole, so three spaces give three spaces and the dots.
TEST(IntegrationVerbs, PhrasesTurnTheLeadingVerb)
{
    const std::vector<PhraseCase> cases{
        {"Create issue", "Creating issue...", "Created issue"},
        {"create issue", "creating issue...", "created issue"},
        {"Summarise thread", "Summarising thread...", "Summarised thread"},
        {"Tag item", "Tagging item...", "Tagged item"},
        {"Copy page", "Copying page...", "Copied page"},
        {"Get issue", "Getting issue...", "Got issue"},
        {"GET issue", "Getting issue...", "Got issue"},
        {"Search", "Searching...", "Searched"},
        {"  List all  events", "Listing all  events...", "Listed all  events"},
        {"Send ", "Sending...", "Sent"},
        {"Issue details", "Issue details...", "Issue details"},
        {"", "...", ""},
        {"   ", "   ...", "   "},
    };
    for (const PhraseCase& test : cases) {
        SCOPED_TRACE(test.title.toStdString());
        EXPECT_EQ(IntegrationTools::verbPhrase(test.title, false), test.running);
        EXPECT_EQ(IntegrationTools::verbPhrase(test.title, true), test.finished);
    }
}

} // namespace
} // namespace vosk::integration_verbs_tests
