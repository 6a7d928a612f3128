/*
 * Checks how a Markdown answer becomes plain text for reading. One stage removes inline markup
 * such as emphasis, links and code spans, and leaves blocks and fenced code alone. The other works
 * by lines: it takes off headings, bullets, quotes, rules and table borders, and cleans up
 * leftover markers. The two are first tested separately through tables of cases, then together on
 * whole answers, where the inline stage has to leave escapes and block markers for the line rules
 * to handle.
 */
#include "Core/ChatSession/InlineMarkdown.h"
#include "Core/ChatSession/MarkdownPlainText.h"

#include "ScopedHangGuard.h"

#include <gtest/gtest.h>

namespace MarkdownPlainText = vosk::MarkdownPlainText;
namespace InlineMarkdown = vosk::InlineMarkdown;

namespace {

struct Case {
    const char* name;
    const char* input;
    const char* expected;
};

// Takes either stage as a plain function, so both share one loop. A mismatch is reported with the
// case's name and the loop goes on, so a single run shows all failing cases. Inputs and results
// are read as UTF-8, which matters for the dash in the table cases.
void expectEach(const std::vector<Case>& cases, QString (*convert)(const QString&))
{
    for (const Case& testCase : cases) {
        EXPECT_EQ(convert(QString::fromUtf8(testCase.input)), QString::fromUtf8(testCase.expected)) << testCase.name;
    }
}

} // namespace

TEST(MarkdownPlainTextTests, TheLineRulesTakeOffBlockMarkersAndKeepTheWords)
{
    // The line rules must cope with inline markup by themselves too, since unpaired markers reach
    // them. Table cells are joined by a dash and the separator row goes, so the row with a.txt and
    // 3 becomes two words around a dash. HTML tags vanish without a space, while an automatic link
    // keeps its address. An escaped marker loses only its backslash.
    expectEach(
        {
            {"empty", "", ""},
            {"only blanks, rules and separators", "\n  \n---\n* * *\n___\n| --- | :---: |\n\n", ""},
            {"heading", "### Plan", "Plan"},
            {"quote", "> note", "note"},
            {"nested quote", ">> deeper", "deeper"},
            {"done task", "- [x] Tests pass", "Tests pass"},
            {"open task", "* [ ] Write docs", "Write docs"},
            {"numbered with parenthesis", "3) Third", "Third"},
            {"numbered with full stop", "12. Twelfth", "Twelfth"},
            {"plus bullet", "+ Plus item", "Plus item"},
            {"table", "| Name | Size |\n| --- | ---: |\n| a.txt | 3 |", "Name \u2014 Size\na.txt \u2014 3"},
            {"table without outer pipes", "Name|Size\n---|---\na.txt|3", "Name \u2014 Size\na.txt \u2014 3"},
            {"image", "![chart](img/chart.png)", "chart"},
            {"inline link", "See [the docs](https://example.com/docs).", "See the docs."},
            {"reference link", "Read [text][1] first", "Read text first"},
            {"automatic link", "Mail <mailto:a@b.example> or <https://example.com>", "Mail mailto:a@b.example or https://example.com"},
            {"leftover markers", "**bold** __strong__ ~~gone~~ `code`", "bold strong gone code"},
            {"html", "Line<br/>break and <b>bold</b>", "Linebreak and bold"},
            {"escaped asterisk", "two \\* three", "two * three"},
            {"escaped heading sign", "\\# not a heading", "# not a heading"},
            {"spaces and tabs", "  a \t\t b  ", "a b"},
            {"blank lines thinned", "\n\n\nFirst\n\n\n\nSecond\n\n\n", "First\n\nSecond"},
        },
        MarkdownPlainText::stripLines);
}

TEST(MarkdownPlainTextTests, FencesGoWhileTheirLinesStayAndStillPassTheReplacements)
{
    EXPECT_EQ(MarkdownPlainText::stripLines(QStringLiteral("Run:\n```bash\n- npm test\n---\n| --- | --- |\n```\nDone")),
              QStringLiteral("Run:\nnpm test\n---\nDone"))
        << "a bullet marker goes, a rule stays inside the fence, a table separator goes everywhere";
    // The rule after the closing tildes is removed, unlike the one inside the fence above, so the
    // closing line must have been recognised as the end of the block.
    EXPECT_EQ(MarkdownPlainText::stripLines(QStringLiteral("~~~~\ncode\n~~~~\n---\nafter")), QStringLiteral("code\nafter"));
}

TEST(MarkdownPlainTextTests, TheInlineStageRemovesInlineMarkupAndLeavesBlocksAndCodeAlone)
{
    // Many cases are about what must stay. A star followed by a space opens nothing, which
    // protects bullets and multiplication, and underscores inside a word are kept. A code span
    // ends only at a run of as many backticks as opened it, so a single one inside a double pair
    // is text. Escapes stay because removing the backslash here would leave bare stars for the
    // line rules to strip.
    expectEach(
        {
            {"emphasis and strong", "Use *care* and **force** and ***both***", "Use care and force and both"},
            {"underscores", "_quiet_ and __loud__", "quiet and loud"},
            {"snake case survives", "call read_file_now and _x_", "call read_file_now and x"},
            {"strike-through", "~~old~~ new", "old new"},
            {"code span keeps its markup", "Run `a *b* c` now", "Run a *b* c now"},
            {"double backtick span", "``a ` b``", "a ` b"},
            {"unclosed code", "a `b", "a `b"},
            {"link with nested brackets", "[see [1]](https://x.example/a_(b))", "see [1]"},
            {"image", "![a *chart*](c.png)", "a chart"},
            {"emphasis in a link", "[**bold** link](u)", "bold link"},
            {"reference link stays", "[text][ref]", "[text][ref]"},
            {"bullet star stays", "* item", "* item"},
            {"rule stays", "***", "***"},
            {"spaced stars stay", "2 * 3 * 4", "2 * 3 * 4"},
            {"escape stays for the line rules", "\\*not emphasis\\*", "\\*not emphasis\\*"},
            {"across lines is no markup", "*a\nb*", "*a\nb*"},
            {"fenced code untouched", "```\n*a* `b`\n```\n*c*", "```\n*a* `b`\n```\nc"},
        },
        InlineMarkdown::plainText);
}

TEST(MarkdownPlainTextTests, AWholeAnswerBecomesReadableTextWhateverItsLineEndings)
{
    const QString answer = QStringLiteral(
        "## Summary\n\nI fixed the **login** bug in `auth.ts` ([diff](https://x.example/d)).\n\n"
        "1. Tests *pass*\n2. ~~Old~~ code removed\n\n| File | Lines |\n|---|---|\n| auth.ts | 12 |\n\n"
        "```ts\nconst a = 1;\n```\n");
    const QString expected = QStringLiteral("Summary\n\nI fixed the login bug in auth.ts (diff).\n\nTests pass\nOld code removed\n\n"
                                            "File \u2014 Lines\nauth.ts \u2014 12\n\nconst a = 1;");
    EXPECT_EQ(MarkdownPlainText::plainText(answer), expected);

    // The same answer with the two other line endings must give the same text with plain newlines.
    // If a lone carriage return were not seen as a line end, the whole answer would be one line
    // and its block markers would stay.
    QString crlf = answer;
    crlf.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    QString cr = answer;
    cr.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    EXPECT_EQ(MarkdownPlainText::plainText(crlf), expected);
    EXPECT_EQ(MarkdownPlainText::plainText(cr), expected);
}

TEST(MarkdownPlainTextTests, UnbalancedInlineMarkupStillPassesTheLineRules)
{
    // Nothing here has a partner, so the inline stage has no pair to remove. The line rules still
    // take the heading sign, the stars, the bullet and the backtick, but the broken link keeps its
    // brackets because it never becomes a link.
    EXPECT_EQ(MarkdownPlainText::plainText(QStringLiteral("# **Unclosed [link](\n- item `tick")),
              QStringLiteral("Unclosed [link](\nitem tick"));
    EXPECT_EQ(MarkdownPlainText::plainText(QStringLiteral(" \n\t\n")), QString());
}

TEST(MarkdownPlainTextTests, AMegabyteLineOfUnclosedMarkupTakesLinearTime)
{
    // Openers that never close: every search for a partner would otherwise
    // run to the end of the line, once per opener, for minutes, well past the
    // hang limit.
    const testsupport::ScopedHangGuard guard("plain text of unclosed markup");
    // The openers are repeated within one line because markup doesn't pair across lines, so line
    // breaks would cut each search short. The three-character unit, for example, is repeated
    // 333,334 times and gives 1,000,002 characters.
    for (const QString& unit : {QStringLiteral("*a "), QStringLiteral("[a"), QStringLiteral("__a "), QStringLiteral("``a `b ")}) {
        QString line;
        while (line.size() < 1'000'000)
            line += unit;
        const QString plain = MarkdownPlainText::plainText(line);
        // Only a rough check that the words survived. The time limit is kept by the guard, which
        // was created before the loop and so covers all four lines together.
        EXPECT_TRUE(plain.contains(QLatin1Char('a'))) << unit.toStdString();
    }
}
