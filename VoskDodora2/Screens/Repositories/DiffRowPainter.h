#pragma once

#include "Screens/Repositories/RepositoryDiffSection.h"

#include <QColor>
#include <QPalette>
#include <QRect>

class QPainter;

// Draws the commit sheet's diff: a file's header (symbol, name and path cut
// in the middle, counts, chevron), a hunk header cut at the end, a note, a
// diff line on its tint (number, marker, text), and the divider of a
// collapsed file. Heights follow the text styles. Only reads the values.
namespace vosk::DiffRowPainter {

int headerHeight();
int rowHeight(const DiffRow& row);
int dividerHeight();

// The tint under a line: green or red at 14 %, none for context.
QColor lineBackground(duzudevi::GitDiffLine::Kind kind, const QPalette& palette);
// The header's ground, the bar's colour.
QColor headerBackground(const QPalette& palette);

void paintHeader(QPainter& painter, const QRect& rect, const QPalette& palette, const RepositoryDiffSection& repository,
                 const DiffSection& section);
void paintRow(QPainter& painter, const QRect& rect, const QPalette& palette, const DiffRow& row);
void paintDivider(QPainter& painter, const QRect& rect, const QPalette& palette);

} // namespace vosk::DiffRowPainter
