/*
 * Counts how many incoming bytes belong to a message body, in a state that carries over from one
 * call to the next. A length counts down in m_remaining; chunked framing switches between lines
 * gathered in m_line and chunk data counted by the same m_remaining. Bytes must come in order, and
 * callers have to ask isMalformed() before they use the count, which may include bytes taken
 * before the framing broke.
 */
#include "Core/WebProxy/MessageBodyEnd.h"

#include "Core/WebProxy/ChunkedFramingLines.h"

#include <algorithm>
#include <utility>

namespace vosk {

namespace {

// A chunk-size line with its extensions, or a trailer field.
constexpr qsizetype longestFramingLine = 16 * 1024;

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

std::optional<MessageBodyEnd> MessageBodyEnd::ofRequest(const HttpHead& head)
{
    if (head.has("transfer-encoding")) {
        // Only the single coding "chunked" matches: "gzip, chunked" is refused, and so is a list
        // that could not be read, since an empty optional equals no list.
        const bool isChunkedOnly = head.transferCodings() == QList<QByteArray>{"chunked"};
        if (!isChunkedOnly || head.has("content-length"))
            return std::nullopt;
        return chunked();
    }
    const std::optional<std::optional<qint64>> length = head.contentLength();
    if (!length)
        return std::nullopt;
    // The outer optional held, so the values agree; an empty inner one means no length was sent,
    // hence no body.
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
    // Checked before the bytes are added, so m_line stays bounded even when no line feed ever
    // comes.
    if (m_line.size() + taken > longestFramingLine) {
        m_state = State::malformed;
        return false;
    }
    m_line += bytes.sliced(used, taken);
    used += taken;
    if (lineEnd < 0)
        return false;
    // Each line ends in CRLF: a reader that took a bare LF would end the body elsewhere.
    if (!m_line.endsWith("\r\n")) {
        m_state = State::malformed;
        return false;
    }
    m_line.chop(2);
    return true;
}

void MessageBodyEnd::endChunkSizeLine(QByteArrayView line)
{
    const std::optional<qint64> size = chunkSizeOfLine(line);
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
    // For "5\r\nhello\r\n0\r\n\r\n" this counts 3 bytes of size line, 5 of data, 2 of line end, 3
    // of zero size and 2 of empty trailer line: 15, and nothing after them.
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
        else if (!isTrailerFieldLine(line))
            m_state = State::malformed;
    }
    return used;
}

} // namespace vosk
