/*
 * Tests what can be told about a line before a regular expression runs on it: which bytes, or
 * which two neighbouring bytes, it must hold for the pattern to match. AsciiRe2Translation reads
 * these sets off the pattern, and AsciiByteFinder and AsciiPairFinder look for them in text.
 * Tables pin the sets and the positions found. Cross checks then take the lines that lack the
 * required bytes and have ICU confirm that the pattern matches none of them. A set that is too
 * wide only costs time, while one that is too narrow would hide matches.
 */
#include "ToolEngine/AsciiByteFinder.h"
#include "ToolEngine/AsciiByteSet.h"
#include "ToolEngine/AsciiPairFinder.h"
#include "ToolEngine/AsciiRe2Translation.h"
#include "ToolEngine/SearchRegex.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <vector>
#include <gtest/gtest.h>

using namespace duzudevi;

namespace {

AsciiByteSet bytesOf(std::string_view bytes)
{
    AsciiByteSet set;
    for (const char byte : bytes)
        set.add(AsciiByteSet::of(byte));
    return set;
}

// Sets are compared as text so that a failure shows readable ranges. A single byte prints as a
// range too, x as "x-x", and control bytes come out escaped. An empty set gives an empty text,
// which differs from "none".
std::string shown(const std::optional<AsciiByteSet>& set)
{
    if (!set)
        return "none";
    std::string text;
    for (const AsciiByteSet::Range& range : set->ranges())
        text += ::testing::PrintToString(std::string{range.first, '-', range.second}) + ' ';
    return text;
}

// An untranslatable pattern throws instead of giving std::nullopt, because std::nullopt already
// means that the pattern requires no byte.
std::optional<AsciiByteSet> requiredBytes(const std::string& pattern)
{
    const auto translated = AsciiRe2Translation::of(QString::fromStdString(pattern));
    if (!translated)
        throw std::runtime_error("RE2 does not take " + pattern);
    return translated->requiredBytes;
}

std::string shown(const std::optional<RequiredBytes::Pair>& pair)
{
    if (!pair)
        return "none";
    return shown(pair->first) + "then " + shown(pair->second);
}

std::optional<RequiredBytes::Pair> requiredPair(const std::string& pattern)
{
    const auto translated = AsciiRe2Translation::of(QString::fromStdString(pattern));
    if (!translated)
        throw std::runtime_error("RE2 does not take " + pattern);
    return translated->requiredPair;
}

bool holdsAny(std::string_view line, const AsciiByteSet& bytes)
{
    for (const char byte : line) {
        if (bytes.contains(byte))
            return true;
    }
    return false;
}

// ICU, given the pattern alone, finds it on none of the lines.
void expectNoIcuMatchOn(const std::vector<const char*>& lines, const char* pattern, bool caseSensitive)
{
    // With ICU alone, the answer does not depend on the RE2 translation under test. If the pattern
    // did not compile, std::get would throw, so a broken pattern cannot pass as one without
    // matches.
    auto compiled = SearchRegex::compile(QString::fromLatin1(pattern), caseSensitive, SearchRegex::Engines::icuOnly);
    SearchRegex::Matcher matcher(std::get<SearchRegex>(compiled));
    for (const char* line : lines) {
        const QString text = QString::fromLatin1(line);
        matcher.setText(text);
        EXPECT_EQ(matcher.findIn(0, text.size()), SearchRegex::Matcher::Outcome::noMatch)
            << pattern << (caseSensitive ? " (case)" : " (any case)") << " on "
            << ::testing::PrintToString(std::string(line));
    }
}

} // namespace

TEST(RequiredBytes, AreReadOffThePattern)
{
    struct Case {
        const char* pattern;
        std::optional<AsciiByteSet> expected;
    };
    const AsciiByteSet digits = AsciiByteSet::range('0', '9');
    AsciiByteSet digitsAndUnderscore = digits;
    digitsAndUnderscore.add(AsciiByteSet::of('_'));
    // These are the bytes of \w: letters in both cases, digits and the underscore. The row for \W
    // expects the complement.
    AsciiByteSet word = digitsAndUnderscore;
    word.add(AsciiByteSet::range('a', 'z').caseFolded());
    // Rarity is not the size of the set: x beats the digits in the first row, but in "[\d_]e" the
    // eleven bytes of the class beat the single, common letter e. Alternatives need a union, since
    // a line without f may still match "foo|bar" through b. One alternative that can match empty
    // text, as in "x|", leaves nothing to require. The set for \s has no line feed, which does not
    // occur inside a line.
    const std::vector<Case> cases{
        // the rarest piece every match goes through
        {"[a-z]{2}[0-9]{4}x", bytesOf("x")},
        {"[a-z]+_[0-9]{3}", bytesOf("_")},
        {"\\bx\\b", bytesOf("x")},
        {"\\tfoo", bytesOf("\t")},
        {"\\x41\\.", bytesOf(".")},
        {"[xX]", bytesOf("xX")},
        {"\\d+e?", digits},
        {"[\\d_]e", digitsAndUnderscore},
        {"\\s", bytesOf("\t\x0b\x0c\r ")},
        {".", AsciiByteSet::range(0x0a, 0x0d).complemented()},
        {"[^ -~]", AsciiByteSet::range(' ', '~').complemented()},
        {"\\W", word.complemented()},
        // alternatives: the union of each one's own
        {"foo|bar", bytesOf("fb")},
        {"a$|b", bytesOf("ab")},
        {"(a|b)(c|d)", bytesOf("ab")},
        {"((x)?y|z)+", bytesOf("yz")},
        // what may be left out holds nothing to look for
        {"a?b", bytesOf("b")},
        {"(?:x|y)?z", bytesOf("z")},
        {"(?:ab){0,3}c", bytesOf("c")},
        {"(?:xy){0}e", bytesOf("e")},
        {"e*?k", bytesOf("k")},
        {"(?:ab)+", bytesOf("b")},
        {"x*", std::nullopt},
        {"(x|)y", bytesOf("y")},
        {"(x|)", std::nullopt},
        {"x|", std::nullopt},
        {"x|\\b", std::nullopt},
        {"^$", std::nullopt},
        {"(?:)", std::nullopt},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.pattern);
        EXPECT_EQ(shown(requiredBytes(row.pattern)), shown(row.expected));
    }
}

// Whenever a line lacks every byte of the set (in either case when case is
// ignored), ICU finds no match on it either.
TEST(RequiredBytes, EveryLineIcuMatchesHoldsOne)
{
    const char* const patterns[] = {
        "[a-z]{2}[0-9]{4}x", "[a-z]+_[0-9]{3}", "foo|bar", "(a|b)(c|d)", "((x)?y|z)+", "a?b", "(?:x|y)?z",
        "(?:ab){0,3}c", "e*?k", "(x|)y", "\\d+e?", "[\\d_]e", "[^ -~]", "\\tfoo", "\\x41\\.", "K\\b", "\\Bs_",
        "[k-s]_1", "^\\s*#", "X$", "q\\r$", "[\\x41-\\x43]z", "(?:FIXME|XXX-[0-9])", "[^\\s\\d]{5}",
    };
    // Many lines are near misses, such as "buffer512" without its underscore or "ab1234" without
    // the x, so that there is something to pass over for the patterns above.
    const char* const lines[] = {
        "", "ab1234x", "AB1234X", "ab1234", "zz99x", "ab12345x", "buffer_512", "BUFFER_512", "buffer512", "_512",
        "foo", "FOO", "fo", "bar", "ba", "ac", "BD", "a", "c", "xy", "y", "z", "x", "b", "ab", "ababc", "abababab",
        "k", "eeek", "EK", "e", "1e", "1", "e1", "_e", "\x1b", "\x7f", "\tfoo", "\tFOO", " foo", "A.", "a.", "b.",
        "K", "k ", "Kelvin", "ss_", "s_", "l_1", "L_1", "t_1", "  #", "\t#x", "x#", "X", "xX", "q\r", "Q\r", "q",
        "Az", "dz", "cZ", "FIXME", "fixme", "XXX-9", "xxx-", "hello world", "12345", "!!!!!", "a\vb",
    };
    int passedOver = 0;
    for (const char* pattern : patterns) {
        const std::optional<AsciiByteSet> required = requiredBytes(pattern);
        ASSERT_TRUE(required) << pattern;
        for (const bool caseSensitive : {true, false}) {
            // The set holds the bytes as the pattern spells them, and folding is up to the user of
            // the set. For "foo|bar" with case ignored it grows from f and b to f, F, b and B;
            // unfolded, it would pass over "FOO", which matches.
            const AsciiByteSet looked = caseSensitive ? *required : required->caseFolded();
            std::vector<const char*> passed;
            std::copy_if(std::begin(lines), std::end(lines), std::back_inserter(passed),
                         [&](const char* line) { return !holdsAny(line, looked); });
            expectNoIcuMatchOn(passed, pattern, caseSensitive);
            passedOver += int(passed.size());
        }
    }
    // Sets that grew too wide would pass over hardly any line, and the loop would succeed without
    // having checked anything. This bound makes that a failure.
    EXPECT_GT(passedOver, 1500);
}

// The result is an index into the whole text, not counted from the start position, and -1 when
// nothing is found. Starting at the very end, as with 100 in a text of 100 bytes, is allowed and
// finds nothing.
TEST(AsciiByteFinder, FindsTheFirstByteOfTheSetFromWhereItStarts)
{
    struct Case {
        AsciiByteSet bytes;
        std::string text;
        qsizetype from;
        qsizetype expected;
    };
    const std::string dots(100, '.');
    // Puts single bytes into 100 dots. Places such as 31, 32, 63 and 64 lie on both sides of block
    // borders, where a search by blocks could skip a byte or report the wrong one.
    const auto dotsWith = [&dots](std::initializer_list<std::pair<size_t, char>> placed) {
        std::string text = dots;
        for (const auto& [index, byte] : placed)
            text[index] = byte;
        return text;
    };
    // X, _ and x stand alone and the digits form one run, which makes four runs, the most a finder
    // takes.
    AsciiByteSet fourRuns = bytesOf("xX_");
    fourRuns.add(AsciiByteSet::range('0', '9'));
    // The bytes / and : are the ASCII neighbours of 0 and 9, so a range test that is off by one
    // would stop at 50 or 51 instead of 52. In the last row the line feed is at 66 and the answer
    // is 67: the complement of tab and space is expected to leave the line feed out.
    const std::vector<Case> cases{
        {bytesOf("x"), "", 0, -1},
        {bytesOf("x"), dots, 0, -1},
        {bytesOf("x"), dotsWith({{0, 'x'}}), 0, 0},
        {bytesOf("x"), dotsWith({{0, 'x'}}), 1, -1},
        {bytesOf("x"), dotsWith({{31, 'x'}}), 0, 31},
        {bytesOf("x"), dotsWith({{32, 'x'}}), 0, 32},
        {bytesOf("x"), dotsWith({{32, 'x'}}), 5, 32},
        {bytesOf("x"), dotsWith({{63, 'x'}, {64, 'x'}}), 33, 63},
        {bytesOf("x"), dotsWith({{99, 'x'}}), 0, 99},
        {bytesOf("x"), dotsWith({{99, 'x'}}), 99, 99},
        {bytesOf("x"), dotsWith({{99, 'x'}}), 100, -1},
        // The last bytes are tested as the last block of the text: a byte of it before from is not found.
        {bytesOf("x"), dotsWith({{60, 'x'}, {99, 'x'}}), 70, 99},
        {bytesOf("x"), dotsWith({{80, 'x'}}), 81, -1},
        {bytesOf("x"), dotsWith({{80, 'x'}}), 64, 80},
        {bytesOf("x"), dotsWith({{36, 'x'}, {37, 'x'}}), 37, 37},
        {bytesOf("x"), std::string(63, '.') + "x", 0, 63},
        {bytesOf("x"), std::string(63, '.') + "x", 10, 63},
        {bytesOf("x"), std::string(64, '.') + "x", 0, 64},
        {bytesOf("x"), dotsWith({{40, 'X'}, {70, 'x'}}), 0, 70},
        {bytesOf("x").caseFolded(), dotsWith({{40, 'X'}, {70, 'x'}}), 0, 40},
        {AsciiByteSet::range('0', '9'), dotsWith({{50, '/'}, {51, ':'}, {52, '9'}}), 0, 52},
        {AsciiByteSet::range('0', '9'), dotsWith({{50, '/'}, {51, ':'}, {52, '0'}}), 0, 52},
        {fourRuns, dotsWith({{80, '_'}}), 0, 80},
        {fourRuns, dotsWith({{80, '_'}, {79, 'X'}}), 0, 79},
        {fourRuns, dotsWith({{80, '5'}, {81, 'x'}}), 0, 80},
        {bytesOf("\x7f"), dotsWith({{33, '\x7f'}}), 0, 33},
        {bytesOf("\x01"), dotsWith({{33, '\x01'}}), 0, 33},
        {bytesOf("\t ").complemented(), std::string(64, ' ') + "\t\t\n!", 0, 67},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(::testing::PrintToString(row.text) + " from " + std::to_string(row.from));
        const std::optional<AsciiByteFinder> finder = AsciiByteFinder::of(row.bytes);
        ASSERT_TRUE(finder);
        EXPECT_EQ(finder->next(QByteArrayView(row.text.data(), qsizetype(row.text.size())), row.from), row.expected);
    }
}

// The limit counts runs of neighbouring bytes, not bytes: "aceg" has four runs and is taken,
// "acegi" has five and is not, while the 52 letters make only two. An empty set gives no finder
// either, so callers have to handle std::nullopt.
TEST(AsciiByteFinder, TakesOnlySmallSets)
{
    EXPECT_FALSE(AsciiByteFinder::of(AsciiByteSet()));
    EXPECT_FALSE(AsciiByteFinder::of(bytesOf("acegi")));
    EXPECT_TRUE(AsciiByteFinder::of(bytesOf("aceg")));
    EXPECT_TRUE(AsciiByteFinder::of(AsciiByteSet::range('a', 'z').caseFolded()));
}

TEST(RequiredBytes, PairsAreReadOffThePattern)
{
    struct Case {
        const char* pattern;
        std::optional<RequiredBytes::Pair> expected;
    };
    const AsciiByteSet digits = AsciiByteSet::range('0', '9');
    const AsciiByteSet letters = AsciiByteSet::range('a', 'z');
    // The order within a pair counts: "[a-z]{2}[0-9]{4}x" offers letter and letter, letter and
    // digit, digit and digit, and digit and x, and the last is the rarest. In "(?:ab)k" b does
    // stand before k in a match, but groups are not looked into. That gives up a shortcut and
    // loses no match.
    const std::vector<Case> cases{
        // the rarest two pieces of one byte side by side
        {"[a-z]+_[0-9]{3}", RequiredBytes::Pair{bytesOf("_"), digits}},
        {"[a-z]{2}[0-9]{4}x", RequiredBytes::Pair{digits, bytesOf("x")}},
        {"[a-z]+q", RequiredBytes::Pair{letters, bytesOf("q")}},
        {"ab", RequiredBytes::Pair{bytesOf("a"), bytesOf("b")}},
        {"\\d\\.", RequiredBytes::Pair{digits, bytesOf(".")}},
        {"q\\r$", RequiredBytes::Pair{bytesOf("q"), bytesOf("\r")}},
        // what lies between is of no width
        {"^x\\bk", RequiredBytes::Pair{bytesOf("x"), bytesOf("k")}},
        // a piece that may be left out, a group or an alternative breaks the pair
        {"x?k", std::nullopt},
        {"x*k", std::nullopt},
        {"(?:ab)k", std::nullopt},
        {"(?:ab)+k", std::nullopt},
        {"x(?:a|b)", std::nullopt},
        {"xk|qz", std::nullopt},
        {"x", std::nullopt},
        {"^\\s*#", std::nullopt},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.pattern);
        EXPECT_EQ(shown(requiredPair(row.pattern)), shown(row.expected));
    }
}

// Whenever a line lacks the pair side by side (in either case when case is
// ignored), ICU finds no match on it either.
TEST(RequiredBytes, EveryLineIcuMatchesHoldsThePair)
{
    const char* const patterns[] = {"[a-z]+_[0-9]{3}", "[a-z]{2}[0-9]{4}x", "K\\bs", "\\Bs_", "[k-s]_1", "q\\r$",
                                    "x[0-9]+\\.", "\\d\\.", "[^\\s\\d]{5}z"};
    // Several lines hold both bytes of a pair but apart or reversed, as "buffer_ 512" and "5_" do,
    // which a test for single bytes would let through.
    const char* const lines[] = {
        "", "ab1234x", "AB1234X", "ab1234", "ab12345x", "ab1234 x", "buffer_512", "BUFFER_512", "buffer_51",
        "buffer_ 512", "_5", "5_", "K s", "Ks", "kS", "ss_", "s_", "S_", "l_1", "L_1", "t_1", "l_", "_1", "q\r",
        "Q\r", "q \r", "x12.", "X1.", "x.", "x1 .", "1.", "1 .", ".1", "hello", "helloz", "HELLOZ", "hell z",
    };
    int passedOver = 0;
    for (const char* pattern : patterns) {
        const std::optional<RequiredBytes::Pair> pair = requiredPair(pattern);
        ASSERT_TRUE(pair) << pattern;
        for (const bool caseSensitive : {true, false}) {
            const std::optional<AsciiPairFinder> finder =
                caseSensitive ? AsciiPairFinder::of(pair->first, pair->second)
                              : AsciiPairFinder::of(pair->first.caseFolded(), pair->second.caseFolded());
            ASSERT_TRUE(finder) << pattern;
            std::vector<const char*> passed;
            // The finder itself picks the lines here, so a pair it overlooks shows up as an ICU
            // match on a line passed over.
            std::copy_if(std::begin(lines), std::end(lines), std::back_inserter(passed),
                         [&](const char* line) { return !finder->occursIn(line); });
            expectNoIcuMatchOn(passed, pattern, caseSensitive);
            passedOver += int(passed.size());
        }
    }
    EXPECT_GT(passedOver, 400);
}

TEST(AsciiPairFinder, FindsTheTwoSideBySide)
{
    const std::optional<AsciiPairFinder> underscoreDigit =
        AsciiPairFinder::of(AsciiByteSet::of('_'), AsciiByteSet::range('0', '9'));
    const std::optional<AsciiPairFinder> digitX = AsciiPairFinder::of(AsciiByteSet::range('0', '9'), AsciiByteSet::of('x'));
    ASSERT_TRUE(underscoreDigit && digitX);
    const std::string dots(100, '.');
    EXPECT_FALSE(underscoreDigit->occursIn(""));
    EXPECT_FALSE(underscoreDigit->occursIn("_"));
    EXPECT_TRUE(underscoreDigit->occursIn("_7"));
    EXPECT_FALSE(underscoreDigit->occursIn("7_"));
    // Both bytes occur, but the underscore is followed by a space and the 1 by an underscore.
    EXPECT_FALSE(underscoreDigit->occursIn(QByteArray::fromStdString(dots + "_ 1_")));
    // The underscores at 100, 101 and 103 are followed by an underscore, an a and a dot. The
    // search has to go on past all three to the pair at 204.
    EXPECT_TRUE(underscoreDigit->occursIn(QByteArray::fromStdString(dots + "__a_" + dots + "_0")));
    // The rarer set, here x, is found first and its neighbour looked at before it.
    EXPECT_TRUE(digitX->occursIn("9x"));
    EXPECT_FALSE(digitX->occursIn("x9"));
    // The x at index 0 has no byte before it, so there is no neighbour to look at.
    EXPECT_FALSE(digitX->occursIn("x"));
    // The x at 0 has nothing before it and the x at 101 follows a dot; only the x at 104 follows a
    // digit.
    EXPECT_TRUE(digitX->occursIn(QByteArray::fromStdString("x" + dots + "x 1x")));
}
