/*
 * Checks how a language is looked up and what its word lists hold. The registry of CodeLanguage is
 * read whole, then searched by file name and by id, and the grammar found by id is opened as a
 * CLikeGrammar to count its words. The extension checks of TextFileExtensions are tested beside it
 * with the same kind of file names. Each test walks a table of cases, and a failure names the row
 * by its file name or id.
 */
#include "Core/CodeEditor/CLikeGrammar.h"
#include "Core/CodeEditor/CodeLanguage.h"
#include "Core/CodeEditor/TextFileExtensions.h"

#include "Core/CodeEditor/SyntaxTestText.h"

#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::code_language_tests {
namespace {

using namespace syntax_test_text;

// Joining id and name into one string per language lets a single comparison cover the ids, the
// names and their order, so a new language must be added to this list at its place in the
// registry.
TEST(CodeLanguage, RegistryHoldsTheElevenLanguagesInLookUpOrder)
{
    std::vector<std::string> ids;
    for (const CodeLanguage& language : CodeLanguage::all())
        ids.push_back(utf8(language.id) + "=" + utf8(language.name));
    EXPECT_EQ(ids, (std::vector<std::string>{"swift=Swift", "python=Python", "c=C", "cpp=C++", "java=Java",
                                             "javascript=JavaScript", "typescript=TypeScript", "json=JSON",
                                             "html=HTML", "xml=XML", "css=CSS"}));
    // Every call must return the same object, since the look-up test below compares an address
    // from withID with one taken from all().
    EXPECT_EQ(&CodeLanguage::all(), &CodeLanguage::all());
}

// Only the part after the last dot of the last path component counts: "archive.tar.gz" is looked
// up as gz, and the dot in "dir.swift/README" belongs to the folder. A leading dot (".swift") or a
// trailing one ("name.") gives no extension. "lib.h" goes to cpp, not to c.
TEST(CodeLanguage, FindsTheLanguageOfAFileByItsLowerCasedExtension)
{
    const std::vector<std::pair<std::string, std::string>> cases{
        {"main.swift", "swift"},
        {"Sources/App/MAIN.SWIFT", "swift"},
        {"tool.pyi", "python"},
        {"lib.c", "c"},
        {"lib.h", "cpp"},
        {"a.c++", "cpp"},
        {"Main.java", "java"},
        {"index.mjs", "javascript"},
        {"module.mts", "typescript"},
        {"site.webmanifest", "json"},
        {"page.xhtml", "html"},
        {"Info.plist", "xml"},
        {"Main.storyboard", "xml"},
        {"App.entitlements", "xml"},
        {"PrivacyInfo.xcprivacy", "xml"},
        {"icon.svg", "xml"},
        {"style.css", "css"},
        {"Makefile", ""},
        {"main.rs", ""},
        {"archive.tar.gz", ""},
        {".swift", ""},
        {"name.", ""},
        {"dir.swift/README", ""},
        {"", ""},
    };
    for (const auto& [fileName, expected] : cases) {
        const CodeLanguage* language = CodeLanguage::forFileName(utf16(fileName));
        // No match is a null pointer; it is turned into an empty string so that misses can stand
        // in the same table as hits.
        EXPECT_EQ(language ? utf8(language->id) : "", expected) << fileName;
    }
    EXPECT_EQ(CodeLanguage::withID(u"css"), &CodeLanguage::all().back());
    // Ids are compared exactly, unlike extensions, whose case is ignored.
    EXPECT_EQ(CodeLanguage::withID(u"CSS"), nullptr);
}

// The sizes of the word lists catch a word lost or written twice.
TEST(CodeLanguage, WordListsHoldEveryWord)
{
    struct Sizes {
        std::u16string id;
        // The rows below fill these counts by position and all are of one type, so a changed order
        // here would still compile and compare the wrong lists.
        std::size_t keywords, declarationIntroducers, typeNames, stringPrefixes, regexPrecedingKeywords;
    };
    const std::vector<Sizes> cases{
        {u"swift", 81, 13, 29, 0, 0},      {u"python", 37, 2, 15, 8, 0},
        {u"c", 47, 3, 16, 3, 0},           {u"cpp", 104, 5, 38, 3, 0},
        {u"java", 59, 4, 0, 0, 0},         {u"javascript", 46, 5, 26, 0, 13},
        {u"typescript", 75, 9, 31, 0, 13}, {u"json", 3, 0, 0, 0, 0},
    };
    for (const Sizes& expected : cases) {
        // The id must be in the registry, because the result of withID is used without a check.
        // The cast gives null for a grammar of another type, and the assertion then ends the test
        // before the pointer is read.
        const auto* grammar = dynamic_cast<const CLikeGrammar*>(CodeLanguage::withID(expected.id)->grammar.get());
        ASSERT_NE(grammar, nullptr) << utf8(expected.id);
        EXPECT_EQ(grammar->keywords.size(), expected.keywords) << utf8(expected.id);
        EXPECT_EQ(grammar->declarationIntroducers.size(), expected.declarationIntroducers) << utf8(expected.id);
        EXPECT_EQ(grammar->typeNames.size(), expected.typeNames) << utf8(expected.id);
        EXPECT_EQ(grammar->stringPrefixes.size(), expected.stringPrefixes) << utf8(expected.id);
        EXPECT_EQ(grammar->regexPrecedingKeywords.size(), expected.regexPrecedingKeywords) << utf8(expected.id);
    }
}

TEST(TextFileExtensions, CodeAndMarkdownExtensionsAreText)
{
    const std::vector<std::pair<std::string, bool>> cases{
        {"module.mts", true}, {"App.ts", true},        {"README.MD", true},  {"notes.markdown", true},
        {"a.mkdn", true},     {"Info.plist", true},    {"photo.png", false}, {"clip.mp4", false},
        {"Makefile", false},  {"dir.md/picture", false},
    };
    for (const auto& [fileName, isText] : cases)
        EXPECT_EQ(TextFileExtensions::isText(utf16(fileName)), isText) << fileName;
    // Case is ignored here too, and ".mts" shows that a text extension need not be a Markdown one.
    EXPECT_TRUE(TextFileExtensions::isMarkdown(u"Docs/Guide.Md"));
    EXPECT_FALSE(TextFileExtensions::isMarkdown(u"guide.mts"));
}

} // namespace
} // namespace vosk::code_language_tests
