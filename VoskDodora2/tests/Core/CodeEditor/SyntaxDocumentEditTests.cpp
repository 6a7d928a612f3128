/*
 * Applies long runs of random edits to a SyntaxDocument and checks that updating it step by step
 * ends where building it anew would. RandomEdits draws texts and edits from the pieces of one
 * language; the document gets each edit as the new text, a location and an inserted length, and
 * answers with a range of changed lines. Lines outside that range must keep their tokens, shifted
 * by the change in line count. With a line budget, part of the work stays pending until
 * continueTokenizing has done it, so equality is checked only after catching up. The last test
 * follows one such budget with fixed numbers.
 */
#include "Core/CodeEditor/CodeLanguage.h"
#include "Core/CodeEditor/SyntaxDocument.h"

#include "Core/CodeEditor/SyntaxTestText.h"

#include <gtest/gtest.h>

#include <random>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::syntax_document_edit_tests {
namespace {

using namespace syntax_test_text;

// Pieces of each language that open and close what carries over line ends
// (comments, strings, tags, embedded scripts and styles) or that change how
// the next units read, from which random texts and edits are made.
struct LanguagePieces {
    // Must be an id of the registry, because the tests use the result of withID without checking
    // it for null.
    std::u16string id;
    // Must not be empty: the index is drawn up to size() - 1, which would wrap around to a huge
    // number.
    std::vector<std::u16string> pieces;
};

const std::vector<LanguagePieces>& trickyPieces()
{
    // Built once and kept until the program ends, so the reference to an element that RandomEdits
    // holds stays valid.
    static const std::vector<LanguagePieces> pieces{
        {u"swift", {u"/*", u"*/", u"/* a /* b */", u"\"\"\"", u"\"x\\\"y\"", u"// c", u"#if", u"@main",
                    u"func f() {", u"let s = \"", u"1.5e-3", u"t.0", u"\\"}},
        {u"python", {u"\"\"\"", u"'''", u"r'''", u"f\"", u"# c", u"def f(x):", u"'a\\'", u"\\", u"rb\"\"\"",
                     u"@dec", u"0x1F"}},
        {u"c", {u"/*", u"*/", u"#include <a.h>", u"L\"x\"", u"'c'", u"//", u"struct S {", u"0x1F", u"\"\\",
                u"  # define X"}},
        {u"cpp", {u"/*", u"*/", u"std::vector<int>", u"u8\"s\"", u"class A", u"#import <b>", u"'", u"\""}},
        {u"java", {u"\"\"\"", u"/**", u"*/", u"@Override", u"class A", u"\"s\"", u"'c'", u"//"}},
        {u"javascript", {u"`", u"${x}", u"/re[/]/g", u"return /", u"/*", u"*/", u"// x", u"'s'", u"$el",
                         u"\\", u"a / b"}},
        {u"typescript", {u"`", u"interface I {", u"let x: Partial<T>", u"/*", u"*/", u"\"", u"return /a/",
                         u"@Component"}},
        {u"json", {u"{\"a\": 1}", u"\"", u"[", u"/*", u"*/", u"true", u"//", u"\"k\" :"}},
        {u"html", {u"<script>", u"</script>", u"<style>", u"</style>", u"<!--", u"-->", u"<a href=\"", u"\"",
                   u"'", u"`", u"/*", u"*/", u">", u"<", u"<br/>", u"</SCRIPT", u"<script src=x>"}},
        {u"xml", {u"<?xml version=\"1.0\"?>", u"<a b='", u"'", u"<!--", u"-->", u"<script>", u">", u"<",
                  u"</a>", u"\""}},
        {u"css", {u"/*", u"*/", u"a:hover {", u"color: #fff;", u"\"", u"'", u"@media", u"!important", u"}",
                  u".x", u"\\"}},
    };
    return pieces;
}

// Single units that matter to some grammar.
constexpr std::u16string_view singleUnits = u"\n\n\r/*\"'`<>!-#@\\ x1.=$";

// All draws come from one generator, so a seed fixes the whole run and a failure comes back on the
// next one. Adding, removing or reordering a draw changes every text and edit after it.
class RandomEdits {
public:
    RandomEdits(const LanguagePieces& language, unsigned seed)
        : m_language(language)
        , m_random(seed)
    {
    }

    // Some insertions are empty, so the text can have fewer pieces than asked for.
    std::u16string text(int pieceCount)
    {
        std::u16string result;
        for (int count = 0; count < pieceCount; ++count)
            result += insertion();
        return result;
    }

    // Of ten equally likely draws one gives nothing, three a single unit, one a line feed and five
    // a piece of the language. The empty one makes pure deletions, and with nothing removed an
    // edit that changes nothing.
    std::u16string insertion()
    {
        switch (upTo(9)) {
        case 0:
            return {};
        case 1:
        case 2:
        case 3:
            // The line feed stands twice in singleUnits and so comes up twice as often as the
            // other units there.
            return std::u16string(1, singleUnits[upTo(singleUnits.size() - 1)]);
        case 4:
            return u"\n";
        default:
            return m_language.pieces[upTo(m_language.pieces.size() - 1)];
        }
    }

    // The bound is included: an index needs size() - 1, while a location may be size() itself, the
    // end of the text.
    std::size_t upTo(std::size_t most) { return std::uniform_int_distribution<std::size_t>(0, most)(m_random); }

    // The tests unpack this by position with structured bindings, so the order of the fields
    // matters; swapping location and removed would still compile.
    struct Edit {
        std::size_t location = 0;
        std::size_t removed = 0;
        std::u16string inserted;
        std::u16string newText;
    };

    // Up to mostRemoved units replaced by an insertion somewhere in the text.
    Edit edit(const std::u16string& text, std::size_t mostRemoved)
    {
        Edit made;
        made.location = upTo(text.size());
        // Cut to what is left after the location: in a text of 10 units with location 8, a draw of
        // 5 removes 2.
        made.removed = std::min(upTo(mostRemoved), text.size() - made.location);
        made.inserted = insertion();
        made.newText = text;
        made.newText.replace(made.location, made.removed, made.inserted);
        return made;
    }

private:
    // Not a copy, so the pieces must outlive this object.
    const LanguagePieces& m_language;
    std::mt19937 m_random;
};

// What the document must hold and answer after one edit, compared with the
// document before it and one made from scratch.
void expectEditApplied(const SyntaxDocument& before, const SyntaxDocument& after,
                       SyntaxDocument::ChangedLines changed, std::u16string_view newText, const std::string& context)
{
    const SyntaxDocument fresh(newText, after.grammar());
    ASSERT_EQ(after, fresh) << context;
    // The range is never empty after an edit: even one that changes nothing must answer at least
    // the line it was reported on.
    ASSERT_LE(0, changed.first) << context;
    ASSERT_LE(changed.first, changed.last) << context;
    ASSERT_LT(changed.last, after.lineCount()) << context;
    for (std::ptrdiff_t line = 0; line < changed.first; ++line)
        ASSERT_EQ(after.lineTokens(line), before.lineTokens(line)) << context << " above, line " << line;
    const std::ptrdiff_t delta = after.lineCount() - before.lineCount();
    for (std::ptrdiff_t line = changed.last + 1; line < after.lineCount(); ++line)
        ASSERT_EQ(after.lineTokens(line), before.lineTokens(line - delta)) << context << " below, line " << line;
    for (std::ptrdiff_t line = 0; line < after.lineCount(); ++line) {
        const std::string look = [&] {
            const std::ptrdiff_t start = after.lineStart(line);
            // The next line's start minus one leaves out the line feed; the last line has none and
            // runs to the end of the text.
            const std::ptrdiff_t end = line + 1 < after.lineCount() ? after.lineStart(line + 1) - 1
                                                                    : std::ptrdiff_t(newText.size());
            return marked(newText.substr(std::size_t(start), std::size_t(end - start)), after.lineTokens(line));
        }();
        ASSERT_EQ(look.find("!bad token"), std::string::npos) << context << ": " << look;
    }
}

// Random edits in every language leave the document as one made from
// scratch, and every line outside the answered range keeps its tokens.
TEST(SyntaxDocument, RandomEditsMatchADocumentMadeFromScratch)
{
    constexpr int editsPerLanguage = 400;
    // These two lengths steer the size of the text. Above 600 units an edit may remove up to 40,
    // which outweighs what is usually inserted; below 150 it may remove at most 2, so the text
    // grows again; in between the limit is 6.
    constexpr std::size_t shortestText = 150;
    constexpr std::size_t longestText = 600;
    unsigned seed = 20261219;
    for (const LanguagePieces& language : trickyPieces()) {
        // Each language takes the next seed, so adding one in the middle of the table changes the
        // runs of those after it.
        RandomEdits random(language, seed++);
        std::u16string text = random.text(40);
        const auto grammar = CodeLanguage::withID(language.id)->grammar;
        SyntaxDocument document(text, grammar);
        for (int edit = 0; edit < editsPerLanguage; ++edit) {
            // Texts stay between a few lines and a few dozen.
            const std::size_t mostRemoved = text.size() > longestText ? 40 : text.size() < shortestText ? 2 : 6;
            auto [location, removed, inserted, newText] = random.edit(text, mostRemoved);
            // The document is told where the edit starts and how long the new part is, not how
            // much was removed; it has to work that out from the texts' line structure. The extra
            // unit added below makes the range end one past the text, which the document must cut
            // back.
            std::ptrdiff_t reportedLength = std::ptrdiff_t(inserted.size());
            // The text storage may count its final separator as edited too.
            if (location + inserted.size() == newText.size() && random.upTo(1) == 0)
                ++reportedLength;
            // A copy, as applyEdit changes the document in place and the old tokens are needed for
            // the comparison.
            const SyntaxDocument before = document;
            const SyntaxDocument::ChangedLines changed =
                document.applyEdit(newText, std::ptrdiff_t(location), reportedLength);
            const std::string context = utf8(language.id) + " edit " + std::to_string(edit) + " at "
                + std::to_string(location) + " removing " + std::to_string(removed) + " inserting \""
                + utf8(inserted) + "\" into \"" + utf8(text) + "\"";
            expectEditApplied(before, document, changed, newText, context);
            // A fatal failure inside the helper returns from the helper only. Without this check
            // the loop would go on from a broken document and report one fault many times.
            if (::testing::Test::HasFatalFailure())
                return;
            // Comes last, because the message above quotes the old text and the checks still read
            // newText.
            text = std::move(newText);
        }
    }
}

// With a budget of a line or two per edit, and a slice of the pending lines
// tokenized now and then, random edits still leave a document that, once
// its pending lines are all tokenized, is one made from scratch; and an
// edit or a slice changes no line outside the range it answers.
TEST(SyntaxDocument, EditsWithALineBudgetCatchUpWithADocumentMadeFromScratch)
{
    constexpr int editsPerLanguage = 300;
    unsigned seed = 20261220;
    for (const LanguagePieces& language : trickyPieces()) {
        RandomEdits random(language, seed++);
        std::u16string text = random.text(60);
        const auto grammar = CodeLanguage::withID(language.id)->grammar;
        SyntaxDocument document(text, grammar);
        for (int edit = 0; edit < editsPerLanguage; ++edit) {
            auto [location, removed, inserted, newText] = random.edit(text, 4);
            const std::string context = utf8(language.id) + " edit " + std::to_string(edit) + " at "
                + std::to_string(location) + " inserting \"" + utf8(inserted) + "\" into \"" + utf8(text) + "\"";
            SyntaxDocument before = document;
            // The last argument is the budget, here one or two lines, so an edit that opens a
            // comment often leaves lines below it with old tokens.
            SyntaxDocument::ChangedLines changed = document.applyEdit(
                newText, std::ptrdiff_t(location), std::ptrdiff_t(inserted.size()), std::ptrdiff_t(1 + random.upTo(1)));
            const std::ptrdiff_t delta = document.lineCount() - before.lineCount();
            for (std::ptrdiff_t line = 0; line < changed.first; ++line)
                ASSERT_EQ(document.lineTokens(line), before.lineTokens(line)) << context << " above, line " << line;
            // Pending lines are outside the answered range and must still show their old tokens,
            // moved with their text.
            for (std::ptrdiff_t line = changed.last + 1; line < document.lineCount(); ++line)
                ASSERT_EQ(document.lineTokens(line), before.lineTokens(line - delta)) << context << " below " << line;
            // About one time in three. The draw is made only when lines are pending, so the later
            // edits depend on how the document behaved so far.
            if (document.hasPendingLines() && random.upTo(2) == 0) {
                before = document;
                changed = document.continueTokenizing(newText, 1);
                // A slice changes no text, so lines are compared by the same index, without a
                // shift.
                for (std::ptrdiff_t line = 0; line < document.lineCount(); ++line) {
                    if (line < changed.first || line > changed.last) {
                        ASSERT_EQ(document.lineTokens(line), before.lineTokens(line)) << context << " slice " << line;
                    }
                }
            }
            // The catching up is done on a copy, so that the document itself goes into the next
            // edit with its lines still pending; edits on top of unfinished work are what this
            // test is after.
            SyntaxDocument caughtUp = document;
            while (caughtUp.hasPendingLines())
                caughtUp.continueTokenizing(newText, 3);
            ASSERT_EQ(caughtUp, SyntaxDocument(newText, grammar)) << context;
            text = std::move(newText);
        }
    }
}

// A text handed over in two parts, split anywhere (inside a line too), is
// read as the whole text: its line starts, and the document after random
// edits and their pending lines.
TEST(SyntaxDocument, ReadsATextInTwoPartsAsTheWholeText)
{
    constexpr int editsPerLanguage = 100;
    unsigned seed = 20261230;
    for (const LanguagePieces& language : trickyPieces()) {
        RandomEdits random(language, seed++);
        std::u16string text = random.text(40);
        const auto grammar = CodeLanguage::withID(language.id)->grammar;
        SyntaxDocument document(text, grammar);
        for (int edit = 0; edit < editsPerLanguage; ++edit) {
            auto [location, removed, inserted, newText] = random.edit(text, 4);
            const std::u16string_view whole = newText;
            // Both ends are possible, so either part may be empty, and a split may fall between a
            // carriage return and its line feed.
            const std::size_t split = random.upTo(newText.size());
            // The parts are views into newText, which may therefore be moved away only after the
            // last call that reads them.
            const SyntaxText parts(whole.substr(0, split), whole.substr(split));
            const std::string context = utf8(language.id) + " edit " + std::to_string(edit) + " split at "
                + std::to_string(split) + " of \"" + utf8(newText) + "\"";
            ASSERT_EQ(SyntaxDocument::computeLineStarts(parts), SyntaxDocument::computeLineStarts(whole)) << context;
            document.applyEdit(parts, std::ptrdiff_t(location), std::ptrdiff_t(inserted.size()),
                               std::ptrdiff_t(1 + random.upTo(3)));
            // Here the document itself is caught up, since each round checks it against a new one
            // before the next edit.
            while (document.hasPendingLines())
                document.continueTokenizing(parts, 2);
            ASSERT_EQ(document, SyntaxDocument(newText, grammar)) << context;
            text = std::move(newText);
        }
    }
}

TEST(SyntaxDocument, AnOpenedCommentWithABudgetLeavesTheRestPendingUntilContinued)
{
    const auto grammar = CodeLanguage::withID(u"cpp")->grammar;
    std::u16string text;
    for (int line = 0; line < 10; ++line)
        text += u"int a;\n";
    SyntaxDocument document(text, grammar);
    // Copied before the edit, to show later that a pending line still has the tokens of "int a;"
    // although it is now inside the comment.
    const std::vector<SyntaxToken> keywordLine = document.lineTokens(5);
    text.insert(0, u"/*");
    EXPECT_EQ(document.applyEdit(text, 0, 2, 3), (SyntaxDocument::ChangedLines{0, 2}));
    EXPECT_TRUE(document.hasPendingLines());
    EXPECT_EQ(document.lineTokens(5), keywordLine);
    EXPECT_EQ(document.continueTokenizing(text, 4), (SyntaxDocument::ChangedLines{3, 6}));
    EXPECT_EQ(document.continueTokenizing(text, 100), (SyntaxDocument::ChangedLines{7, 10}));
    EXPECT_FALSE(document.hasPendingLines());
    EXPECT_EQ(document, SyntaxDocument(text, grammar));
    // With nothing pending the answer is an empty range, its last line before its first, so a loop
    // from first to last does nothing.
    EXPECT_EQ(document.continueTokenizing(text, 100), (SyntaxDocument::ChangedLines{0, -1}));
}

} // namespace
} // namespace vosk::syntax_document_edit_tests
