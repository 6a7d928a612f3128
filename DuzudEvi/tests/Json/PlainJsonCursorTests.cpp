/*
 * Checks PlainJsonCursor against JsonText, which serves here as the reference reader. The helpers
 * rebuild a whole tree from the cursor: the outer value is taken first, the text must end there,
 * and containers are then read again through cursors of their own. A text the cursor refuses
 * becomes an empty optional, so a test can tell giving up from a wrong value. The tests cover
 * texts that must be read, texts that must be refused, the member and integer rules, text
 * comparison, and randomly changed texts.
 */
#include "Json/JsonDecodeError.h"
#include "Json/JsonText.h"
#include "Json/PlainJsonCursor.h"

#include <gtest/gtest.h>

#include <random>

using namespace duzudevi;

namespace {

using ValueKind = PlainJsonCursor::Kind;

// Declared ahead because containerTree() and treeOf() call each other, once for each level of
// nesting.
std::optional<Json> treeOf(const PlainJsonCursor::Value& value);

// The members or elements of a container the cursor passed whole, read
// through a cursor of their own.
std::optional<Json> containerTree(const PlainJsonCursor::Value& container)
{
    PlainJsonCursor cursor(container.text);
    const bool isObject = container.kind == ValueKind::object;
    Json tree = isObject ? Json::object() : Json::array();
    if (isObject ? !cursor.enterObject() : !cursor.enterArray())
        return std::nullopt;
    // The loop ends both at the closing bracket and when the cursor gives up, since either way no
    // key or element comes back. The isAtEnd() check after it tells the two apart.
    while (true) {
        std::optional<std::string_view> key;
        if (isObject ? !(key = cursor.nextKey()) : !cursor.nextElement())
            break;
        const std::optional<PlainJsonCursor::Value> value = cursor.value();
        const std::optional<Json> valueTree = value ? treeOf(*value) : std::nullopt;
        if (!valueTree)
            return std::nullopt;
        // Assigning by key lets a later member replace an earlier one, so {"a":1,"a":2} becomes
        // {"a":2}.
        if (isObject)
            tree[std::string(*key)] = *valueTree;
        else
            tree.push_back(*valueTree);
    }
    if (!cursor.isAtEnd())
        return std::nullopt;
    return tree;
}

std::optional<Json> treeOf(const PlainJsonCursor::Value& value)
{
    std::string scratch;
    switch (value.kind) {
    case ValueKind::string:
        // The decoded text is copied into a std::string while scratch is still alive, so the tree
        // holds no view into it.
        return Json(std::string(value.decoded(scratch)));
    case ValueKind::number:
    case ValueKind::literal:
        // Numbers and literals go through JsonText, so a comparison tests where the cursor cut the
        // token, not how it converts it. A badly cut token throws JsonDecodeError, which is not
        // caught here and fails the test.
        return JsonText::parse(QByteArrayView(value.text.data(), qsizetype(value.text.size())));
    case ValueKind::object:
    case ValueKind::array:
        return containerTree(value);
    }
    return std::nullopt;
}

// The whole text as the cursor reads it; none where it gives up.
std::optional<Json> readThroughCursor(std::string_view text)
{
    PlainJsonCursor cursor(text);
    const std::optional<PlainJsonCursor::Value> value = cursor.value();
    // A first value alone is not enough: in {"a":1}x the object is complete, but the x after it
    // must make the whole text refused.
    if (!value || !cursor.isAtEnd())
        return std::nullopt;
    return treeOf(*value);
}

std::optional<Json> readByJsonText(std::string_view text)
{
    try {
        return JsonText::parse(QByteArrayView(text.data(), qsizetype(text.size())));
    } catch (const JsonDecodeError&) {
        // Turned into an empty optional so that the random test can print the offending text
        // instead of ending in an exception.
        return std::nullopt;
    }
}

std::string nestedArrays(int depth)
{
    return std::string(size_t(depth), '[') + std::string(size_t(depth), ']');
}

} // namespace

TEST(PlainJsonCursor, PlainTextReadsAsJsonTextReadsIt)
{
    std::vector<std::string> texts{
        "{}",
        "[]",
        R"({"a":"b","c":[1,-2,0,0.5,-0.25,123456789012345678],"d":{"e":true,"f":false,"g":null}})",
        " \t\r\n{ \"a\" :\n[ 1 ,\t2 ] , \"b\" : { } }\r\n",
        R"(["\"\\\/\b\f\n\r\t"])",
        R"(["\u00e9\u20AC\ud83d\ude00 \u0000 end"])",
        "[\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \x7F\"]",
        // Of repeated keys the last counts for both.
        R"({"a":1,"a":2})",
        nestedArrays(32),
    };
    // Whatever needs a closer look falls at every place of an eight-byte word.
    for (const std::string special : {"\\\"", "\\n", "\\u00e9", "\xC3\xA9", "\xF0\x9F\x98\x80", "\\ud83d\\ude00"}) {
        // Seventeen offsets put the start of the special bytes at each place of a word at least
        // twice, and the nine letters after them leave more than a full word still to scan.
        for (size_t offset = 0; offset < 17; ++offset)
            texts.push_back("[\"" + std::string(offset, 'x') + special + std::string(9, 'y') + "\"]");
    }
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const std::optional<Json> cursorReading = readThroughCursor(text);
        // Asserted before the dereference below; a text the cursor merely gives up on would be a
        // failure here, even though JsonText can read it.
        ASSERT_TRUE(cursorReading.has_value());
        EXPECT_EQ(*cursorReading, JsonText::parse(QByteArrayView(text.data(), qsizetype(text.size()))));
    }
}

// What the cursor does not take, valid JSON or not, is left to the full reader.
TEST(PlainJsonCursor, GivesUpOnAnythingButPlainJson)
{
    // Several texts sit one step past what the test above accepts: 18 digits and 32 nested arrays
    // are read there, 19 digits and 33 arrays are refused here.
    const std::vector<std::string> texts{
        // Valid JSON the cursor leaves to the full reader.
        "[1e5]", "[1E-2]", "[0.5e1]", "[1234567890123456789]", "[0.1234567890123456789]",
        R"({"\u0061":1})", nestedArrays(33),
        // Not JSON.
        "", " ", "{", "[", "}", "{\"a\":1,}", "[1,]", "{\"a\" 1}", "{\"a\":1 \"b\":2}", "{,}", "[,1]",
        "[01]", "[-]", "[1.]", "[.5]", "[+1]", "[NaN]", "[Infinity]", "['a']", "[nul]", "[tru]", "[nulls]",
        "{\"a\":1}x", "{\"a\":1}{}", "\xEF\xBB\xBF{}", "{a:1}",
        "[\"a\x01\"]", "[\"tab\there\"]", "[\"\\q\"]", "[\"\\u12\"]", "[\"\\u12G4\"]", "[\"abc", "[\"abc\\",
        R"(["\ud800"])", R"(["\udc00"])", R"(["\ud800\u0041"])", R"(["\ud800\\"])", R"(["\ude00\ud83d"])",
        "[\"\x80\"]", "[\"\xC0\x80\"]", "[\"\xC1\xBF\"]", "[\"\xE0\x80\x80\"]", "[\"\xED\xA0\x80\"]",
        "[\"\xF0\x80\x80\x80\"]", "[\"\xF4\x90\x80\x80\"]", "[\"\xF5\x80\x80\x80\"]",
        "[\"\xE2\x82\"]", "[\"\xE2\x82\"]x", "[\"\xC3\"]", "[\"\xFF\"]",
    };
    for (const std::string& text : texts) {
        EXPECT_EQ(readThroughCursor(text), std::nullopt) << text;
        PlainJsonCursor cursor(text);
        // Skipping must be as strict as reading. After it, isAtEnd() is false either because the
        // cursor gave up, as for [1e5], or because something is left over, as for {"a":1}{}.
        cursor.skipValue();
        EXPECT_FALSE(cursor.isAtEnd()) << text;
    }
}

TEST(PlainJsonCursor, ReadsMembersOnceAndIntegersByTheNumberRules)
{
    PlainJsonCursor cursor(R"({"n":-42,"f":1.0,"s":"7","n":1})");
    ASSERT_TRUE(cursor.enterObject());
    std::optional<PlainJsonCursor::Value> number;
    ASSERT_EQ(cursor.nextKey(), "n");
    // The optional is empty at this first "n", so the value is read into it; at the second "n" it
    // is already filled, and that is what marks the repeat.
    ASSERT_TRUE(cursor.readOnce(number));
    EXPECT_EQ(number->integer(), -42);
    ASSERT_EQ(cursor.nextKey(), "f");
    // Having a whole value is not enough: 1.0 is no integer here, and neither is the quoted "7"
    // below.
    EXPECT_EQ(cursor.value()->integer(), std::nullopt);
    ASSERT_EQ(cursor.nextKey(), "s");
    EXPECT_EQ(cursor.value()->integer(), std::nullopt);
    ASSERT_EQ(cursor.nextKey(), "n");
    // A member met twice makes the cursor give up, so the full reader takes the last.
    EXPECT_FALSE(cursor.readOnce(number));
    EXPECT_TRUE(cursor.hasGivenUp());
    // Giving up is final: no further key is handed out and the end is never reported, so a caller
    // that checks only at the end still notices.
    EXPECT_EQ(cursor.nextKey(), std::nullopt);
    EXPECT_FALSE(cursor.isAtEnd());
}

// Texts are compared a word at a time, the last word overlapping the one
// before: every length up to three words, with one byte changed at each
// place in turn, and texts of other lengths.
TEST(PlainJsonCursor, ComparesTextsOfEveryLengthAtEveryByte)
{
    const std::string alphabet = "abcdefghijklmnopqrstuvwxyz";
    for (size_t length = 0; length <= 24; ++length) {
        const std::string expected = alphabet.substr(0, length);
        // The copy lies at another address, so the bytes themselves have to be compared.
        EXPECT_TRUE(PlainJsonCursor::isSameText(std::string(expected), expected)) << length;
        EXPECT_FALSE(PlainJsonCursor::isSameText(expected + "z", expected)) << length;
        if (length > 0) {
            // For length 3 this compares "bc" with "abc": one byte short, where the check above
            // was one byte long.
            EXPECT_FALSE(PlainJsonCursor::isSameText(expected.substr(1), expected)) << length;
        }
        for (size_t place = 0; place < length; ++place) {
            std::string changed = expected;
            // The alphabet has no '#', so the byte differs at whichever place it is put.
            changed[place] = '#';
            EXPECT_FALSE(PlainJsonCursor::isSameText(changed, expected)) << length << " changed at " << place;
        }
    }
}

// Texts near the frequent events, changed at random: whatever the cursor
// reads to its end, JsonText reads too, as the very same value.
TEST(PlainJsonCursor, ChangedTextsTheCursorReadsAreTheSameJsonForJsonText)
{
    const std::vector<std::string> seeds{
        R"({"type":"content_block_delta","index":0,"delta":{"type":"text_delta","text":"say \"hi\"\n\u00e9\ud83d\ude00"}})",
        R"({"id":"gen-01","created":1718000000,"choices":[{"index":0,"delta":{"content":" caf)" "\xC3\xA9" R"( \/"},"finish_reason":null}]})",
        R"({"type":"response.output_text.delta","output_index":1,"delta":"a\tb","logprobs":[],"x":[true,false,-0.5]})",
    };
    // Mixes JSON's own punctuation, escape letters and digits with control bytes and pieces of
    // UTF-8 sequences, so changes can break the structure, an escape or the encoding.
    const std::string alphabet = "{}[]\":,\\u0123456789abcdefnrtl.-+eE \t\n\x01\x7F\xC3\xA9\xED\xA0\xF0\x9F\xFF";
    // The seed is fixed and the numbers are reduced with % instead of a distribution, so the same
    // texts come up with every standard library.
    std::mt19937 random(20240617);
    int readByBoth = 0;
    int refused = 0;
    for (int round = 0; round < 30000; ++round) {
        std::string text = seeds[size_t(round) % seeds.size()];
        const int changes = 1 + int(random() % 3);
        for (int change = 0; change < changes; ++change) {
            // The position may equal the size, which lets an insertion append. Erasing and
            // overwriting do nothing there, so a round can make fewer changes than it drew.
            const size_t position = random() % (text.size() + 1);
            const char byte = alphabet[random() % alphabet.size()];
            switch (random() % 3) {
            case 0: text.insert(position, 1, byte); break;
            case 1: if (position < text.size()) text.erase(position, 1); break;
            default: if (position < text.size()) text[position] = byte; break;
            }
        }
        const std::optional<Json> cursorReading = readThroughCursor(text);
        // A refusal is only counted, not compared, because the cursor may also leave valid JSON to
        // the full reader.
        if (!cursorReading) {
            ++refused;
            continue;
        }
        ++readByBoth;
        const std::optional<Json> jsonTextReading = readByJsonText(text);
        ASSERT_TRUE(jsonTextReading.has_value()) << "the cursor read what is no JSON: " << text;
        ASSERT_EQ(*cursorReading, *jsonTextReading) << text;
    }
    // Without these floors the test could pass while nearly all texts fell on one side and little
    // was compared.
    EXPECT_GT(readByBoth, 1000);
    EXPECT_GT(refused, 1000);
}
