#pragma once

// PDF documents written byte by byte for the tests, so that no binary file
// has to be kept in the tree.

#include <QByteArray>
#include <QStringList>

namespace pdffixture {

// One letter-size page per text, the text drawn in Helvetica; an empty text
// gives a page with nothing drawn. Texts are Latin letters, digits and spaces.
QByteArray document(const QStringList& pageTexts);

// The same document encrypted with the standard security handler (revision 2,
// 40-bit RC4), so that it opens only with `userPassword`.
QByteArray encryptedDocument(const QStringList& pageTexts, const QByteArray& userPassword);

} // namespace pdffixture
