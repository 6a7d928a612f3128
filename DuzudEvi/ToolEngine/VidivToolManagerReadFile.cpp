/*
 * Answers read_file calls with a page of text, a prepared picture, or a message saying why there
 * is neither. readFile resolves the path, reads the bytes under a size limit, and then goes by the
 * extension: image, known binary, or text whose bytes must decode. The text branch turns offset
 * and limit into one page and tells the caller where to read on. Messages name the path as the
 * caller wrote it, while the reading and the choice by extension use the resolved one.
 */
#include "ToolEngine/VidivToolManager.h"

#include "Foundation/Paths.h"
#include "Json/UntypedJson.h"
#include "ModelImages/ModelImage.h"
#include "Projects/ContextTextFormatting.h"
#include "Projects/ProjectContextManager.h"
#include "Text/TextFileEncoding.h"
#include "ToolEngine/FileToolFailureLog.h"
#include "ToolEngine/NumberedTextPage.h"
#include "ToolEngine/RegularFileRead.h"

#include <QSet>

namespace duzudevi {

namespace {

// This is 20971520 bytes, and it holds for images as well as text, because the bytes are read
// before the extension is looked at.
constexpr qint64 readFileByteLimit = 20 * 1024 * 1024;
constexpr qint64 readFileDefaultLineLimit = 2000;

const QString readFileToolName = QStringLiteral("read_file");

const QSet<QString>& readFileImageExtensions()
{
    static const QSet<QString> extensions{
        QStringLiteral("png"),  QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("gif"),
        QStringLiteral("webp"), QStringLiteral("heic"), QStringLiteral("heif"), QStringLiteral("bmp"),
        QStringLiteral("tif"),  QStringLiteral("tiff"),
    };
    return extensions;
}

ToolExecutionResult readFileResult(bool success, QString message)
{
    return ToolExecutionResult::text(readFileToolName, success, std::move(message));
}

QString readFileLineWord(qint64 count)
{
    return count == 1 ? QStringLiteral("line") : QStringLiteral("lines");
}

// "1 line", "2 lines".
QString readFileLineCount(qint64 count)
{
    return QString::number(count) + u' ' + readFileLineWord(count);
}

// Returns a copy of the member, so the result does not depend on parameters staying alive. A
// missing key gives nothing, which integerArgument treats the same as null.
std::optional<Json> readFileArgument(const Json& parameters, std::string_view key)
{
    const Json* value = UntypedJson::member(parameters, key);
    return value ? std::optional<Json>(*value) : std::nullopt;
}

// offset: absent, unreadable or below 1 starts at the first line.
qint64 readFileFirstLine(const Json& parameters)
{
    const std::optional<qint64> offset = VidivToolManager::integerArgument(readFileArgument(parameters, "offset"));
    return offset && *offset >= 1 ? *offset : 1;
}

// limit: absent or unreadable gives the default page; 0 or less gives one line.
qint64 readFileLineLimit(const Json& parameters)
{
    const std::optional<qint64> limit = VidivToolManager::integerArgument(readFileArgument(parameters, "limit"));
    if (!limit)
        return readFileDefaultLineLimit;
    return std::max<qint64>(*limit, 1);
}

ToolExecutionResult readFileImage(const QString& path, const QByteArray& bytes)
{
    // The extension alone led here, so the bytes may still be no image. They are then refused, not
    // tried again as text.
    const std::optional<ModelImage::Prepared> image = ModelImage::prepare(bytes);
    if (!image)
        return readFileResult(false, path + QStringLiteral(" could not be decoded as an image (%1).")
                                                .arg(formatByteCount(bytes.size())));
    QString message = QStringLiteral("Image %1: %2x%3 pixels, %4")
                          .arg(path, QString::number(image->originalWidth), QString::number(image->originalHeight),
                               formatByteCount(bytes.size()));
    // Compares the prepared size with the original: 4000x3000 prepared at 2000x1500 adds the note,
    // and an unchanged size adds nothing. The byte count in the message is that of the file, not
    // of the prepared data.
    if (image->width != image->originalWidth || image->height != image->originalHeight)
        message += QStringLiteral(", shown scaled down to %1x%2")
                       .arg(QString::number(image->width), QString::number(image->height));
    return ToolExecutionResult::withImage(readFileToolName, true, message + u'.', std::nullopt, std::nullopt,
                                          image->data);
}

// Names the encoding unless it is plain UTF-8 without a mark.
QString readFileHeader(const QString& path, const NumberedTextPage& page, qint64 lineCount,
                       const TextFileEncoding& encoding)
{
    const bool plainUtf8 = encoding == TextFileEncoding::utf8();
    if (page.firstLine == 1 && page.lastLine == lineCount)
        return QStringLiteral("Content of %1 (%2%3):\n")
            .arg(path, readFileLineCount(lineCount), plainUtf8 ? QString() : ", " + encoding.displayName());
    return QStringLiteral("Content of %1, lines %2-%3 of %4%5:\n")
        .arg(path, QString::number(page.firstLine), QString::number(page.lastLine), QString::number(lineCount),
             plainUtf8 ? QString() : " (" + encoding.displayName() + ')');
}

ToolExecutionResult readFileText(const QString& path, const TextFileEncoding::Decoded& decoded,
                                 const Json& parameters)
{
    // An empty file is a success, and it is answered before offset is read, so offset 5 is no
    // error here.
    if (decoded.text.isEmpty())
        return readFileResult(true, path + QStringLiteral(" is empty."));
    const qint64 lineCount = NumberedTextPage::lineCount(decoded.text);
    const qint64 firstLine = readFileFirstLine(parameters);
    // The cap keeps a huge limit away from build: 1000000000 on a file of 30 lines becomes 30. The
    // offset is not subtracted, so offset 25 still passes 30 and leaves it to build to end at the
    // last line.
    const qint64 lineLimit = std::min(readFileLineLimit(parameters), lineCount);
    // On a file of 30 lines, offset 30 still shows the last line and offset 31 fails. Without this
    // test build would be asked for a page that starts behind the text.
    if (firstLine > lineCount)
        return readFileResult(false, QStringLiteral("offset %1 is past the end of %2, which has %3.")
                                         .arg(QString::number(firstLine), path, readFileLineCount(lineCount)));

    const NumberedTextPage page = NumberedTextPage::build(decoded.text, firstLine, lineLimit);
    QString message = readFileHeader(path, page, lineCount, decoded.encoding);
    message += page.body;
    if (page.lastLine < lineCount)
        message += QStringLiteral("\n... %1 more %2. Call read_file with offset %3 to read on.")
                       .arg(QString::number(lineCount - page.lastLine),
                            readFileLineWord(lineCount - page.lastLine),
                            QString::number(page.lastLine + 1));
    if (page.cutLineCount > 0)
        message += QStringLiteral("\nLines longer than %1 characters are cut short above; anchor edits on the part shown.")
                       .arg(NumberedTextPage::maxLineCharacters);
    return readFileResult(true, message);
}

// Turns the status of an unsuccessful read into a failed result. Only the failed status goes on to
// the log below, where errorDetail is logged and errorDescription goes to the caller.
ToolExecutionResult readFileFailure(const QString& path, const RegularFileRead& read, const AgentScope& scope)
{
    switch (read.status) {
    case RegularFileRead::Status::missing:
        return readFileResult(false, QStringLiteral("File not found: %1. Check the file tree for available paths.").arg(path));
    case RegularFileRead::Status::folder:
        return readFileResult(false, path + QStringLiteral(" is a directory. read_file reads files; the file tree "
                                                           "lists what is in it."));
    case RegularFileRead::Status::notRegularFile:
        return readFileResult(false, path + QStringLiteral(" is not a regular file but a device, pipe or socket, "
                                                           "which read_file does not read."));
    case RegularFileRead::Status::tooLarge:
        return readFileResult(false, QStringLiteral("%1 is %2, too large for read_file. Use search_files to find the "
                                                    "lines you need.")
                                         .arg(path, formatByteCount(read.size)));
    case RegularFileRead::Status::outsideReach:
        return readFileResult(false, VidivToolManager::reachRefusal(path, scope));
    // The read status is listed but does not get here, since readFile calls this function only for
    // the other ones.
    case RegularFileRead::Status::read:
    case RegularFileRead::Status::failed:
        break;
    }
    logFileToolFailure(readFileToolName, read.errorDetail, path);
    return readFileResult(false, QStringLiteral("Failed to read %1: %2").arg(path, read.errorDescription));
}

} // namespace

ToolExecutionResult VidivToolManager::readFile(const Json& parameters, const AgentScope& scope)
{
    const std::optional<QString> pathArgument = UntypedJson::stringMember(parameters, "file_path");
    if (!pathArgument)
        return readFileResult(false, QStringLiteral("Missing required parameter: file_path"));
    const QString& path = *pathArgument;
    const std::optional<QString> resolved = resolvePath(path, scope);
    if (!resolved)
        return readFileResult(false, reachRefusal(path, scope));

    // resolvePath judged the path before anything was opened. This callback lets the read ask
    // again about the path it passes in, and the outsideReach status is answered with the same
    // reachRefusal text as a failed resolvePath.
    const auto isWithinReach = [&scope](const QString& openedPath) { return scope.contains(openedPath); };
    const RegularFileRead read = RegularFileRead::read(*resolved, readFileByteLimit, isWithinReach);
    if (read.status != RegularFileRead::Status::read)
        return readFileFailure(path, read, scope);

    // Lower case makes "PHOTO.PNG" match the "png" entry; the sets are compared by exact text.
    const QString extension = Paths::extension(*resolved).toLower();
    if (readFileImageExtensions().contains(extension))
        return readFileImage(path, read.bytes);
    // A known binary extension skips decoding, so such a file is refused even if its bytes would
    // pass as text. For other names decode decides, and no result from it means binary too.
    const std::optional<TextFileEncoding::Decoded> decoded =
        ProjectContextManager::defaultBinaryExtensions().contains(extension) ? std::nullopt
                                                                             : TextFileEncoding::decode(read.bytes);
    if (!decoded)
        return readFileResult(false, QStringLiteral("%1 is a binary file (%2); read_file reads text and images.")
                                         .arg(path, formatByteCount(read.bytes.size())));
    return readFileText(path, *decoded, parameters);
}

} // namespace duzudevi
