#pragma once

class QPainter;
class QPainterPath;

// The glass of the controls over full-screen content: a translucent dark
// fill, tinted black, with a faint light edge, so white symbols read on any
// content beneath.
namespace vosk::GlassPainting {

void paintGlass(QPainter& painter, const QPainterPath& shape);

} // namespace vosk::GlassPainting
