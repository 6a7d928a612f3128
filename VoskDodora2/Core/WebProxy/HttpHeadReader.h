#pragma once

#include "Core/WebProxy/HttpHead.h"

#include <QByteArray>

namespace vosk {

// Reads one message head off the front of a buffer that fills as bytes come,
// up to a size limit. It goes on looking where it last stopped, so a head
// that trickles in a byte at a time costs no more than one that comes whole.
class HttpHeadReader final {
public:
    enum class Outcome {
        incomplete, // give it more bytes (at most room() of them)
        complete,
        tooLarge, // the head did not end within the limit
        startLineTooLong, // its first line alone did not end within the limit
        malformed,
    };

    explicit HttpHeadReader(qsizetype limit);

    // How many more bytes the buffer may take: one past the limit, so that
    // a head over it shows.
    qsizetype room(const QByteArray& buffer) const;

    // Once complete, the head is taken off the buffer, which keeps what
    // came after it, and the reader is ready for the next head.
    Outcome take(QByteArray& buffer);
    HttpHead head() const { return m_head; }

private:
    qsizetype headEnd(const QByteArray& buffer);

    qsizetype m_limit;
    qsizetype m_scanned = 0;
    HttpHead m_head;
};

} // namespace vosk
