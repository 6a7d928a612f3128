#pragma once

#include <QString>
#include <QStringList>

namespace vosk {

// Lays a licence text out into paragraphs: the wrapped lines of a paragraph
// are joined with single spaces, while list items, rule lines and lines after
// a short line keep lines of their own. Blank lines end paragraphs; the result
// holds no empty paragraph.
QStringList licenseParagraphs(const QString& text);

} // namespace vosk
