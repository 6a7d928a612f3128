#pragma once

#include <QFont>
#include <QString>

class QLabel;
class QWidget;

namespace vosk {

class FileEntrySymbol;
class MiddleElidedLabel;

// The one-line texts and marks that files-browser entries are built from.
// Every text is shown as written: file and branch names are outside text.
namespace FileEntryLines {

enum class Tone { primary, secondary };

QFont weighted(QFont font, QFont::Weight weight);

// A line that keeps its start and end and gives up its middle when short of room.
MiddleElidedLabel* middleElided(const QString& text, const QFont& font, Tone tone, QWidget* parent);
// A line that keeps its own width.
QLabel* plain(const QString& text, const QFont& font, Tone tone, QWidget* parent);
// Keeps assistive technology from reading the widget's parts on their own,
// so that the whole is read as one element under its accessible name.
void hideParts(QWidget* whole);
// The chevron at an entry's end that says it opens; assistive technology skips it.
FileEntrySymbol* chevron(QWidget* parent);

} // namespace FileEntryLines

} // namespace vosk
