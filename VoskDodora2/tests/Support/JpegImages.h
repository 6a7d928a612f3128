/*
 * Decodes JPEG bytes in memory; data that fails to decode gives a null image.
 */
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

namespace vosk::tests {

inline QImage decodedJpeg(QByteArray data)
{
    QBuffer buffer(&data);
    return QImageReader(&buffer, "jpeg").read();
}

} // namespace vosk::tests
