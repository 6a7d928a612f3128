/*
 * Builds the table of languages and looks entries up in it by file name or by id. Each entry is
 * made with its grammar, and both look-ups go through all(), so the table exists before the first
 * search. They scan the entries in order and return pointers into the table, which stay valid
 * because it is neither changed nor copied.
 */
#include "Core/CodeEditor/CodeLanguage.h"

#include "Core/CodeEditor/CLikeLanguages.h"
#include "Core/CodeEditor/CSSGrammar.h"
#include "Core/CodeEditor/FileNameExtension.h"
#include "Core/CodeEditor/MarkupGrammar.h"

#include <algorithm>

namespace vosk {
namespace {

// Moves the concrete grammar into shared constant storage; CodeLanguage then holds it through its
// base, so one object serves all users of the language.
template <typename Grammar>
CodeLanguage makeLanguage(std::u16string id, std::u16string name, std::vector<std::u16string> extensions, Grammar grammar)
{
    return {std::move(id), std::move(name), std::move(extensions),
            std::make_shared<const Grammar>(std::move(grammar))};
}

// HTML and XML share one grammar type and differ only in this setting.
MarkupGrammar markupGrammar(bool embedsScriptsAndStyles)
{
    MarkupGrammar grammar;
    grammar.embedsScriptsAndStyles = embedsScriptsAndStyles;
    return grammar;
}

// The order decides which language wins if two claim the same extension, so a new entry's place
// matters. "h" is listed under C++ alone, so a header is coloured as C++ even beside C sources.
std::vector<CodeLanguage> makeRegistry()
{
    std::vector<CodeLanguage> languages;
    languages.push_back(makeLanguage(u"swift", u"Swift", {u"swift"}, CLikeLanguages::swift()));
    languages.push_back(makeLanguage(u"python", u"Python", {u"py", u"pyw", u"pyi"}, CLikeLanguages::python()));
    languages.push_back(makeLanguage(u"c", u"C", {u"c"}, CLikeLanguages::c()));
    languages.push_back(makeLanguage(
        u"cpp", u"C++", {u"cpp", u"cc", u"cxx", u"c++", u"h", u"hpp", u"hh", u"hxx", u"ipp", u"inl", u"tpp"},
        CLikeLanguages::cpp()));
    languages.push_back(makeLanguage(u"java", u"Java", {u"java"}, CLikeLanguages::java()));
    languages.push_back(makeLanguage(u"javascript", u"JavaScript", {u"js", u"mjs", u"cjs", u"jsx"},
                                 CLikeLanguages::javaScript()));
    languages.push_back(makeLanguage(u"typescript", u"TypeScript", {u"ts", u"tsx", u"mts", u"cts"},
                                 CLikeLanguages::typeScript()));
    languages.push_back(makeLanguage(u"json", u"JSON", {u"json", u"jsonc", u"geojson", u"webmanifest"},
                                 CLikeLanguages::json()));
    languages.push_back(makeLanguage(u"html", u"HTML", {u"html", u"htm", u"xhtml"}, markupGrammar(true)));
    languages.push_back(makeLanguage(u"xml", u"XML",
                                 {u"xml", u"plist", u"svg", u"storyboard", u"xib", u"entitlements", u"xcscheme",
                                  u"xcworkspacedata", u"xcprivacy"},
                                 markupGrammar(false)));
    languages.push_back(makeLanguage(u"css", u"CSS", {u"css"}, CSSGrammar()));
    return languages;
}

} // namespace

const std::vector<CodeLanguage>& CodeLanguage::all()
{
    // The language makes this initialization run once, with other threads waiting until it is
    // done.
    static const std::vector<CodeLanguage> registry = makeRegistry();
    return registry;
}

const CodeLanguage* CodeLanguage::forFileName(std::u16string_view fileName)
{
    // Lowered here because claims compares exactly: "Main.CPP" is looked up as "cpp".
    const std::u16string extension = FileNameExtension::lowerCased(fileName);
    if (extension.empty())
        return nullptr;
    const auto& languages = all();
    const auto found = std::find_if(languages.begin(), languages.end(),
                                    [&](const CodeLanguage& language) { return language.claims(extension); });
    return found == languages.end() ? nullptr : &*found;
}

const CodeLanguage* CodeLanguage::withID(std::u16string_view id)
{
    // Ids are compared exactly, case included; an unknown id gives null.
    const auto& languages = all();
    const auto found = std::find_if(languages.begin(), languages.end(),
                                    [&](const CodeLanguage& language) { return language.id == id; });
    return found == languages.end() ? nullptr : &*found;
}

bool CodeLanguage::claims(std::u16string_view lowerCasedExtension) const
{
    // An extension with capitals or a leading dot never matches.
    return std::find(fileExtensions.begin(), fileExtensions.end(), lowerCasedExtension) != fileExtensions.end();
}

} // namespace vosk
