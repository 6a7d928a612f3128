#pragma once

#include <QtGlobal>
#include <array>
#include <optional>
#include <string>
#include <string_view>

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

        bool isNull() const { return kind == Kind::literal && text == "null"; }
        bool isString() const { return kind == Kind::string; }
        // Whether the value is this string, written without escapes.
        bool isPlainString(std::string_view expected) const { return isString() && !hasEscapes && text == expected; }
        // A string's characters: its bytes where it has no escapes, else
        // decoded into scratch, whose earlier content is dropped.
        std::string_view decoded(std::string& scratch) const;
        // A number written as an integer (no fraction), by the JsonNumber rules.
        std::optional<qint64> integer() const;
    };

    // Room for the decoded strings of one text, reused from one text to the next.
    using DecodingSpace = std::array<std::string, 4>;

    explicit PlainJsonCursor(std::string_view text);

    // Steps into the object that comes next.
    bool enterObject();
    // The key of the object's next member, with the cursor on its value;
    // none at the object's end or once the cursor gave up. A key with escapes
    // makes it give up.
    std::optional<std::string_view> nextKey();
    // Steps into the array that comes next.
    bool enterArray();
    // Whether another element follows, with the cursor on it.
    bool nextElement();

    // The value at the cursor, an object or array checked and passed whole.
    std::optional<Value> value();
    bool skipValue() { return value().has_value(); }
    // Reads the value at the cursor into slot, and gives up when slot holds
    // one already: of a member met twice the full reader takes the last.
    bool readOnce(std::optional<Value>& slot);

    // Whether the whole text was read, nothing after the value but blanks.
    bool isAtEnd();
    bool hasGivenUp() const { return m_hasGivenUp; }

private:
    void skipBlanks();
    bool giveUp();
    // The byte at the cursor after blanks, or 0 at the end.
    char peek();
    bool enter(char opening);
    // Whether the container entered last ends here, which it then leaves.
    bool leaves(char closing);

    std::optional<Value> string();
    std::optional<Value> number();
    std::optional<Value> literal();
    std::optional<Value> container(Kind kind);

    // Past the closing quote of the string whose opening quote was just passed; null when it is not plain.
    const char* endOfString(const char* position, bool& hasEscapes) const;
    const char* afterEscape(const char* position) const;
    const char* afterCharacter(const char* position) const;

    const char* m_position;
    const char* m_end;
    int m_depth = 0;
    // The cursor just entered a container: its first member or element needs no comma.
    bool m_isAtFirstItem = false;
    bool m_hasGivenUp = false;
};

} // namespace duzudevi
