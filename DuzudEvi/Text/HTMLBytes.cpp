/*
 * Scans raw bytes for lowercase ASCII patterns, comparing case-insensitively for A-Z. The searches
 * look for candidate positions and leave the full comparison to matchesAt(), and they report a
 * miss as -1.
 */
#include "Text/HTMLBytes.h"

#include <algorithm>

namespace duzudevi::HTMLBytes {

bool isWhitespace(char byte)
{
    return byte == '\t' || byte == '\n' || byte == '\f' || byte == '\r' || byte == ' ';
}

bool isAsciiLetter(char byte)
{
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
}

char foldedToLower(char byte)
{
    return byte >= 'A' && byte <= 'Z' ? char(byte - 'A' + 'a') : byte;
}

// Folds the page's byte but not the pattern's, so a pattern holding an uppercase letter would not
// match even itself. The end must not lie beyond the bytes.
bool matchesAt(QByteArrayView bytes, qsizetype position, qsizetype end, QByteArrayView pattern)
{
    if (position < 0 || position + pattern.size() > end)
        return false;
    for (qsizetype offset = 0; offset < pattern.size(); ++offset) {
        if (foldedToLower(bytes[position + offset]) != pattern[offset])
            return false;
    }
    return true;
}

qsizetype find(QByteArrayView bytes, qsizetype from, qsizetype end, QByteArrayView pattern)
{
    // Markup patterns begin with a byte that has no other case ("<", "-"), so
    // a plain byte search finds the candidates.
    Q_ASSERT(!pattern.isEmpty() && !isAsciiLetter(pattern[0]));
    const char first = pattern[0];
    for (qsizetype position = findByte(bytes, from, end, first); position >= 0;
         position = findByte(bytes, position + 1, end, first)) {
        if (matchesAt(bytes, position, end, pattern))
            return position;
    }
    return -1;
}

qsizetype findLast(QByteArrayView bytes, QByteArrayView pattern)
{
    // A pattern longer than the bytes makes the first position negative, and the loop does not
    // run.
    for (qsizetype position = bytes.size() - pattern.size(); position >= 0; --position) {
        if (matchesAt(bytes, position, bytes.size(), pattern))
            return position;
    }
    return -1;
}

qsizetype findByte(QByteArrayView bytes, qsizetype from, qsizetype end, char byte)
{
    const qsizetype limit = std::min(end, bytes.size());
    // Lets callers search on from just past a hit, even at the very end; from must not be
    // negative.
    if (from >= limit)
        return -1;
    const qsizetype found = bytes.sliced(from, limit - from).indexOf(byte);
    return found < 0 ? -1 : from + found;
}

} // namespace duzudevi::HTMLBytes
