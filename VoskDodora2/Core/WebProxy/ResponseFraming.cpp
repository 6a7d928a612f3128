#include "Core/WebProxy/ResponseFraming.h"

namespace vosk {

namespace {

constexpr int noContent = 204;
constexpr int resetContent = 205;
constexpr int notModified = 304;

bool isFramingField(const HttpHeadField& field)
{
    return field.name.compare("content-length", Qt::CaseInsensitive) == 0
        || field.name.compare("transfer-encoding", Qt::CaseInsensitive) == 0;
}

ResponseFraming ofLength(qint64 length)
{
    return {MessageBodyEnd::ofLength(length), QList<HttpHeadField>{{"Content-Length", QByteArray::number(length)}}};
}

// Chunked when that is the last coding; otherwise only the server's close
// ends the body. Codings in an HTTP/1.0 answer are read by no one, so its
// body too ends at the close.
ResponseFraming ofCodings(const QList<QByteArray>& codings, bool isOlderVersion)
{
    if (isOlderVersion)
        return {MessageBodyEnd::atClose(), QList<HttpHeadField>{}};
    const MessageBodyEnd end = codings.last() == "chunked" ? MessageBodyEnd::chunked() : MessageBodyEnd::atClose();
    return {end, QList<HttpHeadField>{{"Transfer-Encoding", codings.join(", ")}}};
}

} // namespace

std::optional<ResponseFraming> ResponseFraming::of(QByteArrayView requestMethod, int status, const HttpHead& head)
{
    if (requestMethod == "HEAD" || status == noContent || status == notModified)
        return ResponseFraming{};
    // Some readers give a 205 no content whatever its head says: it says so too.
    if (status == resetContent)
        return ofLength(0);
    const std::optional<QList<QByteArray>> codings = head.transferCodings();
    if (!codings)
        return std::nullopt;
    // The codings, when there are any, frame the body; a length beside them is dropped.
    if (!codings->isEmpty())
        return ofCodings(*codings, head.startLine.startsWith("HTTP/1.0 "));
    const std::optional<std::optional<qint64>> length = head.contentLength();
    if (!length)
        return std::nullopt;
    if (*length)
        return ofLength(**length);
    return ResponseFraming{MessageBodyEnd::atClose(), QList<HttpHeadField>{}};
}

QList<HttpHeadField> ResponseFraming::fieldsForClient(QList<HttpHeadField> fields) const
{
    if (!framingFields)
        return fields;
    fields.removeIf(isFramingField);
    return fields + *framingFields;
}

} // namespace vosk
