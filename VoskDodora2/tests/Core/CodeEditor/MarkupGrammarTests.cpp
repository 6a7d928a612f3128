/*
 * Tokenizes single lines with the html, xml and css grammars and compares both results of each
 * call: the tokens, written as marks inside the line, and the state left for the next line. Every
 * row goes through expectLines on its own, with the start state the row gives, so carrying over a
 * line end is tested in two halves: one row checks the state that comes out, another feeds such a
 * state in. Embedded scripts and styles wrap the inner language's state in an outer one.
 */
#include "Core/CodeEditor/CodeLanguage.h"

#include "Core/CodeEditor/SyntaxTestText.h"

#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::markup_grammar_tests {
namespace {

using namespace syntax_test_text;

// The rows are filled by position, so one that names an end state must write out its start state
// as well, even a plain one; the other rows rely on the defaults of LineCase.
void expectLines(std::u16string_view languageID, const std::vector<LineCase>& cases)
{
    const CodeLanguage* language = CodeLanguage::withID(languageID);
    // A fatal assertion returns from this function only, and it needs a function that returns
    // void.
    ASSERT_NE(language, nullptr);
    for (const LineCase& each : cases) {
        // Token positions count UTF-16 units, so the converted line is what is both tokenized and
        // marked; the UTF-8 text of the row serves for messages.
        const std::u16string line = utf16(each.line);
        const SyntaxGrammar::Line result = language->grammar->tokenize(line, each.start);
        EXPECT_EQ(marked(line, result.tokens), each.expected) << each.line;
        EXPECT_EQ(described(result.endState), each.endState) << each.line;
    }
}

// The closing text is in lower case even when the tag was written "<SCRIPT", because the state is
// the same for both spellings.
SyntaxState inScript(SyntaxState inner = SyntaxState::plain())
{
    return SyntaxState::embedded(u"javascript", u"</script", std::move(inner));
}

// A "<" opens a tag only when a name, or a mark such as "/", "?" or "!", follows: in "a < b, 1<2
// and x<" a space, a digit and the line end leave it plain. An unquoted value stops before "/>",
// so "z=w/>" has the value w.
TEST(MarkupGrammar, ColoursTagsAttributesAndLeavesTextAlone)
{
    expectLines(u"html", {
        {"plain text, no tags", "plain text, no tags"},
        {"a < b, 1<2 and x<", "a < b, 1<2 and x<"},
        {"<a href=\"x\" hidden>t</a>", "«tag:<a» «attributeName:href»=«string:\"x\"» «attributeName:hidden»«tag:>»t«tag:</a»«tag:>»"},
        {"<a x = y z=w/>", "«tag:<a» «attributeName:x» = «string:y» «attributeName:z»=«string:w»«tag:/>»"},
        {"<?xml version='1.0'?>", "«tag:<?xml» «attributeName:version»=«string:'1.0'»«tag:?>»"},
        {"<!DOCTYPE html>", "«tag:<!DOCTYPE» «attributeName:html»«tag:>»"},
        {"<my-el data.x:y_z=1>", "«tag:<my-el» «attributeName:data.x:y_z»=«string:1»«tag:>»"},
    });
}

// An unfinished tag carries its name, with the slash of a closing tag kept ("/b"), and an
// unfinished value carries the name and the quote that must end it. In "<!-->x" the dashes that
// open the comment also close it, so x is plain text again.
TEST(MarkupGrammar, CarriesTagsValuesAndCommentsOverLineEnds)
{
    expectLines(u"html", {
        {"<a title=\"one", "«tag:<a» «attributeName:title»=«string:\"one»", SyntaxState::plain(),
         "markupAttributeValue(a,\")"},
        {"two\" id=x>", "«string:two\"» «attributeName:id»=«string:x»«tag:>»",
         SyntaxState::markupAttributeValue(u"a", u'"')},
        {"<img", "«tag:<img»", SyntaxState::plain(), "markupTag(img)"},
        {"</b", "«tag:</b»", SyntaxState::plain(), "markupTag(/b)"},
        {"  src=x>", "  «attributeName:src»=«string:x»«tag:>»", SyntaxState::markupTag(u"img")},
        {"<!-- a", "«comment:<!-- a»", SyntaxState::plain(), "markupComment"},
        {"b <c>", "«comment:b <c>»", SyntaxState::markupComment(), "markupComment"},
        {"c --> <b>", "«comment:c -->» «tag:<b»«tag:>»", SyntaxState::markupComment()},
        {"<!-->x", "«comment:<!-->»x"},
    });
}

// The closing tag wins over whatever the inner language has open: in "// </script>" the line
// comment stops before the tag. It is found in any case, so "</SCRIPT >" ends a script too. A
// self-closed "<script src=x />" starts no script, and "<scripts>" does not count, as the whole
// name must match.
TEST(MarkupGrammar, TokenizesScriptAndStyleContentInTheirLanguages)
{
    expectLines(u"html", {
        {"<script>return /a/g</script>", "«tag:<script»«tag:>»«keyword:return» «string:/a/g»«tag:</script»«tag:>»"},
        {"<SCRIPT src=\"a.js\"", "«tag:<SCRIPT» «attributeName:src»=«string:\"a.js\"»", SyntaxState::plain(),
         "markupTag(SCRIPT)"},
        {">let x = `a", "«tag:>»«keyword:let» «declaration:x» = «string:`a»", SyntaxState::markupTag(u"SCRIPT"),
         "embedded(javascript,</script,string(`))"},
        {"b` // </script> t", "«string:b`» «comment:// »«tag:</script»«tag:>» t", inScript(SyntaxState::string(u"`"))},
        {"x = 1</SCRIPT >", "x = «number:1»«tag:</SCRIPT» «tag:>»", inScript()},
        {"<script src=x />y", "«tag:<script» «attributeName:src»=«string:x» «tag:/>»y"},
        {"<style>a { color: #fff; } /* x",
         "«tag:<style»«tag:>»a { «property:color»: «number:#fff»; } «comment:/* x»", SyntaxState::plain(),
         "embedded(css,</style,blockComment(1))"},
        {"*/ </style> <b>", "«comment:*/» «tag:</style»«tag:>» «tag:<b»«tag:>»",
         SyntaxState::embedded(u"css", u"</style", SyntaxState::blockComment(1))},
        {"<scripts>x", "«tag:<scripts»«tag:>»x"},
    });
}

// The same script line as in html gives no keyword and no regular expression here; what stands
// between the tags stays plain.
TEST(MarkupGrammar, XmlEmbedsNothing)
{
    expectLines(u"xml", {
        {"<script>return /a/</script>", "«tag:<script»«tag:>»return /a/«tag:</script»«tag:>»"},
        {"<key>CFBundleName</key>", "«tag:<key»«tag:>»CFBundleName«tag:</key»«tag:>»"},
    });
}

// A "#" word is a colour when it has 3, 4, 6 or 8 hex digits, so "#abcd" is a number while
// "#abcde" and "#ghi" are selectors. A name before a colon is a property in "color: red" and
// "b:1", but not in "a:hover", where a letter follows the colon directly. The marks "#", "@" and
// "!" standing alone get no token.
TEST(CSSGrammar, ColoursSelectorsPropertiesColoursAndNumbers)
{
    expectLines(u"css", {
        {"a:hover { color: red; }", "a:hover { «property:color»: red; }"},
        {"#abc #abcd #abcdef #abcdef12 #abcde #ghi", "«number:#abc» «number:#abcd» «number:#abcdef» «number:#abcdef12» «type:#abcde» «type:#ghi»"},
        {".btn-x { margin: 10px .5em 50%; }", "«type:.btn-x» { «property:margin»: «number:10px» «number:.5em» «number:50%»; }"},
        {"@media screen", "«attribute:@media» screen"},
        {"width: calc(1px) !important;", "«property:width»: «function:calc»(«number:1px») «keyword:!important»;"},
        {"content: \"a\\\"b\" 'c", "«property:content»: «string:\"a\\\"b\"» «string:'c»"},
        {"b:1 c", "«property:b»:«number:1» c"},
        {"# @ ! x", "# @ ! x"},
    });
}

// A string left open is coloured to the line end and then dropped, so one missing quote cannot
// recolour the lines below it.
TEST(CSSGrammar, CarriesOnlyBlockCommentsOverLineEnds)
{
    expectLines(u"css", {
        {"a { /* open", "a { «comment:/* open»", SyntaxState::plain(), "blockComment(1)"},
        {"still", "«comment:still»", SyntaxState::blockComment(1), "blockComment(1)"},
        {"end */ b: 1", "«comment:end */» «property:b»: «number:1»", SyntaxState::blockComment(1)},
        {"\"open", "«string:\"open»"},
    });
}

} // namespace
} // namespace vosk::markup_grammar_tests
