/*
 * Turns one request head into an answer without sending anything: method, host and path are
 * checked in that order, and the first failure becomes a complete error answer. A folder asked for
 * without its closing slash becomes a redirect. A file is opened here and handed over still open,
 * with the offset and length to send after the head, so the answer owns the descriptor until the
 * sending is done.
 */
#include "Core/LocalRuns/LocalFileAnswer.h"

#include "Core/LocalRuns/LocalFilePath.h"
#include "Core/LocalRuns/LocalFileResponse.h"

#include <QFileInfo>
#include <QStringList>

#include <sys/stat.h>

namespace vosk {
namespace {

LocalFileAnswer plain(QByteArray bytes)
{
    LocalFileAnswer answer;
    answer.head = std::move(bytes);
    return answer;
}

// The value of the first header line of the name, trimmed; none without one.
std::optional<QString> headerLine(const QStringList& lines, const QString& lowerCasePrefix)
{
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines[i].toLower().startsWith(lowerCasePrefix))
            return lines[i];
    }
    return std::nullopt;
}

// A page on another name that only resolves to this computer (DNS
// rebinding) must not read the files, so only this computer's own names
// are served. A request without a Host is a local tool's and is served.
bool isLocalHost(const std::optional<QString>& hostLine, quint16 port)
{
    if (!hostLine)
        return true;
    // Cut at the first colon only, since "[::1]:8080" holds more of them. On port 8080, "Host:
    // LocalHost:8080" and a bare "localhost" pass, "localhost:9090" doesn't.
    const QString host = hostLine->mid(hostLine->indexOf(u':') + 1).trimmed().toLower();
    const QString portSuffix = u':' + QString::number(port);
    for (const QString& name : {QStringLiteral("localhost"), QStringLiteral("127.0.0.1"), QStringLiteral("[::1]")}) {
        if (host == name || host == name + portSuffix)
            return true;
    }
    return false;
}

LocalFileAnswer fileAnswer(const QString& root, const QString& path, const std::optional<QString>& rangeLine, bool isHead)
{
    ProjectFileHandle handle = ProjectFileHandle::open(root, path, ProjectFileHandle::FinalLink::followedInsideRoot);
    struct stat status {};
    if (handle.outcome() != ProjectFileHandle::Outcome::opened || !handle.isRegularFile()
        || ::fstat(handle.descriptor(), &status) != 0)
        return plain(LocalFileResponse::error(404, QStringLiteral("Not found")));
    // The size comes from the open descriptor, so it belongs to the file that will be sent even if
    // the path is replaced meanwhile. A range line that parses to none falls back to the whole
    // file with 200.
    const qint64 size = status.st_size;
    const std::optional<LocalFileResponse::ByteRange> range = rangeLine ? LocalFileResponse::parseRange(*rangeLine, size) : std::nullopt;
    const qint64 start = range ? range->start : 0;
    const qint64 length = range ? range->length() : size;
    std::vector<LocalFileResponse::Header> headers{
        {QStringLiteral("Content-Type"), LocalFileResponse::contentType(path)},
        {QStringLiteral("Content-Length"), QString::number(length)},
        {QStringLiteral("Accept-Ranges"), QStringLiteral("bytes")},
        {QStringLiteral("Cache-Control"), QStringLiteral("no-store")},
    };
    if (range)
        headers.emplace_back(QStringLiteral("Content-Range"),
                             QStringLiteral("bytes %1-%2/%3").arg(range->start).arg(range->end).arg(size));
    LocalFileAnswer answer;
    answer.head = range ? LocalFileResponse::head(206, QStringLiteral("Partial Content"), headers) : LocalFileResponse::head(200, QStringLiteral("OK"), headers);
    // HEAD requests and empty files keep their headers but carry no file, so nothing follows the
    // head.
    if (!isHead && length > 0) {
        answer.file = std::move(handle);
        answer.offset = start;
        answer.length = length;
    }
    return answer;
}

} // namespace

LocalFileAnswer LocalFileAnswer::to(const QByteArray& requestHead, const QString& root, quint16 port)
{
    const QStringList lines = QString::fromUtf8(requestHead).split(QStringLiteral("\r\n"));
    QStringList parts = lines.front().split(u' ', Qt::SkipEmptyParts);
    if (parts.size() > 3)
        parts = {parts[0], parts[1], parts.mid(2).join(u' ')};
    if (parts.size() < 2)
        return plain(LocalFileResponse::error(400, QStringLiteral("Bad request")));
    const QString& method = parts[0];
    if (method != u"GET" && method != u"HEAD")
        return plain(LocalFileResponse::error(405, QStringLiteral("Only GET and HEAD are served.")));
    // Checked before the path is looked up, so a request under another host name gets 403 whether
    // or not the file exists.
    if (!isLocalHost(headerLine(lines, QStringLiteral("host:")), port))
        return plain(LocalFileResponse::error(403, QStringLiteral("Only requests for localhost are served.")));
    // The query is cut off before any percent-decoding, so "/a.js?v=3" finds "/a.js" while an
    // encoded "%3F" stays part of the name.
    const QString path = parts[1].section(u'?', 0, 0);
    const std::optional<LocalFilePath::Found> found = LocalFilePath::resolve(root, path);
    if (!found)
        return plain(LocalFileResponse::error(404, QStringLiteral("Not found: ") + path));
    // Relative links need the closing slash: from "/docs" a page's "a.css" would be sought at
    // "/a.css", from "/docs/" at "/docs/a.css".
    if (const auto* redirect = std::get_if<LocalFilePath::Redirect>(&*found))
        return plain(LocalFileResponse::head(301, QStringLiteral("Moved Permanently"),
                          {{QStringLiteral("Location"), redirect->location}, {QStringLiteral("Content-Length"), QStringLiteral("0")}}));
    return fileAnswer(root, std::get<LocalFilePath::File>(*found).path, headerLine(lines, QStringLiteral("range:")),
                      method == u"HEAD");
}

} // namespace vosk
