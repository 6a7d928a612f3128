#pragma once

#include <QByteArrayView>

namespace duzudevi {

// Byte-level matching for the HTML converter. Markup is matched on the page's
// UTF-8 bytes with only the letters A-Z folded to lowercase, so multi-byte
// characters never match a tag by accident and no text needs decoding to be
// searched. Every pattern given here is lowercase ASCII.
namespace HTMLBytes {

// Tab, line feed, form feed, carriage return and space; the vertical tab is
// not whitespace in markup.
bool isWhitespace(char byte);
bool isAsciiLetter(char byte);
char foldedToLower(char byte);

// Whether the pattern stands at `position`, entirely before `end`.
bool matchesAt(QByteArrayView bytes, qsizetype position, qsizetype end, QByteArrayView pattern);
// The first position in [from, end) where the pattern starts and ends before
// `end`, or -1. The pattern's first byte is not a letter.
qsizetype find(QByteArrayView bytes, qsizetype from, qsizetype end, QByteArrayView pattern);
// The last position where the pattern stands in the whole of `bytes`, or -1.
qsizetype findLast(QByteArrayView bytes, QByteArrayView pattern);
// The first position of the byte in [from, end), or -1.
qsizetype findByte(QByteArrayView bytes, qsizetype from, qsizetype end, char byte);

} // namespace HTMLBytes
} // namespace duzudevi
