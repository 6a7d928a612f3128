#pragma once

#include <QImage>
#include <QString>

namespace vosk {

// A picture file of a project, decoded through the one checked open
// (ProjectFileHandle): never a file outside the root, never a pipe or a
// device, and only by its bytes, whatever its name says. Drawings (SVG) are
// not decoded, since a drawing can reach for other files. Blocking.
namespace ProjectFileImage {

// Whether the file holds a picture that can be decoded.
bool canDecode(const QString& rootURL, const QString& fileURL);

// The picture, scaled down to at most maximumSide pixels on its longer side;
// a null image when it is refused or holds no picture.
QImage read(const QString& rootURL, const QString& fileURL, int maximumSide);

} // namespace ProjectFileImage

} // namespace vosk
