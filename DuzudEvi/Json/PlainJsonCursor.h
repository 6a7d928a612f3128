#pragma once

#include "Json/FirstMarkedByte.h"

#include <QtGlobal>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace duzudevi {

// Reads the members of a small JSON text where it lies, in one pass that
// checks the text on the way: for the frequent events of a stream, whose few
// members are wanted without building a tree.
//
// It knows only plain JSON: strings of UTF-8 whose escapes each make whole
// characters, numbers of at most 18 digits without an exponent, and nesting
// at most 32 deep. Anything else, valid or not, makes it give up, and the
// caller then reads the text with the full parser, whose verdict stands: a
// text the cursor reads to its end is JSON by every reader's rules.
class PlainJsonCursor {
public:
    enum class Kind { string, number, literal, object, array };

    struct Value {
        Kind kind = Kind::literal;
        // A string's bytes between its quotes, escapes as written; the text of any other value.
        std::string_view text;
        bool hasEscapes = false;

        // The literals are true, false and null.
        bool isNull() const { return kind == Kind::literal && text.front() == 'n'; }
        bool isString() const { return kind == Kind::string; }
        // Whether the value is this string, written without escapes.
        [[gnu::always_inline]] bool isPlainString(std::string_view expected) const
        {
            return isString() && !hasEscapes && isSameText(text, expected);
        }
        // A string's characters: its bytes where it has no escapes, else
        // decoded into scratch, whose earlier content is dropped.
        std::string_view decoded(std::string& scratch) const;
        // A number written as an integer (no fraction), by the JsonNumber
        // rules: with at most 18 digits, as the cursor reads numbers, every
        // one fits, so the digits are summed here without a range check.
        std::optional<qint64> integer() const
        {
            if (kind != Kind::number)
                return std::nullopt;
            const bool isNegative = text.front() == '-';
            qint64 magnitude = 0;
            for (const char digit : text.substr(isNegative ? 1 : 0)) {
                if (digit == '.')
                    return std::nullopt;
                magnitude = magnitude * 10 + (digit - '0');
            }
            return isNegative ? -magnitude : magnitude;
        }
    };

    // Room for the decoded strings of one text, reused from one text to the next.
    using DecodingSpace = std::array<std::string, 4>;

    explicit PlainJsonCursor(std::string_view text)
        : m_begin(text.data())
        , m_position(text.data())
        , m_end(text.data() + text.size())
    {
    }

    // The calls that read the frequent events are defined here, so that the
    // readers' own code holds them: a call for every member and value would
    // cost more than reading the bytes.

    // Steps into the object that comes next.
    bool enterObject() { return enter('{'); }
    // The key of the object's next member, with the cursor on its value;
    // none at the object's end or once the cursor gave up. A key with escapes
    // makes it give up.
    [[gnu::always_inline]] std::optional<std::string_view> nextKey()
    {
        if (m_hasGivenUp || leaves('}'))
            return std::nullopt;
        // Read from pointers, not through a Value: a value stored and then
        // copied whole stalls the processor while the copy waits for the stores.
        if (peek() != '"') {
            giveUp();
            return std::nullopt;
        }
        bool hasEscapes = false;
        const char* const start = m_position + 1;
        const char* const closingQuote = endOfString(start, hasEscapes);
        if (!closingQuote || hasEscapes) {
            giveUp();
            return std::nullopt;
        }
        m_position = closingQuote + 1;
        if (peek() != ':') {
            giveUp();
            return std::nullopt;
        }
        ++m_position;
        return std::string_view(start, size_t(closingQuote - start));
    }
    // Steps into the array that comes next.
    bool enterArray() { return enter('['); }
    // Whether another element follows, with the cursor on it.
    bool nextElement() { return !m_hasGivenUp && !leaves(']'); }

    // The value at the cursor, an object or array checked and passed whole.
    std::optional<Value> value()
    {
        std::optional<Value> result(std::in_place);
        if (!read(*result))
            result.reset();
        return result;
    }
    // The string at the cursor, passed; none for any other value.
    [[gnu::always_inline]] std::optional<Value> plainString()
    {
        std::optional<Value> result(std::in_place);
        if (m_hasGivenUp || peek() != '"' || !readStringAtQuote(*result))
            result.reset();
        return result;
    }
    bool skipValue()
    {
        Value passed;
        return read(passed);
    }
    // Whether the value at the cursor is this string, which has no bytes
    // that need escaping, written without escapes; passed when it is, else
    // left for the caller to read. A known value is compared in place
    // instead of scanned for its closing quote.
    [[gnu::always_inline]] bool passesPlainString(std::string_view expected)
    {
        if (m_hasGivenUp || peek() != '"')
            return false;
        const size_t size = expected.size();
        if (size_t(m_end - m_position) < size + 2 || m_position[size + 1] != '"'
            || !isSameText(std::string_view(m_position + 1, size), expected))
            return false;
        m_position += size + 2;
        return true;
    }
    // Reads the value at the cursor into slot, and gives up when slot holds
    // one already: of a member met twice the full reader takes the last.
    bool readOnce(std::optional<Value>& slot)
    {
        if (slot)
            return giveUp();
        // Read into the slot where it lies: see nextKey.
        if (read(slot.emplace()))
            return true;
        slot.reset();
        return false;
    }

    // Whether the whole text was read, nothing after the value but blanks.
    bool isAtEnd()
    {
        skipBlanks();
        return !m_hasGivenUp && m_depth == 0 && m_position == m_end;
    }
    bool hasGivenUp() const { return m_hasGivenUp; }

    // Whether a key is the one expected: most keys differ in length, which
    // costs less to see than a comparison of their bytes, and the bytes of
    // the others are compared a word at a time.
    [[gnu::always_inline]] static bool isKey(std::string_view key, std::string_view expected)
    {
        return isSameText(key, expected);
    }

    // Whether two texts are the same, compared eight or four bytes at a time.
    // The last word overlaps the one before where the length is no multiple of it.
    [[gnu::always_inline]] static bool isSameText(std::string_view text, std::string_view expected)
    {
        const size_t size = text.size();
        if (size != expected.size())
            return false;
        if (size < 4)
            return hasSameBytes(text.data(), expected.data(), size);
        const char* left = text.data();
        const char* right = expected.data();
        if (size < 8)
            return word<uint32_t>(left) == word<uint32_t>(right) && word<uint32_t>(left + size - 4) == word<uint32_t>(right + size - 4);
        for (size_t offset = 0; offset + 8 < size; offset += 8) {
            if (word<uint64_t>(left + offset) != word<uint64_t>(right + offset))
                return false;
        }
        return word<uint64_t>(left + size - 8) == word<uint64_t>(right + size - 8);
    }

private:
    static constexpr int deepestNesting = 32;

    static bool hasSameBytes(const char* left, const char* right, size_t size)
    {
        for (size_t index = 0; index < size; ++index) {
            if (left[index] != right[index])
                return false;
        }
        return true;
    }

    template<class Word>
    static Word word(const char* bytes)
    {
        Word value;
        std::memcpy(&value, bytes, sizeof value);
        return value;
    }

    static bool isBlank(char byte) { return byte == ' ' || byte == '\n' || byte == '\r' || byte == '\t'; }

    // Sixteen bytes as one value, compared all at once with the processor's
    // vector instructions (SSE2 on x86-64, NEON on ARM).
    using SixteenBytes = signed char __attribute__((vector_size(16)));

    // The place, among the next sixteen bytes of the text, of the first that
    // ends a run of plain text: a quote, a backslash, a control character or
    // a byte of a multi-byte character (negative as a signed byte, so below a
    // space too); 16 when none does. Near the end, the end counts as one.
    [[gnu::always_inline]] int firstByteNeedingACloserLook(const char* bytes) const
    {
        const qsizetype available = m_end - bytes;
        SixteenBytes chunk;
        if (available >= qsizetype(sizeof chunk)) {
            std::memcpy(&chunk, bytes, sizeof chunk);
            return firstMarkedByte(needsACloserLook(chunk));
        }
        // Near the end the last sixteen bytes of the text are tested, those
        // before the cursor passed over: a copy of the few bytes left would
        // cost a call.
        const int passed = int(qsizetype(sizeof chunk) - available);
        if (bytes - passed >= m_begin) {
            std::memcpy(&chunk, bytes - passed, sizeof chunk);
            return firstMarkedByteFrom(needsACloserLook(chunk), passed) - passed;
        }
        // A zero byte, a control character, stands in past the end.
        chunk = SixteenBytes{};
        std::memcpy(&chunk, bytes, size_t(available));
        return firstMarkedByte(needsACloserLook(chunk));
    }
    static SixteenBytes needsACloserLook(SixteenBytes chunk) { return (chunk == '"') | (chunk == '\\') | (chunk < ' '); }

    [[gnu::always_inline]] void skipBlanks()
    {
        while (m_position < m_end && static_cast<unsigned char>(*m_position) <= ' ' && isBlank(*m_position))
            ++m_position;
    }
    bool giveUp()
    {
        m_hasGivenUp = true;
        return false;
    }
    // The byte at the cursor after blanks, or 0 at the end. Compact JSON has
    // no blanks between tokens: one comparison tells a byte above a space,
    // as nearly every byte the cursor stops at is.
    [[gnu::always_inline]] char peek()
    {
        if (m_position < m_end && static_cast<unsigned char>(*m_position) > ' ')
            return *m_position;
        skipBlanks();
        return m_position < m_end ? *m_position : '\0';
    }
    [[gnu::always_inline]] bool enter(char opening)
    {
        if (m_hasGivenUp || peek() != opening || m_depth == deepestNesting)
            return giveUp();
        ++m_position;
        ++m_depth;
        m_isAtFirstItem = true;
        return true;
    }
    // Whether the container entered last ends here, which it then leaves.
    [[gnu::always_inline]] bool leaves(char closing)
    {
        const char next = peek();
        const bool isFirst = std::exchange(m_isAtFirstItem, false);
        if (next == closing) {
            ++m_position;
            --m_depth;
            return true;
        }
        if (isFirst)
            return false;
        if (next != ',') {
            // Neither a comma nor the end: nothing more can be read.
            giveUp();
            return true;
        }
        ++m_position;
        return false;
    }

    // The value at the cursor into `out`; false when there is none to read.
    bool read(Value& out)
    {
        if (m_hasGivenUp)
            return false;
        switch (peek()) {
        case '"': return readStringAtQuote(out);
        case '{': return readContainer(Kind::object, out);
        case '[': return readContainer(Kind::array, out);
        case 't':
        case 'f':
        case 'n': return readLiteral(out);
        default: return readNumber(out);
        }
    }
    // The string whose opening quote is at the cursor.
    [[gnu::always_inline]] bool readStringAtQuote(Value& out)
    {
        const char* start = m_position + 1;
        bool hasEscapes = false;
        const char* closingQuote = endOfString(start, hasEscapes);
        if (!closingQuote)
            return giveUp();
        m_position = closingQuote + 1;
        out.kind = Kind::string;
        out.text = std::string_view(start, size_t(closingQuote - start));
        out.hasEscapes = hasEscapes;
        return true;
    }
    // The closing quote of the string whose opening quote was just passed; null when it is not plain.
    [[gnu::always_inline]] const char* endOfString(const char* position, bool& hasEscapes) const
    {
        while (position < m_end) {
            const int place = firstByteNeedingACloserLook(position);
            position += place;
            if (place == 16)
                continue;
            if (position == m_end)
                return nullptr;
            if (*position == '"')
                return position;
            position = afterOtherByte(position, hasEscapes);
            if (!position)
                return nullptr;
        }
        return nullptr;
    }

    bool readNumber(Value& out);
    // The number from start to end, the cursor moved past it.
    bool passNumber(const char* start, const char* end, Value& out);
    bool readLiteral(Value& out);
    bool readContainer(Kind kind, Value& out);
    // Past a byte inside a string that is not its closing quote: an escape,
    // a character of several bytes, one plain byte; null when it is not plain.
    const char* afterOtherByte(const char* position, bool& hasEscapes) const;
    const char* afterEscape(const char* position) const;
    const char* afterCharacter(const char* position) const;

    const char* m_begin;
    const char* m_position;
    const char* m_end;
    int m_depth = 0;
    // The cursor just entered a container: its first member or element needs no comma.
    bool m_isAtFirstItem = false;
    bool m_hasGivenUp = false;
};

} // namespace duzudevi
