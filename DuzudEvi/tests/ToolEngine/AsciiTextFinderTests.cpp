/*
 * Checks that AsciiTextFinder answers like a plain byte search, with or without regard to the case
 * of ASCII letters. One test runs a fixed table of edge cases; the other compares the finder with
 * referenceOccurs on pseudo-random bytes. A finder is built from a text and a case flag, then
 * occursIn is asked about the bytes. Texts searched without regard to case are written in lower
 * case, which referenceOccurs needs because it folds the bytes alone.
 */
#include "ToolEngine/AsciiTextFinder.h"

#include <QByteArray>
#include <algorithm>
#include <random>
#include <string>
#include <vector>
#include <gtest/gtest.h>

using namespace duzudevi;

namespace {

QByteArray dotsWith(qsizetype size, qsizetype at, const QByteArray& placed)
{
    // A text that runs past the end makes the array longer: 200 bytes with "widget" at 195 lose 5
    // dots and gain 6 letters, 201 in all, so that row cuts back to 200 and leaves "widge".
    QByteArray text(size, '.');
    text.replace(at, placed.size(), placed);
    return text;
}

// What the finder must tell: the text found in the bytes as they are, or
// in the bytes with their ASCII letters lower-cased.
bool referenceOccurs(const QByteArray& text, bool caseSensitive, QByteArray bytes)
{
    if (!caseSensitive) {
        std::transform(bytes.begin(), bytes.end(), bytes.begin(),
                       [](char byte) { return byte >= 'A' && byte <= 'Z' ? char(byte + ('a' - 'A')) : byte; });
    }
    return bytes.contains(text);
}

} // namespace

TEST(AsciiTextFinder, FindsTheTextWhereverItLies)
{
    struct Case {
        const char* text;
        bool caseSensitive;
        QByteArray bytes;
        bool expected;
    };
    // Places count from 0: six letters at 194 end on the last of 200 bytes, and at 61 they cover
    // 61 to 66.
    const std::vector<Case> cases{
        {"widget", false, "", false},
        {"widget", false, "widge", false},
        {"widget", false, "widget", true},
        {"widget", false, "WidGET", true},
        {"Widget", true, "widget", false},
        {"Widget", true, "a Widget", true},
        {"widget", false, dotsWith(200, 0, "WIDGET"), true},
        {"widget", false, dotsWith(200, 194, "widget"), true},
        {"widget", false, dotsWith(200, 195, "widget").first(200), false},
        // Across the end of a block of places, and the last place of one.
        {"widget", false, dotsWith(200, 61, "widget"), true},
        {"widget", false, dotsWith(200, 63, "widget"), true},
        {"widget", false, dotsWith(200, 64, "widget"), true},
        {"widget", false, dotsWith(129, 123, "widget"), true},
        // Its rare bytes there, but not all of it; then all of it further on.
        {"widget", false, dotsWith(200, 10, "wxdgxt"), false},
        {"widget", false, dotsWith(200, 10, "wxdgxt") + "widget", true},
        {"parse_", false, QByteArray(300, '_') + "pars_" + QByteArray(60, 'p'), false},
        // Case is ignored for letters alone: '@' is not '`', '[' is not '{'.
        {"a`{b", false, "A@[B", false},
        {"a`{b", false, "A`{B", true},
        {"xxx-", false, "xx-xxX-", true},
        {"xxx-", false, "xx-xx-x", false},
        {"q", false, dotsWith(100, 99, "Q"), true},
        {"q", true, dotsWith(100, 99, "Q"), false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(std::string(row.text) + " in " + row.bytes.toStdString());
        EXPECT_EQ(AsciiTextFinder(row.text, row.caseSensitive).occursIn(row.bytes), row.expected);
    }
}

TEST(AsciiTextFinder, AgreesWithAPlainSearch)
{
    const char* const texts[] = {"abc", "aab", "ab_a", "bca", "cab_cab", "a", "__"};
    const char alphabet[] = "abcABC_ \n";
    std::mt19937 random(11);
    // The literal has 9 characters and a closing NUL, so its size is 10 and the highest index
    // drawn is 8, the newline.
    std::uniform_int_distribution<size_t> letter(0, std::size(alphabet) - 2);
    std::uniform_int_distribution<int> length(0, 200);
    int found = 0;
    for (int sample = 0; sample < 1000; ++sample) {
        QByteArray bytes;
        for (int count = length(random); count > 0; --count)
            bytes += alphabet[letter(random)];
        for (const char* text : texts) {
            for (const bool caseSensitive : {false, true}) {
                const bool expected = referenceOccurs(text, caseSensitive, bytes);
                found += expected;
                ASSERT_EQ(AsciiTextFinder(text, caseSensitive).occursIn(bytes), expected)
                    << text << (caseSensitive ? " (case sensitive)" : "") << " in " << bytes.toStdString();
            }
        }
    }
    // Of 14000 comparisons (1000 samples, 7 texts, 2 case modes) more than 1000 must be hits, or
    // agreement would say little about finding.
    EXPECT_GT(found, 1000);
}
