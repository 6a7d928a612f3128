/*
 * Finds where a message head ends in a growing buffer, then splits the text up to there into a
 * start line and fields. take() asks headEnd() for the offset past the empty line, and only a head
 * within the limit goes on to parsedHead(). Between calls the caller may only append to the
 * buffer, because m_scanned is an index into it.
 */
#include "Core/WebProxy/HttpHeadReader.h"

#include <QByteArrayView>

#include <algorithm>
#include <optional>

namespace vosk {

namespace {

// A bare carriage return or a NUL byte would let a field read one way here
// and another way at the far end.
bool hasForbiddenByte(QByteArrayView line)
{
    return line.contains('\r') || line.contains('\0');
}

QByteArrayView withoutCarriageReturn(QByteArrayView line)
{
    // Takes off one carriage return at most: a line sent with two keeps one and is refused as
    // malformed.
    return line.endsWith('\r') ? line.chopped(1) : line;
}

std::optional<HttpHead> parsedHead(QByteArrayView text)
{
    HttpHead head;
    bool isFirstLine = true;
    for (QByteArrayView rest = text; !rest.isEmpty();) {
        const qsizetype lineEnd = rest.indexOf('\n');
        const QByteArrayView line = withoutCarriageReturn(lineEnd < 0 ? rest : rest.first(lineEnd));
        rest = lineEnd < 0 ? QByteArrayView() : rest.sliced(lineEnd + 1);
        if (hasForbiddenByte(line))
            return std::nullopt;
        if (isFirstLine) {
            if (line.isEmpty())
                return std::nullopt;
            head.startLine = line.toByteArray();
            isFirstLine = false;
            continue;
        }
        if (line.isEmpty())
            break;
        std::optional<HttpHeadField> field = fieldOfLine(line);
        if (!field)
            return std::nullopt;
        head.fields.append(std::move(*field));
    }
    return head;
}

} // namespace

HttpHeadReader::HttpHeadReader(qsizetype limit)
    : m_limit(limit)
{
}

qsizetype HttpHeadReader::room(const QByteArray& buffer) const
{
    return std::max<qsizetype>(0, m_limit + 1 - buffer.size());
}

qsizetype HttpHeadReader::headEnd(const QByteArray& buffer)
{
    // A head ends at an empty line: "\n\n" or "\n\r\n".
    for (qsizetype index = m_scanned; index < buffer.size(); ++index) {
        if (buffer[index] != '\n')
            continue;
        if (index + 1 >= buffer.size() || (buffer[index + 1] == '\r' && index + 2 >= buffer.size())) {
            // The deciding bytes are still to come, so the next search starts at this same line
            // feed: "\n\r" may yet become "\n\r\n".
            m_scanned = index;
            return -1;
        }
        if (buffer[index + 1] == '\n')
            return index + 2;
        if (buffer[index + 1] == '\r' && buffer[index + 2] == '\n')
            return index + 3;
    }
    m_scanned = buffer.size();
    return -1;
}

HttpHeadReader::Outcome HttpHeadReader::take(QByteArray& buffer)
{
    const qsizetype end = headEnd(buffer);
    if (end < 0 || end > m_limit) {
        if (buffer.size() <= m_limit)
            return Outcome::incomplete;
        // A line feed within the first m_limit bytes shows that the start line ended and the
        // fields ran over.
        return buffer.first(m_limit).contains('\n') ? Outcome::tooLarge : Outcome::startLineTooLong;
    }
    std::optional<HttpHead> head = parsedHead(QByteArrayView(buffer).first(end));
    if (!head)
        return Outcome::malformed;
    m_head = std::move(*head);
    buffer.remove(0, end);
    // What is left in the buffer starts at index 0 again; the old position would skip part of the
    // next head.
    m_scanned = 0;
    return Outcome::complete;
}

} // namespace vosk
