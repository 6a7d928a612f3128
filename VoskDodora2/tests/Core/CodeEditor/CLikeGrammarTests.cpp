/*
 * Tokenizes single lines of several languages with the C-like grammar and compares the result as
 * text, where a coloured run is written with its kind and uncoloured text stays bare. A row names
 * a language, a line and the expected marking, and may add the state the line starts in and the
 * state it must end in. Comments and strings that cross a line end are tested by handing in such a
 * state rather than by feeding two lines. Most tests look the grammar up by language through
 * expectLines(); one builds its own.
 */
#include "Core/CodeEditor/CLikeGrammar.h"
#include "Core/CodeEditor/CodeLanguage.h"

#include "Core/CodeEditor/SyntaxTestText.h"

#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::clike_grammar_tests {
namespace {

using namespace syntax_test_text;

struct LanguageLineCase {
    std::u16string language;
    LineCase line;
};

// A failed ASSERT leaves this function, so an unknown language also skips the rows after it; going
// on would dereference a null pointer.
void expectLines(const std::vector<LanguageLineCase>& cases)
{
    for (const LanguageLineCase& each : cases) {
        const CodeLanguage* language = CodeLanguage::withID(each.language);
        ASSERT_NE(language, nullptr) << utf8(each.language);
        // The tokens refer to this UTF-16 text, so marked() has to be given the same string as the
        // grammar.
        const std::u16string line = utf16(each.line.line);
        const SyntaxGrammar::Line result = language->grammar->tokenize(line, each.line.start);
        EXPECT_EQ(marked(line, result.tokens), each.line.expected) << utf8(each.language) << ": " << each.line.line;
        EXPECT_EQ(described(result.endState), each.line.endState) << utf8(each.language) << ": " << each.line.line;
    }
}

TEST(CLikeGrammar, ColoursDeclarationsCallsMembersAndTypes)
{
    // Position decides along with the name. String after func is a declaration, while Int after
    // the colon is a type, and Foo before a parenthesis is a function even across a space. In the
    // Swift member row map is a call, but count without a parenthesis stays bare. The dot in t.0
    // is member access, so the number is 0, whereas .5 at the start of a line is one number. In
    // the C row the declared name is found past the star.
    expectLines({
        {u"swift", {"func go() {}", "«keyword:func» «declaration:go»() {}"}},
        {u"swift", {"func String(x: Int)", "«keyword:func» «declaration:String»(x: «type:Int»)"}},
        {u"swift", {"a.map(f) a.count", "a.«function:map»(f) a.count"}},
        {u"swift", {"Foo (1) Bar", "«function:Foo» («number:1») «type:Bar»"}},
        {u"swift", {"URL HTTP Int(x)", "«type:URL» HTTP «type:Int»(x)"}},
        {u"swift", {"let s = t.0", "«keyword:let» «declaration:s» = t.«number:0»"}},
        {u"swift", {".5 + x", "«number:.5» + x"}},
        {u"java", {"class Foo extends Bar", "«keyword:class» «declaration:Foo» «keyword:extends» «type:Bar»"}},
        {u"c", {"struct * node = NULL;", "«keyword:struct» * «declaration:node» = «keyword:NULL»;"}},
        {u"cpp", {"std::vector<int> v;", "«type:std»::«type:vector»<«keyword:int»> v;"}},
        {u"typescript", {"let x: Partial<T>", "«keyword:let» «declaration:x»: «type:Partial»<T>"}},
        {u"javascript", {"const $el = $(x)", "«keyword:const» «declaration:$el» = «function:$»(x)"}},
        {u"python", {"def f(self):", "«keyword:def» «declaration:f»(«keyword:self»):"}},
    });
}

TEST(CLikeGrammar, ScansNumbersWithPrefixesExponentsAndSuffixes)
{
    // A sign joins the exponent only if a digit follows, so 1e+x gives the number 1e and then +x.
    // In the same way 1.a ends the number before the dot. After a name or a closing bracket the
    // dot is member access and the number is 5; after an opening parenthesis it is part of .5.
    expectLines({
        {u"c", {"0xFF_FFul + 0b1", "«number:0xFF_FFul» + «number:0b1»"}},
        {u"c", {"1.5e+10f", "«number:1.5e+10f»"}},
        {u"c", {"1e+x", "«number:1e»+x"}},
        {u"c", {"1.a", "«number:1».a"}},
        {u"c", {"x.5", "x.«number:5»"}},
        {u"c", {"(a).5 [b].5 (.5)", "(a).«number:5» [b].«number:5» («number:.5»)"}},
    });
}

TEST(CLikeGrammar, TellsRegularExpressionsFromDivisionAndComments)
{
    // What stands before the slash decides: after a name or a closing parenthesis it divides,
    // after return, an equals sign or an opening parenthesis it may start a literal. A slash
    // inside square brackets or behind a backslash does not end the literal. Without a closing
    // slash on the line nothing is coloured, and the C row shows the same text in a language
    // without such literals.
    expectLines({
        {u"javascript", {"a / b / c", "a / b / c"}},
        {u"javascript", {"return /[/]x/gi;", "«keyword:return» «string:/[/]x/gi»;"}},
        {u"javascript", {"x = (/a\\/b/)", "x = («string:/a\\/b/»)"}},
        {u"javascript", {"f() / 2 / 3", "«function:f»() / «number:2» / «number:3»"}},
        {u"javascript", {"return // not a pattern", "«keyword:return» «comment:// not a pattern»"}},
        {u"javascript", {"/* c */ /re/", "«comment:/* c */» «string:/re/»"}},
        {u"javascript", {"x = /unclosed", "x = /unclosed"}},
        {u"c", {"x = /re/;", "x = /re/;"}},
    });
}

// Without "//" comments two slashes in a row are still no literal.
TEST(CLikeGrammar, AnEmptyRegularExpressionIsPunctuation)
{
    CLikeGrammar grammar;
    grammar.keywords = {u"return"};
    grammar.regexLiterals = true;
    // return is listed here too, so a literal would be allowed at this place; the slashes stay
    // bare because there is nothing between them.
    grammar.regexPrecedingKeywords = {u"return"};
    const std::u16string line = u"return //";
    EXPECT_EQ(marked(line, grammar.tokenize(line, SyntaxState::plain()).tokens), "«keyword:return» //");
}

TEST(CLikeGrammar, ScansStringsPrefixesAndKeys)
{
    // A prefix such as u8 or Rb belongs to the string token. Triple quotes and backticks left open
    // carry their delimiter into the end state, while an open single or double quote stops at the
    // line end with a plain state. In JSON a string followed by a colon, even after a space, is a
    // property; the same string inside an array is not.
    expectLines({
        {u"cpp", {"u8\"x\" L'a' U\"z\"", "«string:u8\"x\"» «string:L'a'» «string:U\"z\"»"}},
        {u"python", {"f'{x}' + rb\"\\\"\"", "«string:f'{x}'» + «string:rb\"\\\"\"»"}},
        {u"python", {"x = Rb\"\"\"open", "x = «string:Rb\"\"\"open»", SyntaxState::plain(), "string(\"\"\")"}},
        {u"python", {"'''a''' '''b", "«string:'''a'''» «string:'''b»", SyntaxState::plain(), "string(''')"}},
        {u"swift", {"\"a\\\"b\" \"\"\"", "«string:\"a\\\"b\"» «string:\"\"\"»", SyntaxState::plain(), "string(\"\"\")"}},
        {u"javascript", {"'one line", "«string:'one line»"}},
        // A backslash as the last unit does not reach past the line.
        {u"javascript", {"\"abc\\", "«string:\"abc\\»"}},
        {u"javascript", {"`abc\\", "«string:`abc\\»", SyntaxState::plain(), "string(`)"}},
        {u"json", {"{\"a\": 1, \"b\" : \"c\", \"d\": [true, null]}",
                   "{«property:\"a\"»: «number:1», «property:\"b\"» : «string:\"c\"», «property:\"d\"»: "
                   "[«keyword:true», «keyword:null»]}"}},
        {u"json", {"[\"a\", \"b\"]", "[«string:\"a\"», «string:\"b\"»]"}},
    });
}

TEST(CLikeGrammar, ColoursAttributesAndPreprocessorNames)
{
    // The sign has to touch a name in the Swift rows, so a lone @ or # stays bare. In C a
    // directive must come first on its line, but blanks before and after the # are allowed, and
    // the angle brackets after include are coloured as a string.
    expectLines({
        {u"swift", {"@objc.foo x @ y", "«attribute:@objc.foo» x @ y"}},
        {u"swift", {"#available(x) # y", "«preprocessor:#available»(x) # y"}},
        {u"java", {"@Override void f()", "«attribute:@Override» «keyword:void» «function:f»()"}},
        {u"c", {"  #  include <stdio.h> // c", "  «preprocessor:#  include» «string:<stdio.h>» «comment:// c»"}},
        {u"cpp", {"#define MAX 1", "«preprocessor:#define» MAX «number:1»"}},
        {u"c", {"x # y", "x # y"}},
    });
}

TEST(CLikeGrammar, CarriesCommentsAndStringsOverLineEnds)
{
    // The number in blockComment is the nesting depth. In Swift two openings end the line at 2,
    // and one closing takes a line that starts at 2 down to 1; C does not nest, so the first
    // closing ends the comment. In the Python row the backslash takes the first @ with it, the
    // next @ stands alone before b, and the string closes at the later pair.
    expectLines({
        {u"swift", {"/* a /* b */ c */ d", "«comment:/* a /* b */ c */» d"}},
        {u"c", {"/* a /* b */ c */ d", "«comment:/* a /* b */» c */ d"}},
        {u"swift", {"/* a /* b", "«comment:/* a /* b»", SyntaxState::plain(), "blockComment(2)"}},
        {u"swift", {"a */ b", "«comment:a */ b»", SyntaxState::blockComment(2), "blockComment(1)"}},
        {u"c", {"still */ int", "«comment:still */» «keyword:int»", SyntaxState::blockComment(1)}},
        // A directive right after a comment closes is not a directive line.
        {u"c", {"*/ #include <a>", "«comment:*/» #include <a>", SyntaxState::blockComment(1)}},
        {u"javascript", {"still` + 1", "«string:still`» + «number:1»", SyntaxState::string(u"`")}},
        {u"javascript", {"still", "«string:still»", SyntaxState::string(u"`"), "string(`)"}},
        // A delimiter no rule closes with still takes escapes.
        {u"python", {"a\\@@b@@ c", "«string:a\\@@b@@» c", SyntaxState::string(u"@@")}},
        // A state of another grammar counts as plain.
        {u"c", {"int x", "«keyword:int» x", SyntaxState::markupTag(u"a")}},
    });
}

} // namespace
} // namespace vosk::clike_grammar_tests
