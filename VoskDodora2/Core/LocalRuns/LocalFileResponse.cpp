/*
 * Writes the text of HTTP answers and works out which bytes and which content type a file is
 * answered with. The error answer is a plain-text body behind the same head that other answers
 * use. Range requests go through a strict number reader that turns unreadable input into no value,
 * and types come from a fixed table before Qt's MIME database is asked. Nothing here opens a file,
 * and the only state kept between calls is the two lookup tables, each built on first use.
 */
#include "Core/LocalRuns/LocalFileResponse.h"

#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>

#include <algorithm>

namespace vosk::LocalFileResponse {
namespace {

QString reasonOf(int code)
{
    switch (code) {
    case 400:
        return QStringLiteral("Bad Request");
    case 403:
        return QStringLiteral("Forbidden");
    case 404:
        return QStringLiteral("Not Found");
    case 405:
        return QStringLiteral("Method Not Allowed");
    default:
        return QStringLiteral("Error");
    }
}

// A decimal number with an optional sign and digits only.
std::optional<qint64> decimal(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    const QStringView digits = text.front() == u'+' || text.front() == u'-' ? text.mid(1) : text;
    // isDigit() is also true for the digits of other scripts, so the bound of 128 leaves only 0 to
    // 9. Checking here also refuses the surrounding spaces that toLongLong() would skip.
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit() && c.unicode() < 128; }))
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    // A number too large for 64 bits clears ok and gives none, just like text that is no number.
    return ok ? std::optional(value) : std::nullopt;
}

QStringView trimmedOfSpacesAndTabs(QStringView text)
{
    while (!text.isEmpty() && (text.front() == u' ' || text.front() == u'\t'))
        text = text.mid(1);
    while (!text.isEmpty() && (text.back() == u' ' || text.back() == u'\t'))
        text.chop(1);
    return text;
}

const QHash<QString, QString>& knownTypes()
{
    static const QHash<QString, QString> types{
        {QStringLiteral("html"), QStringLiteral("text/html; charset=utf-8")},
        {QStringLiteral("htm"), QStringLiteral("text/html; charset=utf-8")},
        {QStringLiteral("js"), QStringLiteral("text/javascript; charset=utf-8")},
        {QStringLiteral("mjs"), QStringLiteral("text/javascript; charset=utf-8")},
        {QStringLiteral("css"), QStringLiteral("text/css; charset=utf-8")},
        {QStringLiteral("json"), QStringLiteral("application/json; charset=utf-8")},
        {QStringLiteral("svg"), QStringLiteral("image/svg+xml")},
        {QStringLiteral("wasm"), QStringLiteral("application/wasm")},
        {QStringLiteral("glb"), QStringLiteral("model/gltf-binary")},
        {QStringLiteral("gltf"), QStringLiteral("model/gltf+json")},
    };
    return types;
}

} // namespace

QByteArray head(int code, const QString& reason, std::vector<Header> headers)
{
    std::sort(headers.begin(), headers.end(), [](const Header& a, const Header& b) { return a.first < b.first; });
    QStringList lines{QStringLiteral("HTTP/1.1 %1 %2").arg(code).arg(reason), QStringLiteral("Connection: close")};
    for (const auto& [name, value] : headers)
        lines.append(name + QStringLiteral(": ") + value);
    // The join puts no break after the last line, so the first of these two breaks ends that line
    // and the second makes the empty one.
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\r\n")).toUtf8();
}

QByteArray error(int code, const QString& text)
{
    // Encoded first because Content-Length counts bytes, not characters: "é" is one character but
    // two bytes.
    const QByteArray body = text.toUtf8();
    return head(code, reasonOf(code),
               {{QStringLiteral("Content-Type"), QStringLiteral("text/plain; charset=utf-8")},
                {QStringLiteral("Content-Length"), QString::number(body.size())}})
        + body;
}

std::optional<ByteRange> parseRange(const QString& rangeLine, qint64 size)
{
    // An empty file has no last byte, so no inclusive range fits it.
    if (size <= 0)
        return std::nullopt;
    const qsizetype equals = rangeLine.indexOf(u'=');
    if (equals < 0)
        return std::nullopt;
    const QStringView spec = trimmedOfSpacesAndTabs(QStringView(rangeLine).mid(equals + 1));
    if (spec.contains(u','))
        return std::nullopt;
    const qsizetype dash = spec.indexOf(u'-');
    if (dash < 0)
        return std::nullopt;
    const QStringView first = spec.left(dash);
    const QStringView second = spec.mid(dash + 1);
    // Nothing before the dash asks for the last bytes: of 1000 bytes, "-500" gives 500 to 999, and
    // "-5000" is held at 0 and gives the whole file.
    if (first.isEmpty()) {
        const std::optional<qint64> suffix = decimal(second);
        if (!suffix || *suffix < 1)
            return std::nullopt;
        return ByteRange{std::max<qint64>(size - *suffix, 0), size - 1};
    }
    const std::optional<qint64> start = decimal(first);
    if (!start || *start >= size)
        return std::nullopt;
    std::optional<qint64> end = decimal(second);
    // A missing, unreadable or too large end means the last byte: of 1000 bytes, "900-" and
    // "900-2000" both give 900 to 999.
    if (!end || *end > size - 1)
        end = size - 1;
    if (*end < *start)
        return std::nullopt;
    return ByteRange{*start, *end};
}

QString contentType(const QString& fileName)
{
    // Only the part after the last dot counts, in lower case, so "app.min.JS" is looked up as
    // "js".
    const QString extension = QFileInfo(fileName).suffix().toLower();
    if (const auto known = knownTypes().constFind(extension); known != knownTypes().constEnd())
        return *known;
    static const QMimeDatabase database;
    // MatchExtension goes by the name alone, without reading the file's content.
    const QMimeType type = extension.isEmpty() ? QMimeType() : database.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault())
        return QStringLiteral("application/octet-stream");
    const QString name = type.name();
    return name.startsWith(QStringLiteral("text/")) ? name + QStringLiteral("; charset=utf-8") : name;
}

} // namespace vosk::LocalFileResponse
