/*
 * Parses JSON5 text into a Json value with a recursive-descent reader. value() looks at the next
 * character and hands over to the object, array, string, word or number reader, and these move the
 * shared position m_at forward. Spaces and comments are skipped between tokens. Any error throws
 * Malformed from whatever depth it occurs at, and parse() turns that into an empty result, so no
 * partly read value gets out.
 */
#include "Core/LocalRuns/Json5Text.h"

#include "Json/JsonText.h"

#include <QRegularExpression>
#include <QString>

#include <cmath>
#include <limits>

namespace vosk::Json5Text {
namespace {

using duzudevi::Json;

// A failed read of any part fails the whole text.
struct Malformed {};

class Reader {
public:
    explicit Reader(QStringView text)
        : m_text(text)
    {
    }

    Json document()
    {
        // The local variable hides the method of the same name, hence the explicit this.
        Json value = this->value(0);
        skipSpaceAndComments();
        // Anything left after the one value, as in "1 2", fails the text.
        if (m_at != m_text.size())
            throw Malformed{};
        return value;
    }

private:
    // Gives a null character past the end instead of failing, so callers can look ahead freely;
    // take() is the one that fails there.
    QChar peek(qsizetype ahead = 0) const
    {
        return m_at + ahead < m_text.size() ? m_text[m_at + ahead] : QChar();
    }

    QChar take()
    {
        if (m_at >= m_text.size())
            throw Malformed{};
        return m_text[m_at++];
    }

    void expect(QChar c)
    {
        if (take() != c)
            throw Malformed{};
    }

    bool startsWith(QStringView word) const { return m_text.mid(m_at).startsWith(word); }

    void skipSpaceAndComments()
    {
        while (m_at < m_text.size()) {
            const QChar c = peek();
            if (c.isSpace() || c == QChar(0xFEFF)) {
                ++m_at;
            } else if (startsWith(u"//")) {
                // Stops at the line end without taking it; the next round skips it as space.
                while (m_at < m_text.size() && peek() != u'\n' && peek() != u'\r' && peek() != QChar(0x2028)
                       && peek() != QChar(0x2029))
                    ++m_at;
            } else if (startsWith(u"/*")) {
                const qsizetype end = m_text.indexOf(u"*/", m_at + 2);
                if (end < 0)
                    throw Malformed{};
                m_at = end + 2;
            } else {
                return;
            }
        }
    }

    Json value(int depth)
    {
        // The outermost value has depth 0 and each object or array adds one. The limit keeps
        // deeply nested text from exhausting the stack.
        if (depth > duzudevi::JsonText::defaultMaxDepth)
            throw Malformed{};
        skipSpaceAndComments();
        const QChar c = peek();
        if (c == u'{')
            return object(depth);
        if (c == u'[')
            return array(depth);
        if (c == u'"' || c == u'\'')
            return string().toStdString();
        // Only the prefix is tested. In "trueish" the word is taken and the rest then fails in the
        // caller, which expects a separator, a closing bracket or the end.
        if (takeWord(u"true"))
            return true;
        if (takeWord(u"false"))
            return false;
        if (takeWord(u"null"))
            return nullptr;
        // Whatever matched nothing above ends here, including the end of the text, where number()
        // finds no digits and fails.
        return number();
    }

    Json object(int depth)
    {
        expect(u'{');
        Json result = Json::object();
        for (;;) {
            skipSpaceAndComments();
            if (peek() == u'}')
                break;
            const QString key = peek() == u'"' || peek() == u'\'' ? string() : identifier();
            skipSpaceAndComments();
            expect(u':');
            // A repeated key overwrites the earlier value, so the last one wins.
            result[key.toStdString()] = value(depth + 1);
            skipSpaceAndComments();
            // After a comma the loop looks for the closing brace first, which allows one trailing
            // comma: "{a:1,}" has one member. "{,}" fails, because a comma can't begin a key.
            if (peek() != u',')
                break;
            ++m_at;
        }
        expect(u'}');
        return result;
    }

    Json array(int depth)
    {
        expect(u'[');
        Json result = Json::array();
        for (;;) {
            skipSpaceAndComments();
            if (peek() == u']')
                break;
            result.push_back(value(depth + 1));
            skipSpaceAndComments();
            // As in objects, "[1,]" gives one element, while "[,1]" fails because no value starts
            // with a comma.
            if (peek() != u',')
                break;
            ++m_at;
        }
        expect(u']');
        return result;
    }

    static bool isIdentifierStart(QChar c) { return c.isLetter() || c == u'$' || c == u'_'; }
    static bool isIdentifierPart(QChar c) { return isIdentifierStart(c) || c.isDigit() || c.isMark(); }

    QString identifier()
    {
        // Also fails at the end of the text, where peek() gives a null character. Escapes in
        // unquoted keys aren't accepted.
        if (!isIdentifierStart(peek()))
            throw Malformed{};
        const qsizetype start = m_at;
        while (m_at < m_text.size() && isIdentifierPart(peek()))
            ++m_at;
        return m_text.mid(start, m_at - start).toString();
    }

    // Reads exactly count digits in either case: "4a" gives 4 * 16 + 10 = 74. A shorter run fails.
    uint hexDigits(int count)
    {
        uint value = 0;
        for (int i = 0; i < count; ++i) {
            const int digit = QStringView(u"0123456789abcdef").indexOf(take().toLower());
            if (digit < 0)
                throw Malformed{};
            value = value * 16 + uint(digit);
        }
        return value;
    }

    QString string()
    {
        // The opening quote decides the closing one, so the other kind may stand inside unescaped.
        const QChar quote = take();
        QString result;
        for (;;) {
            const QChar c = take();
            if (c == quote)
                return result;
            // A raw line break fails the text; one after a backslash is handled in escape().
            if (c == u'\n' || c == u'\r')
                throw Malformed{};
            if (c != u'\\') {
                result.append(c);
                continue;
            }
            escape(result);
        }
    }

    void escape(QString& result)
    {
        const QChar c = take();
        switch (c.unicode()) {
        case 'b': result.append(u'\b'); return;
        case 'f': result.append(u'\f'); return;
        case 'n': result.append(u'\n'); return;
        case 'r': result.append(u'\r'); return;
        case 't': result.append(u'\t'); return;
        case 'v': result.append(u'\v'); return;
        case '0':
            // "\0" is a null character only when no digit follows, so "\01" isn't read as an octal
            // escape.
            if (peek().isDigit())
                throw Malformed{};
            result.append(QChar(0));
            return;
        case 'x': result.append(QChar(char16_t(hexDigits(2)))); return;
        // Adds one UTF-16 unit. A character beyond 16 bits is written as two such escapes, whose
        // units join up in the string.
        case 'u': result.append(QChar(char16_t(hexDigits(4)))); return;
        case '\r':
            // A backslash before a line end continues the string and adds nothing; a CR and LF
            // pair counts as one line end.
            if (peek() == u'\n')
                ++m_at;
            return;
        case '\n':
        case 0x2028:
        case 0x2029:
            return;
        default:
            if (c.isDigit())
                throw Malformed{};
            // Other characters stand for themselves, such as an escaped quote or backslash.
            result.append(c);
        }
    }

    bool takeWord(QStringView word)
    {
        if (!startsWith(word))
            return false;
        m_at += word.size();
        return true;
    }

    Json number()
    {
        const bool negative = peek() == u'-';
        if (peek() == u'+' || peek() == u'-')
            ++m_at;
        if (takeWord(u"Infinity"))
            return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
        if (takeWord(u"NaN"))
            return std::numeric_limits<double>::quiet_NaN();
        if (peek() == u'0' && (peek(1) == u'x' || peek(1) == u'X'))
            return hexNumber(negative);
        // Anchored at m_at. Every part is optional, which admits ".5" and "5." but also an empty
        // match, so the checks below are needed.
        static const QRegularExpression decimal(QStringLiteral("\\G(?:0|[1-9][0-9]*)?(\\.[0-9]*)?([eE][+-]?[0-9]+)?"));
        const QRegularExpressionMatch match = decimal.match(m_text, m_at);
        const QString digits = match.captured(0);
        // The look at the next character refuses leading zeros: in "012" only "0" matches and a
        // digit follows.
        if (digits.isEmpty() || digits.startsWith(QStringLiteral(".e")) || digits.startsWith(QStringLiteral(".E"))
            || digits == u"." || peek(digits.size()).isDigit())
            throw Malformed{};
        m_at += digits.size();
        // Without a fraction or exponent the number stays an integer: "5" goes to integer(), while
        // "5." and "5e0" become doubles.
        if (match.capturedLength(1) == 0 && match.capturedLength(2) == 0)
            return integer(digits, 10, negative);
        return negative ? -digits.toDouble() : digits.toDouble();
    }

    Json hexNumber(bool negative)
    {
        m_at += 2;
        const qsizetype start = m_at;
        while (QStringView(u"0123456789abcdefABCDEF").contains(peek()) && !peek().isNull())
            ++m_at;
        // "0x" without a digit after it fails.
        if (m_at == start)
            throw Malformed{};
        return integer(m_text.mid(start, m_at - start), 16, negative);
    }

    // Digits as JSON readers take them: a whole number within 64 bits stays
    // exact (signed, or unsigned past the signed range), a larger one is the
    // nearest double, never zero or a wrapped value.
    static Json integer(QStringView digits, int base, bool negative)
    {
        bool fits = false;
        const quint64 magnitude = digits.toULongLong(&fits, base);
        // 0xFF becomes a signed 255, and 0xFFFFFFFFFFFFFFFF, past the signed maximum, stays exact
        // as unsigned.
        if (fits && !negative)
            return magnitude <= quint64(std::numeric_limits<qint64>::max()) ? Json(qint64(magnitude)) : Json(magnitude);
        // The negative range reaches one further than the positive: 9223372036854775808 is allowed
        // here and gives the lowest signed value. Subtracting in unsigned arithmetic avoids a
        // signed overflow.
        constexpr quint64 signedLimit = quint64(std::numeric_limits<qint64>::max()) + 1;
        if (fits && magnitude <= signedLimit)
            return qint64(0 - magnitude);
        const double value = approximated(digits, base);
        return negative ? -value : value;
    }

    static double approximated(QStringView digits, int base)
    {
        if (base == 10)
            return digits.toDouble();
        double value = 0;
        for (const QChar digit : digits)
            value = value * base + QStringView(u"0123456789abcdef").indexOf(digit.toLower());
        return value;
    }

    QStringView m_text;
    qsizetype m_at = 0;
};

} // namespace

std::optional<duzudevi::Json> parse(QByteArrayView text)
{
    // Reader only views the text, so the decoded string needs a name that outlives it.
    const QString decoded = QString::fromUtf8(text);
    try {
        return Reader(decoded).document();
    } catch (const Malformed&) {
        return std::nullopt;
    }
}

} // namespace vosk::Json5Text
