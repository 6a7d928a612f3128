/*
 * Replaces character references in text with the characters they stand for. decode() walks from
 * one "&" to the next, and referenceAt() looks for the closing ";" within a short window and
 * passes the text between to decodeBody(), which reads a number or looks up a name. Failure at any
 * step gives nothing, and the reference then stays in the text as written. One grapheme boundary
 * finder is shared by the whole walk, and the helpers set its position before they read from it.
 */
#include "Text/HTMLCharacterReferences.h"

#include <QHash>
#include <QTextBoundaryFinder>

#include <initializer_list>
#include <limits>
#include <utility>

namespace duzudevi::HTMLCharacterReferences {

namespace {

// The "&" and the 11 characters after it are where the ";" may stand.
constexpr int referenceWindowCharacters = 12;
constexpr char32_t largestCodePoint = 0x10FFFF;

// Built at the first call and shared from then on. The names ensp, emsp and thinsp give an
// ordinary space, while nbsp keeps U+00A0, which callers may have to treat as a space themselves.
const QHash<QString, QString>& namedReferences()
{
    static const QHash<QString, QString> table = [] {
        const std::initializer_list<std::pair<const char*, char32_t>> codePoints = {
            {"amp", 0x26},       {"lt", 0x3C},        {"gt", 0x3E},       {"quot", 0x22},     {"apos", 0x27},
            {"nbsp", 0xA0},      {"ndash", 0x2013},   {"mdash", 0x2014},  {"hellip", 0x2026}, {"lsquo", 0x2018},
            {"rsquo", 0x2019},   {"ldquo", 0x201C},   {"rdquo", 0x201D},  {"laquo", 0xAB},    {"raquo", 0xBB},
            {"copy", 0xA9},      {"reg", 0xAE},       {"trade", 0x2122},  {"times", 0xD7},    {"divide", 0xF7},
            {"middot", 0xB7},    {"bull", 0x2022},    {"rarr", 0x2192},   {"larr", 0x2190},   {"uarr", 0x2191},
            {"darr", 0x2193},    {"harr", 0x2194},    {"rArr", 0x21D2},   {"lArr", 0x21D0},   {"le", 0x2264},
            {"ge", 0x2265},      {"ne", 0x2260},      {"plusmn", 0xB1},   {"deg", 0xB0},      {"euro", 0x20AC},
            {"pound", 0xA3},     {"yen", 0xA5},       {"cent", 0xA2},     {"sect", 0xA7},     {"para", 0xB6},
            {"check", 0x2713},   {"zwj", 0x200D},     {"zwnj", 0x200C},   {"ensp", 0x20},     {"emsp", 0x20},
            {"thinsp", 0x20},
        };
        QHash<QString, QString> result;
        for (const auto& [name, codePoint] : codePoints)
            result.insert(QString::fromLatin1(name), QString::fromUcs4(&codePoint, 1));
        // A soft hyphen only marks where a word may break: it shows nothing.
        result.insert(QStringLiteral("shy"), QString());
        return result;
    }();
    return table;
}

int htmlReferenceDigitValue(QChar character, int base)
{
    const char16_t unit = character.unicode();
    if (unit >= '0' && unit <= '9')
        return unit - '0';
    if (base == 16 && unit >= 'a' && unit <= 'f')
        return unit - 'a' + 10;
    if (base == 16 && unit >= 'A' && unit <= 'F')
        return unit - 'A' + 10;
    // Not a digit of this base. Letters count in base 16 alone, so "1f" fails as a decimal number.
    return -1;
}

// The digits as an unsigned 32-bit number, or nothing when they are empty,
// hold anything but digits of the base, or do not fit.
std::optional<quint32> htmlReferenceNumber(QStringView digits, int base)
{
    if (digits.isEmpty())
        return std::nullopt;
    quint64 value = 0;
    for (const QChar character : digits) {
        const int digit = htmlReferenceDigitValue(character, base);
        if (digit < 0)
            return std::nullopt;
        value = value * quint64(base) + quint64(digit);
        // Testing after each digit keeps the 64-bit value from overflowing: it is below 2^32
        // before the next multiplication by at most 16. "4294967296" is refused at its last digit.
        if (value > std::numeric_limits<quint32>::max())
            return std::nullopt;
    }
    return quint32(value);
}

// Takes the body without its "#": "x41" is 4 * 16 + 1 = 65 and gives "A", and so does "65". A bare
// "x" leaves no digits and gives nothing, as do surrogates and numbers above the largest code
// point.
std::optional<QString> decodeNumericBody(QStringView numberText)
{
    const bool hexadecimal = numberText.startsWith(u'x') || numberText.startsWith(u'X');
    const std::optional<quint32> number =
        hexadecimal ? htmlReferenceNumber(numberText.mid(1), 16) : htmlReferenceNumber(numberText, 10);
    if (!number || *number > largestCodePoint || QChar::isSurrogate(*number))
        return std::nullopt;
    const char32_t codePoint = *number;
    return QString::fromUcs4(&codePoint, 1);
}

// Where the ";" closing a reference that begins at `ampersand` stands, looking
// through the window of user-perceived characters; -1 when it is not there.
qsizetype referenceEnd(QTextBoundaryFinder& characters, const QString& text, qsizetype ampersand)
{
    characters.setPosition(ampersand);
    qsizetype start = ampersand;
    // The first step covers the "&" itself, which leaves 11 characters to look through. In "&amp;"
    // the ";" is found at the fifth step, four units after the "&".
    for (int seen = 0; seen < referenceWindowCharacters && start < text.size(); ++seen) {
        const qsizetype end = characters.toNextBoundary();
        if (end < 0)
            return -1;
        // A ";" with a combining mark attached is longer than one unit and does not close the
        // reference.
        if (end - start == 1 && text.at(start) == u';')
            return start;
        start = end;
    }
    return -1;
}

bool isLoneCharacter(QTextBoundaryFinder& characters, qsizetype position)
{
    characters.setPosition(position);
    return characters.toNextBoundary() == position + 1;
}

struct Reference {
    QString text;
    // Just after the ";".
    qsizetype end = 0;
};

std::optional<Reference> referenceAt(QTextBoundaryFinder& characters, const QString& text, qsizetype ampersand)
{
    // An "&" carrying a combining mark is another character, not a reference.
    if (!isLoneCharacter(characters, ampersand))
        return std::nullopt;
    const qsizetype semicolon = referenceEnd(characters, text, ampersand);
    if (semicolon < 0)
        return std::nullopt;
    // The slice leaves out both delimiters: with "&" at 0 and ";" at 4 it takes the 3 units from 1
    // on.
    std::optional<QString> decoded = decodeBody(QStringView(text).sliced(ampersand + 1, semicolon - ampersand - 1));
    if (!decoded)
        return std::nullopt;
    return Reference{std::move(*decoded), semicolon + 1};
}

} // namespace

// An empty string and nothing are different answers: "shy" is known and decodes to no text,
// whereas an unknown name or an empty body is no reference at all.
std::optional<QString> decodeBody(QStringView body)
{
    if (body.startsWith(u'#'))
        return decodeNumericBody(body.mid(1));
    const auto named = namedReferences().constFind(body.toString());
    if (named == namedReferences().constEnd())
        return std::nullopt;
    return *named;
}

QString decode(const QString& text)
{
    if (!text.contains(u'&'))
        return text;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    QString result;
    result.reserve(text.size());
    // Everything before this offset is already in the result. For "a&lt;b" the reference runs from
    // 1 to 5, so "a" and "<" are added, this becomes 5, and the "b" follows after the loop.
    qsizetype copiedUpTo = 0;
    qsizetype ampersand = text.indexOf(u'&');
    while (ampersand >= 0) {
        // After a failed reference the search resumes right behind its "&", so in "&x &amp;" the
        // second one is still decoded; the failed one is copied later with the text around it.
        qsizetype searchFrom = ampersand + 1;
        if (const std::optional<Reference> reference = referenceAt(characters, text, ampersand)) {
            result += QStringView(text).sliced(copiedUpTo, ampersand - copiedUpTo);
            result += reference->text;
            copiedUpTo = reference->end;
            searchFrom = reference->end;
        }
        ampersand = text.indexOf(u'&', searchFrom);
    }
    result += QStringView(text).sliced(copiedUpTo);
    return result;
}

} // namespace duzudevi::HTMLCharacterReferences
