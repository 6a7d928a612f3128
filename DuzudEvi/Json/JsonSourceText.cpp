/*
 * Finds where array elements and object members stand in a JSON text by moving a cursor over it,
 * without building a tree. Both functions step over the opening bracket, then alternate between
 * taking a whole value and testing for the comma that leads to the next. Nested values are stepped
 * over as one piece, so only the outermost level is looked at. The results are views into the
 * caller's text and are valid only as long as its bytes are.
 */
#include "Json/JsonSourceText.h"

#include "Json/Json.h"

namespace duzudevi::JsonSourceText {

namespace {

// Walks valid JSON text value by value, without building anything.
class SourceCursor {
public:
    explicit SourceCursor(QByteArrayView text)
        : m_text(text)
    {
        // nlohmann accepts a text that starts with the UTF-8 byte order mark.
        if (m_text.startsWith("\xEF\xBB\xBF"))
            m_position = 3;
    }

    // Steps over blanks; true when the next byte is the given one.
    bool isAt(char byte)
    {
        // The cursor stays on the byte found, or on the one that did not match; stepOver is meant
        // to follow only a true answer.
        skipBlanks();
        return m_position < m_text.size() && m_text[m_position] == byte;
    }

    void stepOver() { ++m_position; }

    // Steps over the next value; gives its text.
    QByteArrayView value()
    {
        skipBlanks();
        // Taken after the blanks, so the slice starts at the value's first byte; each skip
        // function stops right behind the last one.
        const qsizetype start = m_position;
        if (m_position < m_text.size()) {
            const char first = m_text[m_position];
            if (first == '"')
                skipString();
            else if (first == '[' || first == '{')
                skipContainer();
            else
                skipScalar();
        }
        return m_text.sliced(start, m_position - start);
    }

private:
    static bool isBlank(char byte) { return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r'; }

    void skipBlanks()
    {
        while (m_position < m_text.size() && isBlank(m_text[m_position]))
            ++m_position;
    }

    void skipString()
    {
        ++m_position;
        while (m_position < m_text.size()) {
            const char byte = m_text[m_position++];
            if (byte == '\\')
                ++m_position;
            else if (byte == '"')
                return;
        }
        // A backslash as the last byte moves the position one past the end; this brings it back,
        // so that slices stay inside the text.
        m_position = m_text.size();
    }

    void skipContainer()
    {
        // One counter serves both kinds of bracket, which is enough because accepted text pairs
        // them correctly. Strings are skipped whole, so the bracket in ["]"] is not counted.
        int depth = 0;
        while (m_position < m_text.size()) {
            const char byte = m_text[m_position];
            if (byte == '"') {
                skipString();
                continue;
            }
            ++m_position;
            if (byte == '[' || byte == '{')
                ++depth;
            else if ((byte == ']' || byte == '}') && --depth == 0)
                return;
        }
    }

    void skipScalar()
    {
        while (m_position < m_text.size()) {
            const char byte = m_text[m_position];
            // A number, true, false or null has no closing mark of its own; it ends before the
            // separator, which is left for the caller to test.
            if (byte == ',' || byte == ']' || byte == '}' || isBlank(byte))
                return;
            ++m_position;
        }
    }

    QByteArrayView m_text;
    qsizetype m_position = 0;
};

// A key as the parsers read it: escapes decoded.
bool keyEquals(QByteArrayView keyText, std::string_view key)
{
    // Cuts off the two quotes, so the caller must make sure that keyText has at least two bytes.
    const QByteArrayView inside = keyText.sliced(1, keyText.size() - 2);
    if (!inside.contains('\\'))
        return inside == QByteArrayView(key.data(), qsizetype(key.size()));
    try {
        return Json::parse(keyText.begin(), keyText.end()).get_ref<const std::string&>() == key;
    } catch (const Json::exception&) {
        return false;
    }
}

} // namespace

std::vector<QByteArrayView> arrayElements(QByteArrayView text)
{
    std::vector<QByteArrayView> elements;
    SourceCursor cursor(text);
    if (!cursor.isAt('['))
        return elements;
    cursor.stepOver();
    if (cursor.isAt(']'))
        return elements;
    // Each round either steps over a comma or returns, so the loop ends on any text.
    for (;;) {
        elements.push_back(cursor.value());
        if (!cursor.isAt(','))
            return elements;
        cursor.stepOver();
    }
}

std::optional<QByteArrayView> memberValue(QByteArrayView text, std::string_view key)
{
    std::optional<QByteArrayView> found;
    SourceCursor cursor(text);
    if (!cursor.isAt('{'))
        return found;
    cursor.stepOver();
    while (cursor.isAt('"')) {
        const QByteArrayView keyText = cursor.value();
        if (!cursor.isAt(':'))
            break;
        cursor.stepOver();
        const QByteArrayView value = cursor.value();
        // The value has been stepped over whether or not the key matches, which keeps the cursor
        // on this object's own members. The search goes on after a match, so {"a":1,"a":2} gives
        // 2.
        if (keyText.size() >= 2 && keyEquals(keyText, key))
            found = value;
        if (!cursor.isAt(','))
            break;
        cursor.stepOver();
    }
    return found;
}

} // namespace duzudevi::JsonSourceText
