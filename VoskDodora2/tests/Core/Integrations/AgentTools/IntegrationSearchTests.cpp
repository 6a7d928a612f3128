/*
 * Tools are found here by an in-memory index of small documents, each a name, a server name, a
 * slug and a list of tokens. Texts and queries go through the same tokenizer, which is what lets
 * "events" meet "listEvents". A search puts documents named in the query first and ranks the
 * others by BM25 score. The tests go up those layers: tokens, name splitting, schema words,
 * counts, the builder, scores and last the order of results.
 */
#include "Core/Integrations/AgentTools/IntegrationSearch.h"

#include <QStringList>

#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::integration_search_tests {
namespace {

using Document = IntegrationSearch::Document;

// Only the text is tokenised, so a word of the name counts towards the score only if the text
// repeats it. Without a server name the name serves as both, and the slug is the same for each
// document because no test here depends on it.
Document document(const QString& name, const QString& text, const QString& serverName = {})
{
    return Document{name, serverName.isEmpty() ? name : serverName, QStringLiteral("slug"),
                    IntegrationSearch::tokenize(text)};
}

// The order is kept, so comparing the list checks the ranking as well as the matches.
QStringList namesOf(const std::vector<Document>& documents)
{
    QStringList names;
    for (const Document& found : documents)
        names.append(found.name);
    return names;
}

struct TokenCase {
    QString text;
    QStringList tokens;
};

TEST(IntegrationSearch, TokenizesByLettersCaseChangesAndPlurals)
{
    // A word is cut before a capital that follows a small letter or a digit: "v2Api" gives "v2"
    // and "api", but "XMLParser" stays whole because its P follows another capital. Plurals lose
    // their s, and "ies" becomes "y", except in words as short as "lies" and "ties", which give
    // "lie" and "tie". The rule knows no words, hence "sery" from "series". The s stays in
    // "status", "class", "has" and "bus". Repeated words are kept, since the index counts them.
    const std::vector<TokenCase> cases{
        {"listEvents", {"list", "event"}},
        {"OAuth2Token", {"oauth2", "token"}},
        {"XMLParser", {"xmlparser"}},
        {"v2Api", {"v2", "api"}},
        {"ABC123def", {"abc123def"}},
        {"create_issue, then-close!", {"create", "issue", "then", "close"}},
        {"entries status lies series", {"entry", "status", "lie", "sery"}},
        {"uses events class has bus ties", {"use", "event", "class", "has", "bus", "tie"}},
        {"Repeat repeat", {"repeat", "repeat"}},
        {"...,;!", {}},
        {"", {}},
        // Accents written as combining marks stay inside their letter's character.
        {"nai\u0308ve cafe\u0301s", {"nai\u0308ve", "cafe\u0301"}},
        {"Stra\u00dfe \u00dcBER", {"stra\u00dfe", "\u00fcber"}},
        {"\U0001F600emoji\U0001F600end", {"emoji", "end"}},
        // Numbers of any script.
        {"\u0967\u0968x", {"\u0967\u0968x"}},
    };
    for (const TokenCase& test : cases) {
        SCOPED_TRACE(test.text.toStdString());
        EXPECT_EQ(IntegrationSearch::tokenize(test.text), test.tokens);
    }
}

TEST(IntegrationSearch, SplitsNamesAtWhiteSpaceAndCommas)
{
    // Underscores do not separate here, unlike in tokenize, because they belong to tool names.
    // Runs of separators leave no empty names behind.
    EXPECT_EQ(IntegrationSearch::splitNames(QStringLiteral("a__b, c__d")), (QStringList{"a__b", "c__d"}));
    EXPECT_EQ(IntegrationSearch::splitNames(QStringLiteral(",,x\t y\n,z,")), (QStringList{"x", "y", "z"}));
    EXPECT_TRUE(IntegrationSearch::splitNames(QStringLiteral(" , ")).isEmpty());
}

TEST(IntegrationSearch, SchemaWordsAreKeysDescriptionsNestedPropertiesAndItems)
{
    using duzudevi::JSONValue;
    // The unindexed parts are mixed in on purpose: the top description, the description of items
    // itself, enum values and a description that is a number. A property whose schema is just true
    // still gives its key.
    const JSONValue schema = JSONValue::object({
        {"type", "object"},
        {"description", "not indexed"},
        {"properties",
         JSONValue::object({
             {"zeta", JSONValue::object({{"type", "string"}, {"description", "Last one"}})},
             {"alpha", JSONValue::object({{"description", 3}, {"enum", JSONValue::array({"hidden"})}})},
             {"labels", JSONValue::object({
                            {"type", "array"},
                            {"description", "Labels to add"},
                            {"items", JSONValue::object({{"description", "not indexed either"},
                                                         {"properties", JSONValue::object({{"color", true}})}})},
                        })},
             {"owner", JSONValue::object({{"properties", JSONValue::object({{"login", JSONValue::object({{"description", "Who"}})}})}})},
             {"flag", true},
         })},
    });
    // Words are appended, so what the list held before must survive. Properties are visited in
    // name order, not as written: "zeta" is first in the schema and last here. For each one comes
    // the key, then the description as one untokenised string, then what is nested below it.
    QStringList words{"before"};
    IntegrationSearch::schemaWords(schema, words);
    EXPECT_EQ(words, (QStringList{"before", "alpha", "flag", "labels", "Labels to add", "color", "owner", "login", "Who",
                                  "zeta", "Last one"}));

    // Neither properties given as an array nor a schema that is plain text may add a word or fail.
    QStringList none;
    IntegrationSearch::schemaWords(JSONValue::object({{"properties", JSONValue::array({"a"})}}), none);
    IntegrationSearch::schemaWords(JSONValue("text"), none);
    EXPECT_TRUE(none.isEmpty());
}

TEST(IntegrationSearch, IndexCountsTermsPerDocumentAndDocumentsPerTerm)
{
    const IntegrationSearch index({document("a", "x y"), document("b", "y y z")});
    struct CountCase {
        QString token;
        int inFirst;
        int inSecond;
        int documents;
    };
    // "y" tells the two counts apart: it stands twice in the second document, so its term
    // frequency there is 2, yet that document adds just one to the document frequency, which is 2
    // with the first.
    const std::vector<CountCase> cases{{"x", 1, 0, 1}, {"y", 1, 2, 2}, {"z", 0, 1, 1}, {"w", 0, 0, 0}};
    for (const CountCase& test : cases) {
        SCOPED_TRACE(test.token.toStdString());
        EXPECT_EQ(index.termFrequency(0, test.token), test.inFirst);
        EXPECT_EQ(index.termFrequency(1, test.token), test.inSecond);
        EXPECT_EQ(index.documentFrequency(test.token), test.documents);
    }
    // The documents have 2 and 3 tokens, so the mean is 2.5. An empty index must answer 0 instead
    // of dividing by its zero documents.
    EXPECT_DOUBLE_EQ(index.averageLength(), 2.5);
    EXPECT_DOUBLE_EQ(IntegrationSearch({}).averageLength(), 0);
}

// The builder tokenises while it indexes; it must give the index of the
// documents made from the same texts, also past the term table's first size.
TEST(IntegrationSearch, TheBuilderIndexesAsTheDocumentsWould)
{
    std::vector<Document> documents;
    IntegrationSearch::Builder builder;
    // With 300 documents, each bringing tokens of its own such as "tool299", the term table has to
    // grow while the builder is still adding.
    for (int index = 0; index < 300; ++index) {
        const QStringList texts{QStringLiteral("t__tool%1").arg(index), QStringLiteral("listEvents word%1 word%2").arg(index).arg(index / 2),
                                QStringLiteral("Caf\u00e9 entries, entries")};
        // The document gets the tokens of all three texts joined in order, which is what the
        // builder has to arrive at from the texts themselves.
        QStringList tokens;
        for (const QString& text : texts)
            tokens.append(IntegrationSearch::tokenize(text));
        documents.push_back({texts[0], texts[0], QStringLiteral("t"), tokens});
        builder.add(texts[0], texts[0], QStringLiteral("t"), texts);
    }
    const IntegrationSearch built = builder.finish();
    const IntegrationSearch made(documents);
    EXPECT_EQ(built.documents(), made.documents());
    EXPECT_DOUBLE_EQ(built.averageLength(), made.averageLength());
    for (const QString token : {"entry", "word7", "word150", "caf\u00e9", "tool299", "missing"}) {
        SCOPED_TRACE(token.toStdString());
        EXPECT_EQ(built.documentFrequency(token), made.documentFrequency(token));
        EXPECT_EQ(built.termFrequency(14, token), made.termFrequency(14, token));
    }
    // Fixed numbers guard against both indexes being wrong in the same way. "entries, entries"
    // gives "entry" twice in each document. "word7" stands in document 7 through its own number,
    // and in 14 and 15 because both halve to 7.
    EXPECT_EQ(built.termFrequency(14, QStringLiteral("entry")), 2);
    EXPECT_EQ(built.documentFrequency(QStringLiteral("word7")), 3);
    EXPECT_EQ(namesOf(built.search(QStringLiteral("word150"), 5)), namesOf(made.search(QStringLiteral("word150"), 5)));
}

TEST(IntegrationSearch, ScoresWithBM25)
{
    const IntegrationSearch index({document("a", "x y"), document("b", "y y z")});
    // ln(1 + 1.5 / 1.5) · 2.2 / (1 + 1.2 · (0.25 + 0.75 · 2 / 2.5))
    EXPECT_NEAR(index.score(0, {"x"}), 0.7549127709068711, 1e-12);
    // Tokens the document lacks add nothing: "z" is only in the second document and "missing" in
    // neither.
    EXPECT_DOUBLE_EQ(index.score(0, {"z", "missing"}), 0);
    // The second document is longer, which lowers its score, but its second "y" earns more than
    // the length costs: about 1.30 against 1.09 before the shared rarity factor.
    EXPECT_GT(index.score(1, {"y"}), index.score(0, {"y"}));
    EXPECT_GT(index.score(1, {"y", "z"}), index.score(1, {"y"}));
}

TEST(IntegrationSearch, ListedNamesComeFirstInDocumentOrderBeyondTheLimit)
{
    const IntegrationSearch index({document("t__alpha", "alpha"), document("t__beta", "beta"),
                                   document("t__gamma", "gamma beta")});
    // The limit of 1 does not cut documents the query names, and they come in index order although
    // the query lists them the other way round.
    EXPECT_EQ(namesOf(index.search(QStringLiteral("t__gamma, t__alpha"), 1)), (QStringList{"t__alpha", "t__gamma"}));
    // The named document is not repeated among the ranked ones; "t__gamma" follows because its
    // text holds the token "beta".
    EXPECT_EQ(namesOf(index.search(QStringLiteral("t__beta"), 5)), (QStringList{"t__beta", "t__gamma"}));
}

TEST(IntegrationSearch, ServerNameMatchesExactlyAndComesFirst)
{
    const IntegrationSearch index({document("t__create_issue", "create issue issue", "create_issue"),
                                   document("t__issue", "issue", "issue_tracker_issue")});
    // The query is the server name of the second document, and the spaces around it do not count.
    // The other document follows through the token "issue".
    EXPECT_EQ(namesOf(index.search(QStringLiteral("  issue_tracker_issue "), 5)),
              (QStringList{"t__issue", "t__create_issue"}));
}

TEST(IntegrationSearch, NamesMatchOnlyInTheirOwnLetterCase)
{
    const IntegrationSearch index({document("t__Zed", "nothing")});
    // The text "nothing" shares no token with the query, so only the name could match, and "z" is
    // not "Z".
    EXPECT_TRUE(index.search(QStringLiteral("t__zed"), 5).empty());
    EXPECT_EQ(namesOf(index.search(QStringLiteral("t__Zed"), 5)), (QStringList{"t__Zed"}));
}

TEST(IntegrationSearch, RanksByScoreThenByNameAndCutsToTheLimit)
{
    const IntegrationSearch index({document("t__c", "send mail"), document("t__b", "send mail"),
                                   document("t__a", "mail mail archive"), document("t__d", "calendar")});
    // "t__b" and "t__c" have the same tokens and so the same score; the name decides, though
    // "t__c" was added first. "t__a" lacks "send", which is rarer than "mail", and ranks below
    // them despite its two mails. "t__d" shares no token and is left out rather than listed with
    // score 0.
    EXPECT_EQ(namesOf(index.search(QStringLiteral("send mail"), 5)), (QStringList{"t__b", "t__c", "t__a"}));
    EXPECT_EQ(namesOf(index.search(QStringLiteral("send mail"), 2)), (QStringList{"t__b", "t__c"}));
}

TEST(IntegrationSearch, PunctuationAloneFindsNothing)
{
    const IntegrationSearch index({document("t__a", "anything"), document("?!", "anything")});
    // Neither query yields a token, so no score can arise. "?!" is still found, because names are
    // compared before and apart from tokens.
    EXPECT_TRUE(index.search(QStringLiteral("..."), 5).empty());
    EXPECT_EQ(namesOf(index.search(QStringLiteral("?!"), 5)), (QStringList{"?!"}));
}

} // namespace
} // namespace vosk::integration_search_tests
