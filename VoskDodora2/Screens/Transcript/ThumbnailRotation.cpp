/*
 * Picks tilts by wrapping a row position around the list of angles.
 */
#include "Screens/Transcript/ThumbnailRotation.h"

namespace vosk {

double rotationAngleAt(const QList<double>& angles, qsizetype position)
{
    if (angles.isEmpty() || position < 0)
        return 0;
    // With the eight standard tilts, position 9 wraps to index 1 and gives 2.0 degrees.
    return angles[position % angles.size()];
}

QList<double> thumbnailRotationAngleList()
{
    return QList<double>(thumbnailRotationAngles.begin(), thumbnailRotationAngles.end());
}

} // namespace vosk
