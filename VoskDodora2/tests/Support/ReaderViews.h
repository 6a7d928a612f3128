#pragma once

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QString>

#include <map>
#include <string>

// What the kill tests compare: the app's view of an operation's files, item
// by item, before the operation, after it, and after a kill.
namespace vosk::tests {

// Item name to what a reader finds in it.
using ReaderView = std::map<QString, QByteArray>;

// An image as a reader sees it: its size and pixels. The bytes of one PNG
// differ between processes (the resolution they record does).
inline QByteArray pixelsOfPng(const QByteArray& png)
{
    const QImage image = QImage::fromData(png, "PNG").convertToFormat(QImage::Format_ARGB32);
    if (image.isNull())
        return "(not an image)";
    const QByteArray pixels(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
    return QByteArray::number(image.width()) + 'x' + QByteArray::number(image.height()) + ' '
        + QCryptographicHash::hash(pixels, QCryptographicHash::Sha1).toHex();
}

// The name of a file set aside as unreadable with its time in place of the
// stamp, "(stamp)": a kill's run and a whole one set it aside at other times.
inline QString withoutSetAsideStamp(QString name)
{
    static const QRegularExpression stamp(QStringLiteral(R"(\.unreadable-[0-9]{8}-[0-9]{6}(-[0-9]+)?)"));
    return name.replace(stamp, QStringLiteral(".unreadable-(stamp)"));
}

// Every item under the folder (a folder as "<path>/", empty), with the bytes
// of each file, a PNG's as its pixels.
inline void addItemsOfFolder(const QString& folder, ReaderView& view)
{
    QDirIterator walk(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = walk.next();
        const QString name = QDir(folder).relativeFilePath(path);
        if (walk.fileInfo().isDir() && !walk.fileInfo().isSymLink()) {
            view[name + u'/'];
            continue;
        }
        QFile file(path);
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
        view[name] = name.endsWith(QStringLiteral(".png")) ? pixelsOfPng(bytes) : bytes;
    }
}

inline std::string listingOf(const ReaderView& view)
{
    std::string text;
    for (const auto& [name, bytes] : view)
        text += name.toStdString() + " (" + std::to_string(bytes.size()) + " bytes, "
            + QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().left(12).toStdString() + ")\n";
    return text;
}

} // namespace vosk::tests
