#include "Core/CodeEditor/CLikeLanguages.h"

namespace vosk {
namespace {

using StringRule = CLikeGrammar::StringRule;

constexpr std::u16string_view doubleQuote = u"\"";
constexpr std::u16string_view singleQuote = u"'";
constexpr std::u16string_view backquote = u"`";
constexpr std::u16string_view tripleDoubleQuote = u"\"\"\"";
constexpr std::u16string_view tripleSingleQuote = u"'''";

StringRule spanning(std::u16string_view delimiter)
{
    return {std::u16string(delimiter), std::u16string(delimiter), true, true};
}

StringRule oneLine(std::u16string_view delimiter)
{
    return {std::u16string(delimiter), std::u16string(delimiter), false, true};
}

// What every language but Python and JSON shares: "//" comments, "/*" block
// comments, capitalised names as types and calls as functions.
CLikeGrammar slashCommentedGrammar()
{
    CLikeGrammar grammar;
    grammar.lineComments = {u"//"};
    grammar.blockComment = CLikeGrammar::BlockComment{u"/*", u"*/", false};
    grammar.capitalizedNamesAreTypes = true;
    grammar.colorsFunctionCalls = true;
    return grammar;
}

SyntaxWordSet cKeywords()
{
    return {
    u"_Alignas", u"_Alignof", u"_Atomic", u"_Bool", u"_Complex", u"_Generic", u"_Noreturn", u"_Static_assert",
    u"_Thread_local", u"auto", u"bool", u"break", u"case", u"char", u"const", u"continue", u"default", u"do",
    u"double", u"else", u"enum", u"extern", u"false", u"float", u"for", u"goto", u"if", u"inline", u"int", u"long",
    u"register", u"restrict", u"return", u"short", u"signed", u"sizeof", u"static", u"struct", u"switch", u"true",
    u"typedef", u"union", u"unsigned", u"void", u"volatile", u"while", u"NULL"};
}

SyntaxWordSet cTypeNames()
{
    return {u"FILE", u"int8_t", u"int16_t", u"int32_t", u"int64_t", u"intptr_t",
                               u"ptrdiff_t", u"size_t", u"ssize_t", u"uint8_t", u"uint16_t", u"uint32_t",
                               u"uint64_t", u"uintptr_t", u"va_list", u"wchar_t"};
}

SyntaxWordSet javaScriptKeywords()
{
    return {
    u"as", u"async", u"await", u"break", u"case", u"catch", u"class", u"const", u"continue", u"debugger",
    u"default", u"delete", u"do", u"else", u"export", u"extends", u"false", u"finally", u"for", u"from",
    u"function", u"get", u"if", u"import", u"in", u"instanceof", u"let", u"new", u"null", u"of", u"return",
    u"set", u"static", u"super", u"switch", u"this", u"throw", u"true", u"try", u"typeof", u"undefined", u"var",
    u"void", u"while", u"with", u"yield"};
}

SyntaxWordSet javaScriptTypeNames()
{
    return {
    u"Array", u"Boolean", u"Date", u"Error", u"Infinity", u"JSON", u"Map", u"Math", u"NaN", u"Number",
    u"Object", u"Promise", u"Proxy", u"Reflect", u"RegExp", u"Set", u"String", u"Symbol", u"WeakMap",
    u"WeakSet", u"console", u"document", u"globalThis", u"navigator", u"performance", u"window"};
}

SyntaxWordSet regexPrecedingKeywords()
{
    return {u"case", u"delete", u"do", u"else", u"in", u"instanceof", u"new",
                                           u"of", u"return", u"throw", u"typeof", u"void", u"yield"};
}

// The C and C++ grammars: prefixed strings (L"", u8"") and # directive lines.
CLikeGrammar cFamilyGrammar()
{
    CLikeGrammar grammar = slashCommentedGrammar();
    grammar.strings = {oneLine(doubleQuote), oneLine(singleQuote)};
    grammar.stringPrefixes = {u"l", u"u", u"u8"};
    grammar.preprocessorLines = true;
    return grammar;
}

// The JavaScript and TypeScript grammars: template strings, regular
// expressions, "$" in names.
CLikeGrammar scriptGrammar()
{
    CLikeGrammar grammar = slashCommentedGrammar();
    grammar.strings = {spanning(backquote), oneLine(doubleQuote), oneLine(singleQuote)};
    grammar.attributesStartWithAt = true;
    grammar.regexLiterals = true;
    grammar.regexPrecedingKeywords = regexPrecedingKeywords();
    grammar.extraIdentifierUnits.push_back(u'$');
    return grammar;
}

} // namespace

CLikeGrammar CLikeLanguages::swift()
{
    CLikeGrammar grammar = slashCommentedGrammar();
    grammar.keywords = {
        u"Any", u"Self", u"actor", u"any", u"as", u"associatedtype", u"async", u"await", u"borrowing", u"break",
        u"case", u"catch", u"class", u"consuming", u"continue", u"convenience", u"default", u"defer", u"deinit",
        u"didSet", u"do", u"dynamic", u"else", u"enum", u"extension", u"fallthrough", u"false", u"fileprivate",
        u"final", u"for", u"func", u"get", u"guard", u"if", u"import", u"in", u"indirect", u"init", u"inout",
        u"internal", u"is", u"isolated", u"lazy", u"let", u"macro", u"mutating", u"nil", u"nonisolated",
        u"nonmutating", u"open", u"operator", u"optional", u"override", u"package", u"precedencegroup",
        u"private", u"protocol", u"public", u"repeat", u"required", u"rethrows", u"return", u"self", u"set",
        u"some", u"static", u"struct", u"subscript", u"super", u"switch", u"throw", u"throws", u"true", u"try",
        u"typealias", u"unowned", u"var", u"weak", u"where", u"while", u"willSet"};
    grammar.declarationIntroducers = {u"actor", u"associatedtype", u"class", u"enum", u"extension",
                                      u"func", u"let", u"macro", u"operator", u"protocol",
                                      u"struct", u"typealias", u"var"};
    grammar.typeNames = {u"Array", u"Bool", u"Character", u"CGFloat", u"Data", u"Date", u"Dictionary",
                         u"Double", u"Error", u"Float", u"Int", u"Int8", u"Int16", u"Int32", u"Int64",
                         u"Never", u"Optional", u"Result", u"Set", u"String", u"Substring", u"UInt",
                         u"UInt8", u"UInt16", u"UInt32", u"UInt64", u"URL", u"UUID", u"Void"};
    grammar.blockComment->nests = true;
    grammar.strings = {spanning(tripleDoubleQuote), oneLine(doubleQuote)};
    grammar.attributesStartWithAt = true;
    grammar.hashNamesArePreprocessor = true;
    return grammar;
}

CLikeGrammar CLikeLanguages::python()
{
    CLikeGrammar grammar;
    grammar.keywords = {u"False", u"None", u"True", u"and", u"as", u"assert", u"async", u"await",
                        u"break", u"class", u"continue", u"def", u"del", u"elif", u"else", u"except",
                        u"finally", u"for", u"from", u"global", u"if", u"import", u"in", u"is",
                        u"lambda", u"nonlocal", u"not", u"or", u"pass", u"raise", u"return", u"self",
                        u"cls", u"try", u"while", u"with", u"yield"};
    grammar.declarationIntroducers = {u"class", u"def"};
    grammar.typeNames = {u"bool", u"bytearray", u"bytes", u"complex", u"dict", u"float", u"frozenset", u"int",
                         u"list", u"object", u"range", u"set", u"str", u"tuple", u"type"};
    grammar.lineComments = {u"#"};
    grammar.strings = {spanning(tripleDoubleQuote), spanning(tripleSingleQuote), oneLine(doubleQuote),
                       oneLine(singleQuote)};
    grammar.stringPrefixes = {u"r", u"b", u"f", u"u", u"rb", u"br", u"fr", u"rf"};
    grammar.capitalizedNamesAreTypes = true;
    grammar.attributesStartWithAt = true;
    grammar.colorsFunctionCalls = true;
    return grammar;
}

CLikeGrammar CLikeLanguages::c()
{
    CLikeGrammar grammar = cFamilyGrammar();
    grammar.keywords = cKeywords();
    grammar.declarationIntroducers = {u"enum", u"struct", u"union"};
    grammar.typeNames = cTypeNames();
    return grammar;
}

CLikeGrammar CLikeLanguages::cpp()
{
    CLikeGrammar grammar = cFamilyGrammar();
    grammar.keywords = cKeywords();
    grammar.keywords.insert(
        {u"alignas", u"alignof", u"and", u"and_eq", u"asm", u"bitand", u"bitor", u"catch", u"char8_t",
         u"char16_t", u"char32_t", u"class", u"co_await", u"co_return", u"co_yield", u"compl", u"concept",
         u"const_cast", u"consteval", u"constexpr", u"constinit", u"decltype", u"delete", u"dynamic_cast",
         u"explicit", u"export", u"final", u"friend", u"mutable", u"namespace", u"new", u"noexcept", u"not",
         u"not_eq", u"nullptr", u"operator", u"or", u"or_eq", u"override", u"private", u"protected", u"public",
         u"reinterpret_cast", u"requires", u"static_assert", u"static_cast", u"template", u"this",
         u"thread_local", u"throw", u"try", u"typeid", u"typename", u"using", u"virtual", u"xor", u"xor_eq"});
    grammar.declarationIntroducers = {u"class", u"enum", u"namespace", u"struct", u"union"};
    grammar.typeNames = cTypeNames();
    grammar.typeNames.insert({u"array", u"deque", u"function", u"list", u"map", u"optional", u"pair", u"queue",
                              u"set", u"shared_ptr", u"span", u"stack", u"std", u"string", u"string_view",
                              u"tuple", u"unique_ptr", u"unordered_map", u"unordered_set", u"variant",
                              u"vector", u"weak_ptr"});
    return grammar;
}

CLikeGrammar CLikeLanguages::java()
{
    CLikeGrammar grammar = slashCommentedGrammar();
    grammar.keywords = {
        u"abstract", u"assert", u"boolean", u"break", u"byte", u"case", u"catch", u"char", u"class", u"const",
        u"continue", u"default", u"do", u"double", u"else", u"enum", u"extends", u"false", u"final", u"finally",
        u"float", u"for", u"goto", u"if", u"implements", u"import", u"instanceof", u"int", u"interface", u"long",
        u"native", u"new", u"non-sealed", u"null", u"package", u"permits", u"private", u"protected", u"public",
        u"record", u"return", u"sealed", u"short", u"static", u"strictfp", u"super", u"switch", u"synchronized",
        u"this", u"throw", u"throws", u"transient", u"true", u"try", u"var", u"void", u"volatile", u"while",
        u"yield"};
    grammar.declarationIntroducers = {u"class", u"enum", u"interface", u"record"};
    grammar.strings = {spanning(tripleDoubleQuote), oneLine(doubleQuote), oneLine(singleQuote)};
    grammar.attributesStartWithAt = true;
    return grammar;
}

CLikeGrammar CLikeLanguages::javaScript()
{
    CLikeGrammar grammar = scriptGrammar();
    grammar.keywords = javaScriptKeywords();
    grammar.declarationIntroducers = {u"class", u"const", u"function", u"let", u"var"};
    grammar.typeNames = javaScriptTypeNames();
    return grammar;
}

CLikeGrammar CLikeLanguages::typeScript()
{
    CLikeGrammar grammar = scriptGrammar();
    grammar.keywords = javaScriptKeywords();
    grammar.keywords.insert({u"abstract", u"accessor", u"any", u"asserts", u"bigint", u"boolean", u"declare",
                             u"enum", u"implements", u"infer", u"interface", u"is", u"keyof", u"module",
                             u"namespace", u"never", u"number", u"object", u"override", u"private",
                             u"protected", u"public", u"readonly", u"satisfies", u"string", u"symbol",
                             u"type", u"unique", u"unknown"});
    grammar.declarationIntroducers = {u"class", u"const", u"enum", u"function", u"interface",
                                      u"let", u"namespace", u"type", u"var"};
    grammar.typeNames = javaScriptTypeNames();
    grammar.typeNames.insert({u"Partial", u"Pick", u"Readonly", u"Record", u"Required"});
    return grammar;
}

CLikeGrammar CLikeLanguages::json()
{
    CLikeGrammar grammar;
    grammar.keywords = {u"true", u"false", u"null"};
    grammar.lineComments = {u"//"};
    grammar.blockComment = CLikeGrammar::BlockComment{u"/*", u"*/", false};
    grammar.strings = {oneLine(doubleQuote)};
    grammar.stringsBeforeColonAreKeys = true;
    return grammar;
}

} // namespace vosk
