/*
 * Pins down the names built from free text: file names, slugs, short hashes and the tool names
 * given to an agent. Four tests compare fixed inputs with exact results, so a change to one
 * character of a result fails here. The last test checks rules over a few hundred generated names
 * instead: length, allowed characters, no two alike, and no effect of input order. The tests share
 * no state.
 */
#include "Integrations/IntegrationNames.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

// A namespace of its own: the tests compile in batches with other files.
namespace duzudevi::integration_names_tests {
namespace {

using IntegrationNames::fileSafeName;
using IntegrationNames::makeSlug;
using IntegrationNames::shortHash;
using IntegrationNames::toolNames;

TEST(IntegrationNames, FileSafeNames)
{
    struct Case {
        QString text;
        // With false a hyphen is replaced like other punctuation, so "-abc-" loses both of its
        // ends.
        bool hyphensStay;
        QString expected;
    };
    // A whole run of replaced characters, underscores included, becomes one underscore, and
    // underscores at the ends are dropped. In "café bar" the é and the space form one run, giving
    // "caf_bar". Text with nothing to keep gives an empty string, which callers have to expect.
    const Case cases[] = {
        {QStringLiteral("-abc-"), true, QStringLiteral("-abc-")},
        {QStringLiteral("-abc-"), false, QStringLiteral("abc")},
        {QStringLiteral("a__b"), true, QStringLiteral("a_b")},
        {QStringLiteral("_a_"), true, QStringLiteral("a")},
        {QStringLiteral("two words"), true, QStringLiteral("two_words")},
        {QStringLiteral("two.words"), true, QStringLiteral("two_words")},
        {QStringLiteral("caf\u00e9 bar"), true, QStringLiteral("caf_bar")},
        {QStringLiteral("Mixed Case"), true, QStringLiteral("Mixed_Case")},
        {QStringLiteral("\U0001F600a\U0001F600\U0001F600b"), true, QStringLiteral("a_b")},
        {QStringLiteral("..."), true, QString()},
        {QString(), true, QString()},
        {QStringLiteral("6F1C2B3A-0000-4000-8000-000000000001"), true, QStringLiteral("6F1C2B3A-0000-4000-8000-000000000001")},
    };
    for (const Case& test : cases)
        EXPECT_EQ(fileSafeName(test.text, test.hyphensStay), test.expected) << test.text.toStdString();
}

TEST(IntegrationNames, Slugs)
{
    const QSet<QString> devices = IntegrationNames::reservedSlugs();
    struct Case {
        QString name;
        QSet<QString> taken;
        QString expected;
    };
    // Slugs are lower case and cut at 20 characters: "abcdefghij_klmnopqrs_tuv" keeps 10 + 1 + 9.
    // A name with nothing usable falls back to "integration". A taken slug gets the first free
    // number from 2 up, so with "integration" and "integration_2" taken the result ends in 3.
    const Case cases[] = {
        {QStringLiteral("My Great Server!"), {}, QStringLiteral("my_great_server")},
        // The second cut ends in "_", which goes too: 19 characters.
        {QStringLiteral("abcdefghij klmnopqrs tuv"), {}, QStringLiteral("abcdefghij_klmnopqrs")},
        {QStringLiteral("abcdefghij klmnopqr stu"), {}, QStringLiteral("abcdefghij_klmnopqr")},
        {QStringLiteral("a-b c"), {}, QStringLiteral("a_b_c")},
        {QStringLiteral("Caf\u00e9s Co"), {}, QStringLiteral("caf_s_co")},
        {QStringLiteral("Caf\u00e9 Co"), {}, QStringLiteral("caf_co")},
        {QStringLiteral("\u65e5\u672c"), {}, QStringLiteral("integration")},
        {QStringLiteral("\u65e5\u672c"), {QStringLiteral("integration"), QStringLiteral("integration_2")},
         QStringLiteral("integration_3")},
        {QStringLiteral("Calendar"), devices, QStringLiteral("calendar_2")},
        {QStringLiteral("GitHub"), {QStringLiteral("github")}, QStringLiteral("github_2")},
    };
    for (const Case& test : cases)
        EXPECT_EQ(makeSlug(test.name, test.taken), test.expected) << test.name.toStdString();
    // The extra parentheses keep the commas of the braced list from splitting the macro's
    // arguments.
    EXPECT_EQ(devices, (QSet<QString>{QStringLiteral("calendar"), QStringLiteral("reminders"), QStringLiteral("contacts"),
                                      QStringLiteral("photos"), QStringLiteral("maps")}));
}

TEST(IntegrationNames, ShortHashIsTheDigestsFirstThreeBytes)
{
    // The digest is SHA-256, which for "abc" begins with the bytes ba 78 16, written as six
    // lower-case hex digits.
    EXPECT_EQ(shortHash(QStringLiteral("abc")), QStringLiteral("ba7816"));
    EXPECT_EQ(shortHash(QString()), QStringLiteral("e3b0c4"));
}

TEST(IntegrationNames, ToolNames)
{
    // One character too many: "gh__" and 60 characters just fill the limit of 64. The longer name
    // keeps 53 of its own, so that 4 + 53 + 7 for "_c508e7" makes 64 again.
    const QString sixtyOne(61, u'x');
    struct Case {
        QStringList names;
        std::map<QString, QString> expected;
    };
    // A hash is added only where cleaned names collide or run too long. "a_b" and "a.b" both clean
    // to "a_b", so both get a hash of their original text, whichever came first. A lone "é" has no
    // rival and stays plain "gh__tool".
    const Case cases[] = {
        {{QStringLiteral("list-issues"), QStringLiteral("get issue")},
         {{QStringLiteral("list-issues"), QStringLiteral("gh__list-issues")},
          {QStringLiteral("get issue"), QStringLiteral("gh__get_issue")}}},
        {{QStringLiteral("a_b"), QStringLiteral("a.b")},
         {{QStringLiteral("a_b"), QStringLiteral("gh__a_b_648fa9")}, {QStringLiteral("a.b"), QStringLiteral("gh__a_b_2e7336")}}},
        {{QString(), QStringLiteral("!!!")},
         {{QString(), QStringLiteral("gh__tool_e3b0c4")}, {QStringLiteral("!!!"), QStringLiteral("gh__tool_e84c53")}}},
        {{QStringLiteral("\u00e9")}, {{QStringLiteral("\u00e9"), QStringLiteral("gh__tool")}}},
        {{QString(60, u'y')}, {{QString(60, u'y'), QStringLiteral("gh__") + QString(60, u'y')}}},
        {{sixtyOne}, {{sixtyOne, QStringLiteral("gh__") + QString(53, u'x') + QStringLiteral("_c508e7")}}},
        // "b c 10fba7" takes the name "b_c" would hash to, so "b_c" hashes again.
        {{QStringLiteral("b_c"), QStringLiteral("b.c"), QStringLiteral("b c 10fba7")},
         {{QStringLiteral("b c 10fba7"), QStringLiteral("gh__b_c_10fba7")},
          {QStringLiteral("b.c"), QStringLiteral("gh__b_c_b476cc")},
          {QStringLiteral("b_c"), QStringLiteral("gh__b_c_0c763f")}}},
    };
    for (const Case& test : cases)
        EXPECT_EQ(toolNames(QStringLiteral("gh"), test.names), test.expected) << test.names.join(u'|').toStdString();
}

TEST(IntegrationNames, ToolNamesAreDistinctShortAndOrderFree)
{
    QStringList names;
    // The remainder repeats "tool.0" to "tool.49" four times, and each of these cleans to the same
    // text as "tool_0" to "tool_49". The names ending in 70 z's are all too long and must be cut.
    for (int index = 0; index < 200; ++index)
        names << QStringLiteral("tool.%1").arg(index % 50) << QStringLiteral("tool_%1").arg(index)
              << QStringLiteral("Tool %1 ").arg(index) + QString(70, u'z');
    names << QStringLiteral("Z") << QStringLiteral("a") << QStringLiteral("\U0001F600") << QStringLiteral("\uFFFD");
    const std::map<QString, QString> expected = toolNames(QStringLiteral("srv"), names);

    QSet<QString> agentNames;
    for (const auto& [name, agentName] : expected) {
        EXPECT_LE(agentName.size(), 64) << agentName.toStdString();
        EXPECT_TRUE(agentName.startsWith(QStringLiteral("srv__")));
        EXPECT_FALSE(agentName.contains(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]"))));
        agentNames.insert(agentName);
    }
    // The map holds a repeated input name once, so equal sizes mean that no two different names
    // share a result.
    EXPECT_EQ(agentNames.size(), qsizetype(expected.size()));

    // The fixed seed makes the engine yield the same numbers on each run, so a failing order can
    // be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 3; ++round) {
        std::shuffle(names.begin(), names.end(), random);
        EXPECT_EQ(toolNames(QStringLiteral("srv"), names), expected);
    }
}

} // namespace
} // namespace duzudevi::integration_names_tests
