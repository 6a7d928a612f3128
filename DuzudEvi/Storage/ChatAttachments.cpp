/*
 * Saves, copies and reads a chat's attachments in one folder, addressed by plain file names that
 * pathOf checks and turns into paths. An image is encoded in memory and written atomically, then a
 * reduced copy follows under a name derived from the first; loadImage derives that same name
 * again, so thumbnailName has to stay the single source of it. Documents are copied directly under
 * a name built to fit the file system's limit. Failures come back as false or as an absent value.
 */
#include "Storage/ChatAttachments.h"

#include "Configuration/Vidiv.h"
#include "Storage/ChatStateFiles.h"
#include "Storage/PathComponent.h"
#include "Storage/StateFile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace duzudevi {

namespace {

// Counted in UTF-8 bytes, not characters.
constexpr qsizetype maxFileNameBytes = 255;

const QString saveAttachmentAction = QStringLiteral("save_attachment");
const QString saveDocumentAction = QStringLiteral("save_document_attachment");
const QString createFolderAction = QStringLiteral("create_attachments_directory");

// Gives 36 characters in upper case. A fresh one in each stored name saves a search for a free
// name.
QString newUUID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// Encodes into memory first, so an image that cannot be encoded leaves no partial file behind.
std::optional<QByteArray> jpegBytes(const QImage& image)
{
    if (image.isNull())
        return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPEG", ChatAttachments::jpegQuality))
        return std::nullopt;
    return bytes;
}

// The longest leading part of the text whose UTF-8 form has at most maxBytes,
// never splitting a character.
QString truncatedToUtf8Bytes(const QString& text, qsizetype maxBytes)
{
    qsizetype bytes = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        // QString holds UTF-16, where a character beyond U+FFFF takes two units. Both are measured
        // and kept together, as cutting between them would leave half a character.
        const bool pair = text.at(end).isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate();
        const qsizetype units = pair ? 2 : 1;
        const qsizetype characterBytes = text.mid(end, units).toUtf8().size();
        // With a limit of 4, characters of 1, 2 and 3 bytes are cut after the second, at 3 bytes.
        // Nothing after the first misfit is considered, and a limit of zero or less gives an empty
        // text.
        if (bytes + characterBytes > maxBytes)
            break;
        bytes += characterBytes;
        end += units;
    }
    return text.left(end);
}

} // namespace

ChatAttachments::ChatAttachments(QString folder)
    : m_folder(std::move(folder))
{
}

std::optional<QString> ChatAttachments::pathOf(const QString& name) const
{
    // Without the folder test, an empty folder would turn a name into a path directly under the
    // file system's root.
    if (m_folder.isEmpty() || !PathComponent::isSafe(name))
        return std::nullopt;
    return m_folder + QLatin1Char('/') + name;
}

std::optional<QString> ChatAttachments::saveImage(const QImage& image, const QString& prefix) const
{
    const QString name = prefix + QLatin1Char('_') + newUUID() + QStringLiteral(".jpg");
    if (!writeJPEG(image, name))
        return std::nullopt;
    // The name was built with ".jpg" at its end, so thumbnailName has a value here. The thumbnail
    // is written even for an image that needs no reduction, and a failure is ignored because
    // loadImage falls back to the full image.
    writeJPEG(downscaledImage(image, thumbnailMaxDimension), *thumbnailName(name));
    return name;
}

bool ChatAttachments::writeJPEG(const QImage& image, const QString& name) const
{
    const std::optional<QByteArray> bytes = jpegBytes(image);
    if (!bytes) {
        Vidiv::logger()->log(VidivLogLevel::warning, QStringLiteral("Failed to convert image attachment to JPEG"),
                             {{"action", saveAttachmentAction}, {"filename", name}});
        return false;
    }
    return writeData(*bytes, name);
}

bool ChatAttachments::writeData(const QByteArray& bytes, const QString& name) const
{
    // Checked before the folder is ensured, so a refused name creates nothing on disk.
    const std::optional<QString> path = pathOf(name);
    if (!path) {
        Vidiv::logger()->log(VidivLogLevel::warning, QStringLiteral("Failed to write attachment"),
                             {{"action", saveAttachmentAction},
                              {"error", QStringLiteral("The name is not a plain file name inside the attachments folder")},
                              {"path", name}});
        return false;
    }
    if (!ChatStateFiles::ensureFolder(m_folder, createFolderAction))
        return false;
    // A returned text is the error; an absent one means the file was written.
    if (const std::optional<QString> error = StateFile::writeAtomically(*path, bytes)) {
        Vidiv::logger()->log(VidivLogLevel::warning, QStringLiteral("Failed to write attachment"),
                             {{"action", saveAttachmentAction}, {"error", *error}, {"path", *path}});
        return false;
    }
    return true;
}

std::optional<QString> ChatAttachments::saveDocument(const QString& sourcePath) const
{
    const QFileInfo source(sourcePath);
    // The limit is inclusive: a document of exactly maxDocumentBytes is still copied.
    if (!source.exists() || source.size() > maxDocumentBytes) {
        Vidiv::logger()->log(VidivLogLevel::warning, QStringLiteral("Document attachment too large or unreadable; skipping"),
                             {{"action", saveDocumentAction}, {"path", sourcePath}, {"max_bytes", maxDocumentBytes}});
        return std::nullopt;
    }
    // The test for an empty folder also protects the path taken below, since pathOf gives nothing
    // in that case.
    if (m_folder.isEmpty() || !ChatStateFiles::ensureFolder(m_folder, createFolderAction))
        return std::nullopt;
    const QString name = documentName(newUUID(), source.fileName());
    const QString destination = *pathOf(name);
    QFile file(sourcePath);
    // QFile::copy does not overwrite an existing file; the new UUID in the name keeps it clear of
    // earlier copies.
    if (!file.copy(destination)) {
        Vidiv::logger()->log(VidivLogLevel::warning, QStringLiteral("Failed to copy document attachment"),
                             {{"action", saveDocumentAction}, {"error", file.errorString()}, {"path", destination}});
        return std::nullopt;
    }
    return name;
}

std::optional<QImage> ChatAttachments::loadImage(const QString& name, bool highResolution) const
{
    if (!highResolution) {
        // A thumbnail that is missing or does not decode falls through to the full image instead
        // of failing the call.
        if (const std::optional<QString> thumbnail = thumbnailName(name)) {
            if (std::optional<QImage> image = decodedImage(*thumbnail))
                return image;
        }
    }
    return decodedImage(name);
}

std::optional<QImage> ChatAttachments::decodedImage(const QString& name) const
{
    const std::optional<QString> path = pathOf(name);
    if (!path)
        return std::nullopt;
    // QImage reports a file that is missing or in no known format only by being null.
    QImage image(*path);
    if (image.isNull())
        return std::nullopt;
    return image;
}

std::optional<QByteArray> ChatAttachments::data(const QString& name) const
{
    const std::optional<QString> path = pathOf(name);
    if (!path)
        return std::nullopt;
    // Anything but a completed read, whatever the reason, gives no data.
    StateFile::ReadResult file = StateFile::read(*path);
    if (file.status != StateFile::ReadStatus::read)
        return std::nullopt;
    return std::move(file.bytes);
}

QImage ChatAttachments::downscaledImage(const QImage& image, int maxDimension)
{
    if (image.isNull())
        return image;
    // The smaller factor fits both sides: 1600 by 1200 with a limit of 400 gives 0.25 and 0.33, so
    // the result is 400 by 300.
    const double factor = std::min(double(maxDimension) / image.width(), double(maxDimension) / image.height());
    if (factor >= 1)
        return image;
    // A very flat image keeps at least one pixel: 4000 by 3 with a limit of 400 has the factor
    // 0.1, and its height of 0.3 would round to 0.
    const QSize size(std::max(1, qRound(image.width() * factor)), std::max(1, qRound(image.height() * factor)));
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

std::optional<QString> ChatAttachments::thumbnailName(const QString& name)
{
    static const QString jpegExtension = QStringLiteral(".jpg");
    // The comparison is case-sensitive, so "a.JPG" has no thumbnail name.
    if (!name.endsWith(jpegExtension))
        return std::nullopt;
    return name.chopped(jpegExtension.size()) + QStringLiteral("_thumb.jpg");
}

QString ChatAttachments::documentName(const QString& uuid, const QString& sourceFileName)
{
    const qsizetype dot = sourceFileName.lastIndexOf(QLatin1Char('.'));
    // The last dot separates an extension only with text on both sides: "a.tar.gz" splits into
    // "a.tar" and "gz", while ".profile" and "notes." are all base.
    const bool hasExtension = dot > 0 && dot < sourceFileName.size() - 1;
    QString base = hasExtension ? sourceFileName.left(dot) : sourceFileName;
    QString extension = hasExtension ? sourceFileName.mid(dot + 1).toLower() : QString();
    base.replace(QLatin1Char(' '), QLatin1Char('_')).replace(QLatin1Char('/'), QLatin1Char('_'));

    const QString prefix = QStringLiteral("doc_") + uuid + QLatin1Char('_');
    // The prefix is 4 + 36 + 1 = 41 bytes with a UUID from newUUID, and the dot makes it 42. That
    // leaves 213 bytes, of which "pdf" takes 3 and the base gets at most 210.
    const qsizetype fixedBytes = prefix.toUtf8().size() + 1;
    // The extension keeps its place unless it alone would not fit.
    extension = truncatedToUtf8Bytes(extension, maxFileNameBytes - fixedBytes);
    // Cut after the extension, so a long name loses the end of its base first.
    base = truncatedToUtf8Bytes(base, maxFileNameBytes - fixedBytes - extension.toUtf8().size());
    return prefix + base + QLatin1Char('.') + extension;
}

} // namespace duzudevi
