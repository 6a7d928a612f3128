#pragma once

#include "Core/Shell/GraphemeText.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVarLengthArray>

namespace vosk {

// What a process wrote, kept as text of bounded size: the first headLimit
// characters and the last tailLimit after them, with the count of what fell
// out between. Chunks are raw bytes; a UTF-8 sequence split between chunks
// waits (at most 3 bytes) for its end and is decoded once, whole.
class ShellOutput {
public:
    ShellOutput(qsizetype headLimit, qsizetype tailLimit);

    void append(QByteArrayView chunk);
    // Everything kept, with a pending incomplete sequence shown as U+FFFD.
    QString text() const;
    // What was kept since the last call, which starts the limits afresh;
    // a pending sequence waits for the next chunk.
    QString truncated();

    // How many leading bytes end on a complete UTF-8 sequence.
    static qsizetype completeLength(QByteArrayView bytes);
    static QString marker(qint64 omitted);

private:
    void decodeAndAdd(QByteArrayView bytes);
    void add(QStringView text);
    QString joined() const;

    qsizetype m_headLimit;
    qsizetype m_tailLimit;
    GraphemeText m_head;
    GraphemeText m_tail;
    qint64 m_omitted = 0;
    QByteArray m_pending;
    // Room for the decoded text of one chunk, kept between chunks.
    QVarLengthArray<QChar, 256> m_decoded;
};

} // namespace vosk
