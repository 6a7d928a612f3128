/*
 * Pins down the exact answers of SyntaxDocument on small texts: where lines start, which line an
 * offset is in, and which lines an edit tokenizes again. After an edit the document works
 * downwards from the edited line and stops once a line past the edit ends in the same state as
 * before, so the tests choose texts where that happens at a known line. Most edits are then
 * compared with a document built from the new text. The last test covers SyntaxState itself, whose
 * comparison by value this stopping rule needs.
 */
#include "Core/CodeEditor/CodeLanguage.h"
#include "Core/CodeEditor/SyntaxDocument.h"

#include "Core/CodeEditor/SyntaxTestText.h"

#include <gtest/gtest.h>

#include <unordered_set>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::syntax_document_tests {
namespace {

using namespace syntax_test_text;
using ChangedLines = SyntaxDocument::ChangedLines;

// The id must be a known one, as the result of withID is not checked. The pointer is shared, so
// the documents of a test can use the same grammar.
std::shared_ptr<const SyntaxGrammar> grammarOf(std::u16string_view id)
{
    return CodeLanguage::withID(id)->grammar;
}

// Works on its own copy of the text, so the caller's old text stays as it was for further use.
std::u16string replaced(std::u16string text, std::size_t location, std::size_t removed, std::u16string_view inserted)
{
    return text.replace(location, removed, inserted);
}

// Line i of the document as marked text.
std::string markedLine(const SyntaxDocument& document, std::u16string_view text, std::ptrdiff_t line)
{
    // The tokens are relative to the line, so just this part of the text is cut out for marking.
    // The lower bound of 0 keeps a negative length from turning into a huge unsigned one.
    const std::ptrdiff_t start = document.lineStart(line);
    const std::ptrdiff_t end = line + 1 < document.lineCount() ? document.lineStart(line + 1) - 1
                                                               : std::ptrdiff_t(text.size());
    return marked(text.substr(std::size_t(start), std::size_t(std::max(end - start, std::ptrdiff_t(0)))),
                  document.lineTokens(line));
}

// A lone carriage return does not end a line. A line feed at the end opens one more, empty line:
// "a\n" has starts 0 and 2, the second equal to the length of the text.
TEST(SyntaxDocument, SplitsLinesAtLineFeedsOnly)
{
    const std::vector<std::pair<std::u16string, std::vector<std::ptrdiff_t>>> cases{
        {u"", {0}},
        {u"a", {0}},
        {u"a\n", {0, 2}},
        {u"a\r\nb", {0, 3}},
        {u"a\rb", {0}},
        {u"\n\n", {0, 1, 2}},
        {u"ab\ncd\n\nef", {0, 3, 6, 7}},
    };
    for (const auto& [text, starts] : cases)
        EXPECT_EQ(SyntaxDocument::computeLineStarts(text), starts) << utf8(text);
}

TEST(SyntaxDocument, FindsTheLineOfAnOffsetByBisection)
{
    const std::vector<std::ptrdiff_t> starts{0, 3, 6, 7};
    const std::vector<std::pair<std::ptrdiff_t, std::ptrdiff_t>> cases{
        {0, 0}, {2, 0}, {3, 1}, {5, 1}, {6, 2}, {7, 3}, {100, 3}, {-1, 0}};
    for (const auto& [offset, line] : cases)
        EXPECT_EQ(SyntaxDocument::lineIndex(offset, starts), line) << offset;
    EXPECT_EQ(SyntaxDocument::lineIndex(5, {0}), 0);
    // Even an empty list of starts gives 0 and not -1.
    EXPECT_EQ(SyntaxDocument::lineIndex(5, {}), 0);
}

TEST(SyntaxDocument, AnEmptyTextIsOneEmptyPlainLineInEveryLanguage)
{
    for (const CodeLanguage& language : CodeLanguage::all()) {
        const SyntaxDocument document(u"", language.grammar);
        EXPECT_EQ(document.lineStarts(), std::vector<std::ptrdiff_t>{0}) << utf8(language.id);
        EXPECT_EQ(document.tokens(), std::vector<std::vector<SyntaxToken>>{{}}) << utf8(language.id);
        // There is one state more than there are lines: the one before the first line, then the
        // one after each line.
        EXPECT_EQ(document.states(), (std::vector<SyntaxState>{SyntaxState::plain(), SyntaxState::plain()}))
            << utf8(language.id);
    }
}

TEST(SyntaxDocument, HandsEachLineToTheGrammarWithoutItsLineFeedButWithItsCarriageReturn)
{
    const std::u16string text = u"// a\r\n\"b\"\n";
    const SyntaxDocument document(text, grammarOf(u"swift"));
    ASSERT_EQ(document.lineCount(), 3);
    // The comment covers 5 units, the four of "// a" and the carriage return; a grammar must
    // expect that unit at the end of a line.
    EXPECT_EQ(document.lineTokens(0), (std::vector<SyntaxToken>{{0, 5, SyntaxTokenKind::comment}}));
    EXPECT_EQ(markedLine(document, text, 1), "«string:\"b\"»");
    EXPECT_TRUE(document.lineTokens(2).empty());
}

TEST(SyntaxDocument, TypingInsideALineRetokenizesOnlyThatLine)
{
    const std::u16string before = u"int a;\nint b;\nint c;\nint d;";
    SyntaxDocument document(before, grammarOf(u"c"));
    const std::u16string after = replaced(before, 10, 0, u"x");
    EXPECT_EQ(document.applyEdit(after, 10, 1), (ChangedLines{1, 1}));
    EXPECT_EQ(document, SyntaxDocument(after, grammarOf(u"c")));
}

TEST(SyntaxDocument, OpeningACommentRetokenizesDownToWhereItClosesAndBack)
{
    const std::u16string before = u"int a;\nint b;\nint c; */\nint d;\nint e;";
    SyntaxDocument document(before, grammarOf(u"c"));
    const std::u16string opened = replaced(before, 0, 0, u"/*");
    // The comment now ends at line 2, whose end state is plain as before.
    EXPECT_EQ(document.applyEdit(opened, 0, 2), (ChangedLines{0, 2}));
    EXPECT_EQ(document, SyntaxDocument(opened, grammarOf(u"c")));
    EXPECT_EQ(markedLine(document, opened, 1), "«comment:int b;»");

    // Without a closing mark the end state of every line below changes, so the work runs to the
    // last line.
    const std::u16string unclosed = u"int a;\nint b;\nint c;\nint d;";
    SyntaxDocument unclosedDocument(unclosed, grammarOf(u"c"));
    const std::u16string openedToTheEnd = replaced(unclosed, 7, 0, u"/*");
    EXPECT_EQ(unclosedDocument.applyEdit(openedToTheEnd, 7, 2), (ChangedLines{1, 3}));
    const std::u16string closedAgain = replaced(openedToTheEnd, 15, 0, u"*/");
    EXPECT_EQ(unclosedDocument.applyEdit(closedAgain, 15, 2), (ChangedLines{1, 3}));
    EXPECT_EQ(unclosedDocument, SyntaxDocument(closedAgain, grammarOf(u"c")));
    EXPECT_EQ(markedLine(unclosedDocument, closedAgain, 2), "«keyword:int» c;");
}

TEST(SyntaxDocument, InsertedLinesLeaveTheTokensBelowAsTheyWere)
{
    const std::u16string before = u"int a;\n/* x */\nfloat b;\nreturn c;";
    SyntaxDocument document(before, grammarOf(u"c"));
    const std::vector<SyntaxToken> lastLine = document.lineTokens(3);
    const std::u16string after = replaced(before, 7, 0, u"int q;\n\n");
    EXPECT_EQ(document.applyEdit(after, 7, 8), (ChangedLines{1, 3}));
    EXPECT_EQ(document, SyntaxDocument(after, grammarOf(u"c")));
    EXPECT_EQ(document.lineTokens(5), lastLine);

    const std::u16string joined = replaced(after, 6, 9, u"");
    EXPECT_EQ(document.applyEdit(joined, 6, 0), (ChangedLines{0, 0}));
    EXPECT_EQ(document, SyntaxDocument(joined, grammarOf(u"c")));
}

TEST(SyntaxDocument, WithoutAGrammarEveryLineIsPlainAndTheEditedLinesChange)
{
    const std::u16string before = u"a\nb\nc";
    SyntaxDocument document(before);
    const std::u16string after = replaced(before, 2, 0, u"x\ny\n");
    EXPECT_EQ(document.applyEdit(after, 2, 4), (ChangedLines{1, 3}));
    EXPECT_EQ(document.lineCount(), 5);
    EXPECT_EQ(document.tokens(), std::vector<std::vector<SyntaxToken>>(5));
    EXPECT_EQ(document.states(), std::vector<SyntaxState>(6, SyntaxState::plain()));
    // A negative length counts as an empty edit: only the line at the location is answered.
    EXPECT_EQ(document.applyEdit(after, 2, -1), (ChangedLines{1, 1}));
}

TEST(SyntaxDocument, ClampsAnEditReportedPastTheEnd)
{
    const std::u16string before = u"a\nb";
    SyntaxDocument document(before, grammarOf(u"c"));
    const std::u16string after = u"a\nb /*";
    // The text storage counts its final separator: the range runs one past
    // the end.
    EXPECT_EQ(document.applyEdit(after, 3, 4), (ChangedLines{1, 1}));
    // A location far past the end is taken as the end of the text, which is in the last line.
    EXPECT_EQ(document.applyEdit(after, 1000, 5), (ChangedLines{1, 1}));
    EXPECT_EQ(document, SyntaxDocument(after, grammarOf(u"c")));
}

// An edit reported below the old text's last line (a caller out of step)
// must not read past the old states; it starts at the old last line.
TEST(SyntaxDocument, AnEditBelowTheOldLinesStartsAtTheOldLastLine)
{
    SyntaxDocument document(u"a", grammarOf(u"c"));
    const std::u16string after = u"a\n\n\nb";
    EXPECT_EQ(document.applyEdit(after, 4, 1), (ChangedLines{0, 3}));
    EXPECT_EQ(document, SyntaxDocument(after, grammarOf(u"c")));
}

// Neighbouring entries differ in one part, such as the depth, the quote, the slash of a tag or
// only the inner state, so a comparison that forgets a part makes two of them equal.
TEST(SyntaxState, ComparesAndHashesEveryPayloadAndTheInnerStateByValue)
{
    const std::vector<SyntaxState> distinct{
        SyntaxState::plain(),
        SyntaxState::blockComment(1),
        SyntaxState::blockComment(2),
        SyntaxState::string(u"\"\"\""),
        SyntaxState::string(u"`"),
        SyntaxState::markupTag(u"a"),
        SyntaxState::markupTag(u"/a"),
        SyntaxState::markupAttributeValue(u"a", u'"'),
        SyntaxState::markupAttributeValue(u"a", u'\''),
        SyntaxState::markupComment(),
        SyntaxState::embedded(u"javascript", u"</script", SyntaxState::plain()),
        SyntaxState::embedded(u"javascript", u"</script", SyntaxState::string(u"`")),
        SyntaxState::embedded(u"css", u"</style", SyntaxState::plain()),
        SyntaxState::embedded(u"css", u"</style",
                              SyntaxState::embedded(u"css", u"</style", SyntaxState::blockComment(1))),
    };
    // Going through all ordered pairs also checks that each state equals itself and that swapping
    // the sides makes no difference.
    for (std::size_t i = 0; i < distinct.size(); ++i) {
        for (std::size_t j = 0; j < distinct.size(); ++j)
            EXPECT_EQ(distinct[i] == distinct[j], i == j) << described(distinct[i]) << " " << described(distinct[j]);
    }
    // Built separately from entry 11 of the list, so the two are equal only if the inner state is
    // compared and hashed by its content, not by its address. A new entry placed above it would
    // shift that index.
    const SyntaxState made = SyntaxState::embedded(u"javascript", u"</script", SyntaxState::string(u"`"));
    EXPECT_EQ(made, distinct[11]);
    EXPECT_EQ(std::hash<SyntaxState>{}(made), std::hash<SyntaxState>{}(distinct[11]));
    const std::unordered_set<SyntaxState> set(distinct.begin(), distinct.end());
    // A set drops equal elements, so the full size shows that hash and equality together keep all
    // the states apart.
    EXPECT_EQ(set.size(), distinct.size());
}

} // namespace
} // namespace vosk::syntax_document_tests
