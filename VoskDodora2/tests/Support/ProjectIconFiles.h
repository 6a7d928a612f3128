#pragma once

#include "Core/RunConfiguration/RunConfigurationStore.h"

#include "GitCommandLine.h"
#include "TemporaryFolder.h"

#include <QBuffer>
#include <QDataStream>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <vector>

namespace vosk::tests {

// An image of one colour.
inline QImage solidImage(QSize size, QColor color)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// The image as the bytes of a PNG file.
inline QByteArray pngOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// An ICO file holding the images in order, each as a 32-bit bitmap with an
// opaque mask (sides up to 256 pixels).
inline QByteArray icoOf(const std::vector<QImage>& images)
{
    std::vector<QByteArray> entries;
    for (const QImage& source : images) {
        const QImage image = source.convertToFormat(QImage::Format_ARGB32);
        QByteArray entry;
        QDataStream out(&entry, QIODevice::WriteOnly);
        out.setByteOrder(QDataStream::LittleEndian);
        const int maskRowBytes = ((image.width() + 31) / 32) * 4;
        out << quint32(40) << qint32(image.width()) << qint32(image.height() * 2) << quint16(1) << quint16(32)
            << quint32(0) << quint32(image.width() * image.height() * 4 + maskRowBytes * image.height()) << qint32(0)
            << qint32(0) << quint32(0) << quint32(0);
        for (int y = image.height() - 1; y >= 0; --y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                out << quint8(qBlue(pixel)) << quint8(qGreen(pixel)) << quint8(qRed(pixel)) << quint8(qAlpha(pixel));
            }
        }
        for (int y = 0; y < image.height(); ++y) {
            for (int b = 0; b < maskRowBytes; ++b)
                out << quint8(0);
        }
        entries.push_back(entry);
    }
    QByteArray file;
    QDataStream out(&file, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint16(0) << quint16(1) << quint16(images.size());
    quint32 offset = 6 + 16 * quint32(images.size());
    for (size_t index = 0; index < images.size(); ++index) {
        const QImage& image = images[index];
        out << quint8(image.width() >= 256 ? 0 : image.width()) << quint8(image.height() >= 256 ? 0 : image.height())
            << quint8(0) << quint8(0) << quint16(1) << quint16(32) << quint32(entries[index].size()) << quint32(offset);
        offset += quint32(entries[index].size());
    }
    for (const QByteArray& entry : entries)
        file.append(entry);
    return file;
}

// Gives the file a modification date of its own, as an edit at that moment would.
inline bool setModified(const QString& path, const QDateTime& when)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.setFileTime(when, QFileDevice::FileModificationTime);
}

// Makes the folder (relative to the temporary folder) a git repository of the
// given type, as the project's root repository or under the key given.
inline QString typedRepository(const testsupport::TemporaryFolder& temp, const QString& relativeFolder, RepoType type,
                               const QString& projectFolder = QString(), const QString& key = QStringLiteral("."))
{
    const QString folder = testsupport::initRepository(temp, relativeFolder);
    RunConfigurationStore::setRepoType(type, key, projectFolder.isEmpty() ? folder : projectFolder);
    return folder;
}

} // namespace vosk::tests
