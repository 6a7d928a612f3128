#include "TemporaryFolder.h"

#include "ToolEngine/SearchRegex.h"
#include "ToolEngine/SearchRequiredText.h"
#include "ToolEngine/SearchedFile.h"

#include <QFile>
#include <atomic>
#include <functional>
#include <random>
#include <string>
#include <vector>
#include <gtest/gtest.h>

using namespace duzudevi;

namespace {

struct LinesFound {
    SearchedFile::State state;
    qsizetype matchCount;
    std::vector<qsizetype> matchingLines;
    std::vector<std::string> printedLines;
    qsizetype lastLineIndex;

    bool operator==(const LinesFound&) const = default;
};

void PrintTo(const LinesFound& found, std::ostream* out)
{
    *out << "state " << int(found.state) << ", " << found.matchCount << " matching, lines {";
    for (const qsizetype line : found.matchingLines)
        *out << ' ' << line;
    *out << " }, printed {";
    for (const std::string& line : found.printedLines)
        *out << " [" << ::testing::PrintToString(line) << ']';
    *out << " }, last line " << found.lastLineIndex;
}

SearchRegex compiled(const std::string& pattern, bool caseSensitive, SearchRegex::Engines engines)
{
    auto result = SearchRegex::compile(QString::fromStdString(pattern), caseSensitive, engines);
    if (const auto* error = std::get_if<SearchRegex::CompileError>(&result))
        throw std::runtime_error("ICU refused " + pattern + ": " + error->fullDescription.toStdString());
    return std::get<SearchRegex>(result);
}

bool hasLinearEngine(const std::string& pattern, bool caseSensitive)
{
    return compiled(pattern, caseSensitive, SearchRegex::Engines::linearWhereSame).asciiLinePattern().has_value();
}

// The same pattern searched twice through the file search itself: once
// where RE2 may take plain ASCII files, once through ICU alone.
class EnginePair {
public:
    EnginePair(const std::string& pattern, bool caseSensitive)
        : m_linear(compiled(pattern, caseSensitive, SearchRegex::Engines::linearWhereSame))
        , m_icu(compiled(pattern, caseSensitive, SearchRegex::Engines::icuOnly))
    {
        m_rules.contextLines = 1;
        m_rules.maxMatches = 1000;
        // As a search sets them, so that the quick look-up runs in both.
        m_rules.requiredText = SearchRequiredText::of(QString::fromStdString(pattern), caseSensitive);
    }

    bool isLinear() const { return m_linear.asciiLinePattern().has_value(); }
    bool looksForRequiredBytes() const { return isLinear() && m_linear.asciiLinePattern()->hasRequiredBytes(); }
    LinesFound linearSearch(const std::string& path) const { return search(path, m_linear); }
    LinesFound icuSearch(const std::string& path) const { return search(path, m_icu); }

private:
    LinesFound search(const std::string& path, const SearchRegex& regex) const
    {
        SearchRegex::Matcher matcher(regex);
        const std::atomic<bool> stopRequested{false};
        const SearchedFile file = SearchedFile::search(path, matcher, m_rules, stopRequested);
        LinesFound found{file.state, file.matchCount, file.matchingLines, {}, file.lastLineIndex};
        for (const SearchedFile::PrintedLine& line : file.printedLines)
            found.printedLines.push_back(std::to_string(line.index) + ':' + line.text.toStdString());
        return found;
    }

    SearchedFile::Rules m_rules;
    SearchRegex m_linear;
    SearchRegex m_icu;
};

std::string shownText(const QByteArray& text)
{
    return ::testing::PrintToString(text.toStdString());
}

// Files holding each text, written once for a test.
std::vector<std::string> writtenTexts(const testsupport::TemporaryFolder& folder, const std::vector<QByteArray>& texts)
{
    std::vector<std::string> paths;
    for (size_t index = 0; index < texts.size(); ++index)
        paths.push_back(QFile::encodeName(folder.writeFile(QStringLiteral("text%1.txt").arg(index), texts[index])).toStdString());
    return paths;
}

} // namespace

TEST(SearchLinearEngine, PatternsRe2ReadsOtherwiseStayWithIcu)
{
    const char* const icuOnly[] = {
        // back references, lookaround, possessive and atomic forms
        "(a)\\1", "(?<n>a)\\k<n>", "a(?=b)", "a(?!b)", "(?<=a)b", "(?<!a)b", "a++b", "a*+", "a?+", "a{2}+", "(?>a+)b",
        // ICU-only escapes, classes and flags
        "\\X", "\\p{L}", "\\P{Lu}", "\\N{LATIN SMALL LETTER A}", "\\u0041", "\\x{41}", "\\0101", "\\cA", "\\x4g",
        "\\Qa.b\\E", "\\v", "\\R", "\\G", "[[:alpha:]]", "[:alpha:]", "(?i)abc", "(?s)a.b", "(?m)^a", "(?x)a b",
        "(?w)\\bword", "(?#note)a", "(?<name>a)",
        // sets ICU reads otherwise than as plain members
        "[a-z&&[^x]]", "[[a-z]--[x]]", "[ab-]", "[-ab]", "[a&b]", "[]a]", "[{ab}]", "[\\W]", "[\\b]",
        // a line feed, which no line holds, or a range over it
        "\\n", "a\\nb", "[\\n]", "\\x0a", "[\\x00-\\x7f]",
        // characters beyond ASCII, which case folding may match to ASCII ones
        "caf\xC3\xA9", "\xE2\x84\xAA" "elvin", "\xC5\xBF" "_1",
        // an end anchor something could follow
        "a$b", "(a$)+", "(a$|b)c", "(a$)?", "\\Z\\w", "$\\r",
        // counts beyond RE2's limit
        "a{1,2000}"};
    for (const char* pattern : icuOnly) {
        for (const bool caseSensitive : {true, false}) {
            SCOPED_TRACE(pattern);
            EXPECT_FALSE(hasLinearEngine(pattern, caseSensitive));
        }
    }
    const char* const linear[] = {"[a-z]+_[0-9]{3}", "^\\s*def \\w+\\(", "foo|bar$", "(a+)+$", "\\bword\\b", "[^\"]*\"",
                                  "a.c", "\\d{2,4}?x", "(?:ab)+", "x\\z", "\\Ax", "\\x41", "[\\w.]+@", "(a$)|b",
                                  "end\\r", "^$", "\\$\\{[A-Z_]+\\}", "[\\^\\]\\-]"};
    for (const char* pattern : linear) {
        for (const bool caseSensitive : {true, false}) {
            SCOPED_TRACE(pattern);
            EXPECT_TRUE(hasLinearEngine(pattern, caseSensitive));
        }
    }
}

TEST(SearchLinearEngine, FindsTheLinesIcuFinds)
{
    const std::vector<QByteArray> texts{
        "",
        "\n",
        "foo_123 bar\r\nBAZ_999\r\n\r\nlast",
        "abc\x0b\ndef\x0c\nghi\r\r\n\r",
        "Word word_1 WORD\t12345\n  indented line\n\tTabbed \n$dollar ^caret [x] {y}\n",
        "mixed Case_007 and lower_42\nUPPER_123\nk_100 s_200 ss\n",
        // Not plain ASCII: ICU searches these whatever the pattern.
        "caf\xC3\xA9_123 na\xC3\xAFve\nstra\xC3\x9F" "e_007\n",
        "\xE2\x84\xAA" "elvin_100\n\xC5\xBF_123\r\n",
        "\xE9t\xE9_123 latin\n",
        QByteArrayLiteral("\xFF\xFE" "a\0_\0" "1\0" "2\0" "3\0\n\0"),
    };
    const char* const patterns[] = {
        "[a-z]+_[0-9]{3}", "^[A-Z]", "\\w+$", "^$", "^", "$", "x*", "\\b\\w{4}\\b", "\\Bor", "\\s+\\S", "[^a-z ]+",
        "\\D\\d", "\\W", "a.c|d.f", "(?:ab|c)+?\\b", "^\\s*\\w+", "\\r$", "\\h", "\\H\\h", "\\Ab|d\\z", "[\\x41-\\x5a]\\Z",
        "\\$\\w+", "\\^c", "e_\\d+$", "(foo|BAZ)_\\d+", "K", "s_", "ss", "[k-s]_1", "[^\\s\\d]{5}", "\\S+ \\S+$",
        "\\bk", "(x|)$", "c\\.?", "[\\t ]\\w", "\\x0c$", "^\\x0b", ".$", "^.", "(?:\\w+_)?\\d{3}\\b", "\\[x\\]|\\{y\\}",
    };
    testsupport::TemporaryFolder folder;
    const std::vector<std::string> paths = writtenTexts(folder, texts);
    for (const char* pattern : patterns) {
        for (const bool caseSensitive : {true, false}) {
            const EnginePair engines(pattern, caseSensitive);
            EXPECT_TRUE(engines.isLinear()) << pattern;
            for (size_t index = 0; index < texts.size(); ++index) {
                SCOPED_TRACE(std::string(pattern) + (caseSensitive ? " (case)" : " (any case)") + " in "
                             + shownText(texts[index]));
                EXPECT_EQ(engines.linearSearch(paths[index]), engines.icuSearch(paths[index]));
            }
        }
    }
}

// Where every match holds one of a few rare bytes, only the lines holding one
// are matched, each on its own: near misses, the byte on lines that do not
// match, long lines and a last line without a line feed find what ICU finds.
TEST(SearchLinearEngine, LinesHoldingARareByteFindTheLinesIcuFinds)
{
    const std::vector<QByteArray> texts{
        "x",
        "ab1234x",
        "xx\nab1234x\n",
        "ab1234\nx\nAB1234X\r\nzz9999x",
        "an x far along a line longer than one block of bytes, then ab1234 and no more\nab123x x 1234x\n",
        "    const auto id = lookup(\"ab1234x\");\n    const auto slot = buffer_512;\n_\n__1\nab_\n",
        "k\nK\nkelvin k\r\nxk\n\tx\r\n",
        // So many lines hold the byte that the rest is matched at once.
        QByteArray("x_1\n").repeated(30) + "ab1234x\nk_12\n" + QByteArray("x\n").repeated(20) + "AB1234X\nlast_123",
        QByteArray("x\n").repeated(5) + QByteArray(300, ' ') + QByteArray("\nxk_123\n").repeated(12) + "zz0000x\n",
        // Line feeds counted over many blocks, some of nothing else.
        QByteArray(600, '\n') + "ab1234x\n" + QByteArray("k\n\n\n").repeated(100) + "x_12\n" + QByteArray(300, '\n'),
        // Not plain ASCII: ICU searches these whatever the pattern.
        "caf\xC3\xA9 ab1234x\n\xE2\x84\xAA\n",
    };
    const char* const patterns[] = {"[a-z]{2}[0-9]{4}x", "\\d{4}x$", "^x", "x$", "(?:ab|cd)_\\d", "k|x", "_\\w",
                                    "\\bK\\b", "x\\r$", "[a-z]+_[0-9]{3}", "\\d+x?\\b"};
    testsupport::TemporaryFolder folder;
    const std::vector<std::string> paths = writtenTexts(folder, texts);
    for (const char* pattern : patterns) {
        for (const bool caseSensitive : {true, false}) {
            const EnginePair engines(pattern, caseSensitive);
            EXPECT_TRUE(engines.looksForRequiredBytes()) << pattern;
            for (size_t index = 0; index < texts.size(); ++index) {
                SCOPED_TRACE(std::string(pattern) + (caseSensitive ? " (case)" : " (any case)") + " in "
                             + shownText(texts[index]));
                EXPECT_EQ(engines.linearSearch(paths[index]), engines.icuSearch(paths[index]));
            }
        }
    }
}

// Patterns grown at random from what the linear engine takes, and some it
// does not, over random ASCII lines rich in the characters where the two
// syntaxes could part: every pattern it takes finds the lines ICU finds.
TEST(SearchLinearEngine, RandomPatternsFindTheLinesIcuFinds)
{
    static const char* const atoms[] = {
        "a", "A", "b", "k", "_", "1", " ", "\\t", "\\r", "\\x0b", "\\f", ".", "\\d", "\\D", "\\w", "\\W", "\\s", "\\S",
        "\\h", "\\H", "[a-c]", "[^a]", "[^A-Z]", "[^\\s]", "[\\w.]", "[ab1]", "[A-Z_]", "[Z-a]", "[ -/]", "[\\x0b\\f]",
        "[\\d\\s]", "\\.", "\\-", "\\\\", "\\[", "x", "\\b", "\\B", "^", "$", "\\A", "\\z", "\\Z", "\\x41", "\\e", "-"};
    static const char* const repeats[] = {"", "", "", "*", "+", "?", "{2}", "{1,2}", "{0,}", "*?", "+?", "??", "{0}"};
    static const char characters[] = {'a', 'A', 'b', 'B', 'k', 'K', '_', '1', '2', ' ', '\t', '\r', '\x0b', '\x0c',
                                      '\n', '\n', '\n', '-', '.', 'x', '\\', '[', ']', '^', '`', '\x1b', '/'};
    std::mt19937 random(20261217);
    const auto pick = [&random](size_t count) { return std::uniform_int_distribution<size_t>(0, count - 1)(random); };

    const std::function<std::string(int)> randomPattern = [&](int depth) {
        std::string pattern;
        for (size_t piece = pick(4) + 1; piece > 0; --piece) {
            const size_t kind = pick(10);
            if (kind == 0 && depth == 0)
                pattern += '(' + randomPattern(depth + 1) + ')';
            else if (kind == 1 && depth == 0)
                pattern += "(?:" + randomPattern(depth + 1) + '|' + randomPattern(depth + 1) + ')';
            else
                pattern += atoms[pick(std::size(atoms))];
            pattern += repeats[pick(std::size(repeats))];
        }
        if (depth == 0 && pick(5) == 0)
            pattern += '|' + randomPattern(depth + 1);
        return pattern;
    };
    std::vector<QByteArray> texts;
    for (int index = 0; index < 12; ++index) {
        QByteArray text;
        for (size_t length = pick(40); length > 0; --length)
            text += characters[pick(std::size(characters))];
        texts.push_back(text);
    }
    testsupport::TemporaryFolder folder;
    const std::vector<std::string> paths = writtenTexts(folder, texts);

    int compared = 0;
    for (int sample = 0; sample < 600; ++sample) {
        const std::string pattern = randomPattern(0);
        const bool caseSensitive = pick(2) == 0;
        if (std::holds_alternative<SearchRegex::CompileError>(
                SearchRegex::compile(QString::fromStdString(pattern), caseSensitive)))
            continue;
        const EnginePair engines(pattern, caseSensitive);
        if (!engines.isLinear())
            continue;
        ++compared;
        for (size_t index = 0; index < texts.size(); ++index) {
            const LinesFound icu = engines.icuSearch(paths[index]);
            // Where ICU gives up (its time limit, or its backtracking stack
            // running out on a lazy repeat of empty choices) there is no answer to compare.
            if (icu.state == SearchedFile::State::tooSlow || icu.state == SearchedFile::State::failed)
                continue;
            EXPECT_EQ(engines.linearSearch(paths[index]), icu)
                << pattern << (caseSensitive ? " (case)" : " (any case)") << " in " << shownText(texts[index]);
        }
    }
    EXPECT_GT(compared, 250);
}
