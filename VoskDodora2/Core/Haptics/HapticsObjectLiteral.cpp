/*
 * Converts a JavaScript object literal to JSON text and lets the JSON parser judge the result. The
 * converter walks the text once, and each step consumes a string, a comment, a trailing comma, a
 * bare word or a single character. It remembers the last non-blank character it wrote, which is
 * how it tells a key from a value. For example, "{ coin: { gain: 0.5, }, }" becomes "{ "coin": {
 * "gain": 0.5 } }".
 */
#include "Core/Haptics/HapticsObjectLiteral.h"

#include "Json/JsonDecodeError.h"
#include "Json/JsonText.h"

namespace vosk::GameHapticLibrary {
namespace {

bool startsIdentifier(QChar character)
{
    return (character >= u'A' && character <= u'Z') || (character >= u'a' && character <= u'z') || character == u'_'
        || character == u'$';
}

bool continuesIdentifier(QChar character)
{
    return startsIdentifier(character) || (character >= u'0' && character <= u'9') || character == u'-';
}

// Turns JavaScript object-literal text into JSON text in one pass, so that a
// quote or backslash inside a string never changes how the rest is read.
class LiteralToJson {
public:
    // Keeps a reference, so the text must outlive the converter. The position is never reset, so
    // one converter serves one convert call.
    explicit LiteralToJson(const QString& text)
        : m_text(text)
    {
    }

    std::optional<QByteArray> convert()
    {
        while (m_position < m_text.size()) {
            if (!step())
                return std::nullopt;
        }
        return m_output.toUtf8();
    }

private:
    bool step()
    {
        const QChar character = m_text[m_position];
        // Strings come first and are consumed whole, so a "//", comma or brace inside one never
        // reaches the checks below.
        if (character == u'\'' || character == u'"')
            return readString(character);
        if (character == u'/' && peek(1) == u'/') {
            skipLineComment();
            return true;
        }
        if (character == u',' && closesNext()) {
            ++m_position;
            return true;
        }
        if (startsIdentifier(character)) {
            readWord();
            return true;
        }
        appendCharacter(character);
        ++m_position;
        return true;
    }

    QChar peek(qsizetype offset) const
    {
        const qsizetype index = m_position + offset;
        return index < m_text.size() ? m_text[index] : QChar();
    }

    qsizetype nextSignificant(qsizetype from) const
    {
        while (from < m_text.size() && m_text[from].isSpace())
            ++from;
        return from;
    }

    // True for the comma in "1, }" or "1,]", which JSON doesn't allow and step therefore drops.
    bool closesNext() const
    {
        const qsizetype next = nextSignificant(m_position + 1);
        return next < m_text.size() && (m_text[next] == u'}' || m_text[next] == u']');
    }

    void skipLineComment()
    {
        while (m_position < m_text.size() && m_text[m_position] != u'\n')
            ++m_position;
    }

    // A bare word is a key when it follows "{" or "," and a ":" follows it.
    void readWord()
    {
        const qsizetype start = m_position;
        while (m_position < m_text.size() && continuesIdentifier(m_text[m_position]))
            ++m_position;
        const QString word = m_text.mid(start, m_position - start);
        const qsizetype next = nextSignificant(m_position);
        // Words that fail this test are copied as they are, such as true or null. In "1e-3" the
        // word "e-3" follows "1", so the number stays whole.
        const bool isKey = (m_lastSignificant == u'{' || m_lastSignificant == u',') && next < m_text.size()
            && m_text[next] == u':';
        if (isKey)
            emitString(word);
        else
            emitRaw(word);
    }

    bool readString(QChar quote)
    {
        QString value;
        ++m_position;
        while (m_position < m_text.size()) {
            const QChar character = m_text[m_position++];
            if (character == quote) {
                emitString(value);
                return true;
            }
            if (character != u'\\') {
                value += character;
                continue;
            }
            // A backslash as the last character has nothing to escape, so the string can't be
            // complete.
            if (m_position >= m_text.size())
                return false;
            if (!readEscape(value))
                return false;
        }
        return false;
    }

    bool readEscape(QString& value)
    {
        const QChar escaped = m_text[m_position++];
        switch (escaped.unicode()) {
        case u'n': value += u'\n'; return true;
        case u'r': value += u'\r'; return true;
        case u't': value += u'\t'; return true;
        case u'b': value += u'\b'; return true;
        case u'f': value += u'\f'; return true;
        case u'v': value += u'\v'; return true;
        case u'0': value += QChar(0); return true;
        // An escaped line break continues the string on the next line and adds nothing to the
        // value.
        case u'\n': return true;
        case u'u': return readHexEscape(value, 4);
        case u'x': return readHexEscape(value, 2);
        // Any other escaped character stands for itself, which covers quotes and the backslash.
        default: value += escaped; return true;
        }
    }

    bool readHexEscape(QString& value, qsizetype digits)
    {
        if (m_position + digits > m_text.size())
            return false;
        bool ok = false;
        const uint code = m_text.mid(m_position, digits).toUInt(&ok, 16);
        if (!ok)
            return false;
        value += QChar(char16_t(code));
        m_position += digits;
        return true;
    }

    void appendCharacter(QChar character)
    {
        m_output += character;
        if (!character.isSpace())
            m_lastSignificant = character;
    }

    void emitRaw(const QString& word)
    {
        m_output += word;
        // The word is never empty here, since readWord runs only on a character that starts an
        // identifier.
        m_lastSignificant = word.back();
    }

    void emitString(const QString& value)
    {
        // The decoded value is quoted again by the JSON writer, so 'say "hi"' comes out with its
        // inner quotes escaped. The replace handler substitutes invalid UTF-8 instead of throwing.
        const std::string quoted
            = duzudevi::Json(value.toStdString()).dump(-1, ' ', false, duzudevi::Json::error_handler_t::replace);
        m_output += QString::fromStdString(quoted);
        m_lastSignificant = u'"';
    }

    const QString& m_text;
    qsizetype m_position = 0;
    // Starts as "{" so that a word at the very start is judged as if an object had just opened.
    QChar m_lastSignificant = u'{';
    QString m_output;
};

} // namespace

std::optional<duzudevi::Json> objectFromLiteral(const QString& text)
{
    const std::optional<QByteArray> json = LiteralToJson(text).convert();
    if (!json)
        return std::nullopt;
    // A decode error and a value that isn't an object both end as none, the same as a failed
    // conversion.
    try {
        duzudevi::Json value = duzudevi::JsonText::parse(*json);
        if (!value.is_object())
            return std::nullopt;
        return value;
    } catch (const duzudevi::JsonDecodeError&) {
        return std::nullopt;
    }
}

} // namespace vosk::GameHapticLibrary
