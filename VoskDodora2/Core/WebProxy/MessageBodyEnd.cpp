#include "Core/WebProxy/MessageBodyEnd.h"

#include <algorithm>
#include <utility>

namespace vosk {

namespace {

// A chunk-size line with its extensions, or a trailer field.
constexpr qsizetype longestFramingLine = 16 * 1024;
// Fifteen hexadecimal digits stay within qint64.
constexpr qsizetype longestChunkSize = 15;

std::optional<qint64> chunkSizeOf(QByteArrayView line)
{
    const qsizetype extensions = line.indexOf(';');
    const QByteArrayView digits = (extensions < 0 ? line : line.first(extensions)).trimmed();
    const bool isHex = std::all_of(digits.begin(), digits.end(), [](char character) {
        return (character >= '0' && character <= '9') || (character >= 'a' && character <= 'f')
            || (character >= 'A' && character <= 'F');
    });
    if (digits.isEmpty() || digits.size() > longestChunkSize || !isHex)
        return std::nullopt;
    return digits.toLongLong(nullptr, 16);
}

// The length every Content-Length value gives (repeated, or listed with
// commas); nothing when they disagree or one is no number, an empty length
// when there is none.
std::optional<std::optional<qint64>> contentLengthOf(const HttpHead& head)
{
    std::optional<qint64> length;
    for (const QByteArray& value : head.values("content-length")) {
        for (const QByteArray& item : value.split(',')) {
            const QByteArray written = item.trimmed();
            bool isNumber = false;
            const qint64 parsed = written.toLongLong(&isNumber);
            if (!isNumber || !isDecimalNumber(written) || (length && *length != parsed))
                return std::nullopt;
            length = parsed;
        }
    }
    return length;
}

bool isLastCodingChunked(const HttpHead& head)
{
    const QList<QByteArray> values = head.values("transfer-encoding");
    const QByteArray last = values.join(',').split(',').last().trimmed();
    return last.compare("chunked", Qt::CaseInsensitive) == 0;
}

} // namespace

MessageBodyEnd::MessageBodyEnd(Framing framing, qint64 length)
    : m_remaining(length)
{
    switch (framing) {
    case Framing::length:
        m_state = length > 0 ? State::lengthData : State::complete;
        break;
    case Framing::chunked:
        m_state = State::chunkSize;
        break;
    case Framing::atClose:
        m_state = State::atClose;
        break;
    }
}

std::optional<MessageBodyEnd> MessageBodyEnd::ofResponse(QByteArrayView requestMethod, int status, const HttpHead& head)
{
    if (requestMethod == "HEAD" || status == 204 || status == 304)
        return none();
    if (head.has("transfer-encoding"))
        return isLastCodingChunked(head) ? chunked() : atClose();
    const std::optional<std::optional<qint64>> length = contentLengthOf(head);
    if (!length)
        return std::nullopt;
    return *length ? ofLength(**length) : atClose();
}

std::optional<MessageBodyEnd> MessageBodyEnd::ofRequest(const HttpHead& head)
{
    if (head.has("transfer-encoding")) {
        const QList<QByteArray> codings = head.values("transfer-encoding");
        const bool isChunkedOnly = codings.size() == 1 && codings.first().compare("chunked", Qt::CaseInsensitive) == 0;
        if (!isChunkedOnly || head.has("content-length"))
            return std::nullopt;
        return chunked();
    }
    const std::optional<std::optional<qint64>> length = contentLengthOf(head);
    if (!length)
        return std::nullopt;
    return *length ? ofLength(**length) : none();
}

qsizetype MessageBodyEnd::consume(QByteArrayView bytes)
{
    switch (m_state) {
    case State::complete:
    case State::malformed:
        return 0;
    case State::atClose:
        return bytes.size();
    case State::lengthData: {
        const qsizetype taken = qsizetype(std::min<qint64>(m_remaining, bytes.size()));
        m_remaining -= taken;
        if (m_remaining == 0)
            m_state = State::complete;
        return taken;
    }
    default:
        return consumeChunked(bytes);
    }
}

bool MessageBodyEnd::collectLine(QByteArrayView bytes, qsizetype& used)
{
    const qsizetype lineEnd = bytes.sliced(used).indexOf('\n');
    const qsizetype taken = lineEnd < 0 ? bytes.size() - used : lineEnd + 1;
    if (m_line.size() + taken > longestFramingLine) {
        m_state = State::malformed;
        return false;
    }
    m_line += bytes.sliced(used, taken);
    used += taken;
    if (lineEnd < 0)
        return false;
    m_line.chop(m_line.endsWith("\r\n") ? 2 : 1);
    return true;
}

void MessageBodyEnd::endChunkSizeLine(QByteArrayView line)
{
    const std::optional<qint64> size = chunkSizeOf(line);
    if (!size)
        m_state = State::malformed;
    else if (*size == 0)
        m_state = State::trailer;
    else {
        m_remaining = *size;
        m_state = State::chunkData;
    }
}

qsizetype MessageBodyEnd::consumeChunked(QByteArrayView bytes)
{
    qsizetype used = 0;
    while (used < bytes.size() && m_state != State::complete && m_state != State::malformed) {
        if (m_state == State::chunkData) {
            const qsizetype taken = qsizetype(std::min<qint64>(m_remaining, bytes.size() - used));
            used += taken;
            m_remaining -= taken;
            if (m_remaining == 0)
                m_state = State::chunkDataEnd;
            continue;
        }
        if (!collectLine(bytes, used))
            continue;
        const QByteArray line = std::exchange(m_line, {});
        if (m_state == State::chunkSize)
            endChunkSizeLine(line);
        else if (m_state == State::chunkDataEnd)
            m_state = line.isEmpty() ? State::chunkSize : State::malformed;
        else if (line.isEmpty())
            m_state = State::complete;
    }
    return used;
}

} // namespace vosk
