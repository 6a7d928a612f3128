#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>

class QPainter;

// How the browser panel draws a still picture of a page in place of the
// live one: scaled to fit the area with its aspect ratio kept and centred,
// turned a quarter turn with a turned page; the area's background where
// there is no picture.
namespace vosk::PagePicturePainter {

QRectF fittedRect(const QSizeF& picture, const QRectF& area);
void paint(QPainter& painter, const QImage& picture, const QRectF& area, const QColor& background, bool isTurned);

} // namespace vosk::PagePicturePainter
