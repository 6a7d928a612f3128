#pragma once

#include "Core/WebProxy/HttpHead.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace vosk {

// Where a message body ends, found as its bytes stream past without keeping
// them: after a length, after the last chunk of a chunked body (its trailer
// included), or when the sender closes the connection. Its bytes pass on as
// they came. (A response's body: see ResponseFraming.)
class MessageBodyEnd final {
public:
    static MessageBodyEnd none() { return MessageBodyEnd(Framing::length, 0); }
    static MessageBodyEnd ofLength(qint64 length) { return MessageBodyEnd(Framing::length, length); }
    static MessageBodyEnd chunked() { return MessageBodyEnd(Framing::chunked, 0); }
    static MessageBodyEnd atClose() { return MessageBodyEnd(Framing::atClose, 0); }

    // The body of a request with this head: none, a length, or chunked.
    // Nothing when the head leaves its end in doubt (another coding, a
    // length beside the coding, a length that is no number): the bytes
    // after it could then be read as a request of their own.
    static std::optional<MessageBodyEnd> ofRequest(const HttpHead& head);

    // How many of these bytes, which follow those consumed before, belong to
    // the body: all, or those up to its end.
    qsizetype consume(QByteArrayView bytes);
    bool isComplete() const { return m_state == State::complete; }
    // Only the sender's close ends it.
    bool endsAtClose() const { return m_state == State::atClose; }
    // The chunked framing broke: what comes next cannot be told from the body.
    bool isMalformed() const { return m_state == State::malformed; }

private:
    enum class Framing { length, chunked, atClose };
    enum class State { lengthData, atClose, chunkSize, chunkData, chunkDataEnd, trailer, complete, malformed };

    MessageBodyEnd(Framing framing, qint64 length);

    qsizetype consumeChunked(QByteArrayView bytes);
    // Collects a line of the chunked framing; whether it is whole.
    bool collectLine(QByteArrayView bytes, qsizetype& used);
    void endChunkSizeLine(QByteArrayView line);

    State m_state;
    qint64 m_remaining = 0;
    QByteArray m_line; // the framing line being read, bounded
};

} // namespace vosk
