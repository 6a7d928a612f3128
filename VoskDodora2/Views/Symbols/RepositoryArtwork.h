#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace vosk::RepositoryArtwork {

// The app's picture of a repository in one colour, filling the square box:
// a rounded case holding a line of history with one branch leaving it.
void draw(QPainter& painter, const QRectF& box, const QColor& color);

} // namespace vosk::RepositoryArtwork
