/*
 * Splits head lines into fields and reads from them the status, length and codings that tell where
 * a body ends. The readers are strict: text that parsers could take in different ways gives
 * nothing instead of a best guess. The small character tests at the end are shared by all of them.
 */
#include "Core/WebProxy/HttpHead.h"

#include <algorithm>

namespace vosk {

QList<QByteArray> HttpHead::values(QByteArrayView name) const
{
    QList<QByteArray> found;
    for (const HttpHeadField& field : fields) {
        if (name.compare(field.name, Qt::CaseInsensitive) == 0)
            found.append(field.value);
    }
    return found;
}

bool HttpHead::has(QByteArrayView name) const
{
    return !values(name).isEmpty();
}

std::optional<int> HttpHead::status() const
{
    // "HTTP/1.1 204 No Content" splits into four parts and gives 204; a line without a reason
    // phrase also passes, while "HTTP/1.1 20" is refused for its two digits.
    const QList<QByteArray> parts = startLine.split(' ');
    // Only these two versions' readers say where a body ends.
    const bool isKnownVersion = parts.value(0) == "HTTP/1.1" || parts.value(0) == "HTTP/1.0";
    if (parts.size() < 2 || !isKnownVersion || parts[1].size() != 3 || !isDecimalNumber(parts[1]))
        return std::nullopt;
    return parts[1].toInt();
}

// The outer optional is empty when the fields are malformed or disagree, the inner one when there
// is no such field. Callers must test the outer first.
std::optional<std::optional<qint64>> HttpHead::contentLength() const
{
    std::optional<qint64> length;
    for (const QByteArray& value : values("content-length")) {
        for (const QByteArray& item : value.split(',')) {
            const QByteArrayView written = withoutBlanksAround(item);
            bool isNumber = false;
            const qint64 parsed = written.toLongLong(&isNumber);
            // toLongLong also takes a sign, which the digit test refuses, and it fails on a number
            // too large for qint64. Repeats must agree: "5, 5" gives 5, "5, 6" gives nothing.
            if (!isNumber || !isDecimalNumber(written) || (length && *length != parsed))
                return std::nullopt;
            length = parsed;
        }
    }
    return length;
}

// Codings keep the order they were written in, across repeated fields too: "gzip, Chunked" gives
// gzip, then chunked. An empty list means none was named; nothing at all means one was unreadable.
std::optional<QList<QByteArray>> HttpHead::transferCodings() const
{
    QList<QByteArray> codings;
    for (const QByteArray& value : values("transfer-encoding")) {
        for (const QByteArray& item : value.split(',')) {
            const QByteArrayView coding = withoutBlanksAround(item);
            if (coding.isEmpty())
                continue;
            // A coding with parameters, such as "chunked;x=1", fails here because ";" is no token
            // character.
            if (!isToken(coding))
                return std::nullopt;
            codings.append(coding.toByteArray().toLower());
        }
    }
    return codings;
}

bool isDecimalNumber(QByteArrayView text)
{
    // Plain ASCII digits only, with no sign or blanks; empty text is no number.
    return !text.isEmpty()
        && std::all_of(text.begin(), text.end(), [](char character) { return character >= '0' && character <= '9'; });
}

bool isTokenCharacter(char character)
{
    static constexpr QByteArrayView punctuation("!#$%&'*+-.^_`|~");
    const bool isLetterOrDigit = (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z')
        || (character >= '0' && character <= '9');
    return isLetterOrDigit || punctuation.contains(character);
}

bool isToken(QByteArrayView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), isTokenCharacter);
}

bool isBlank(char character)
{
    return character == ' ' || character == '\t';
}

QByteArrayView withoutBlanksAround(QByteArrayView text)
{
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

std::optional<HttpHeadField> fieldOfLine(QByteArrayView line)
{
    const qsizetype colon = line.indexOf(':');
    // Refuses a missing colon (-1) and an empty name (0). Only the first colon divides, so "Host:
    // a:80" keeps "a:80" as its value.
    if (colon <= 0)
        return std::nullopt;
    // A name with blanks before its colon, or a folded line, reads
    // differently in different parsers.
    const QByteArrayView name = line.first(colon);
    if (!isToken(name))
        return std::nullopt;
    return HttpHeadField{name.toByteArray(), withoutBlanksAround(line.sliced(colon + 1)).toByteArray()};
}

} // namespace vosk
