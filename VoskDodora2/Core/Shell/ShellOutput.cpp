/*
 * Decodes raw process output as UTF-8 and keeps only its beginning and its end. Bytes enter
 * through append(), which holds back an unfinished final sequence in m_pending and passes the rest
 * through decodeAndAdd() to add(). There the text fills the head first, then the tail, whose front
 * is dropped and counted once it grows past its limit. Reading joins both parts, with a marker
 * between them when something was dropped.
 */
#include "Core/Shell/ShellOutput.h"

#include <QStringDecoder>

namespace vosk {

namespace {

constexpr qsizetype longestSequence = 4;

bool isContinuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The length of the sequence a lead byte begins; 0 for a byte that begins none.
qsizetype sequenceLength(char lead)
{
    const auto byte = static_cast<unsigned char>(lead);
    if (byte < 0x80)
        return 1;
    if ((byte & 0xE0) == 0xC0)
        return 2;
    if ((byte & 0xF0) == 0xE0)
        return 3;
    if ((byte & 0xF8) == 0xF0)
        return 4;
    return 0;
}

} // namespace

ShellOutput::ShellOutput(qsizetype headLimit, qsizetype tailLimit)
    : m_headLimit(headLimit)
    , m_tailLimit(tailLimit)
{
}

// Looks back over at most four bytes for the last lead byte and compares the length it announces
// with the bytes present. For 61 E2 80 the lead at index 1 needs three bytes and has two, so the
// result is 1 and E2 80 wait.
qsizetype ShellOutput::completeLength(QByteArrayView bytes)
{
    const qsizetype size = bytes.size();
    const qsizetype earliest = std::max<qsizetype>(0, size - longestSequence);
    for (qsizetype index = size - 1; index >= earliest; --index) {
        if (isContinuation(bytes[index]))
            continue;
        const qsizetype length = sequenceLength(bytes[index]);
        if (length == 0)
            return size;
        return size - index < length ? index : size;
    }
    // Only continuation bytes: the decoder repairs them.
    return size;
}

QString ShellOutput::marker(qint64 omitted)
{
    return QStringLiteral("\n\n[\u2026 ") + QString::number(omitted) + QStringLiteral(" characters left out \u2026]\n\n");
}

void ShellOutput::append(QByteArrayView chunk)
{
    // Without a pending sequence the chunk is decoded where it lies, so a
    // program printing byte by byte costs no copy of its bytes.
    if (m_pending.isEmpty()) {
        const qsizetype complete = completeLength(chunk);
        decodeAndAdd(chunk.first(complete));
        m_pending.append(chunk.data() + complete, chunk.size() - complete);
        return;
    }
    m_pending.append(chunk.data(), chunk.size());
    const qsizetype complete = completeLength(m_pending);
    // Copied out first, because the removal shifts the bytes that m_pending holds.
    const QByteArray completeBytes = m_pending.first(complete);
    m_pending.remove(0, complete);
    decodeAndAdd(completeBytes);
}

void ShellOutput::decodeAndAdd(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return;
    // UTF-8 never needs more UTF-16 units than it has bytes.
    m_decoded.resize(bytes.size());
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QChar* end = decoder.appendToBuffer(m_decoded.data(), bytes);
    add(QStringView(m_decoded.data(), end - m_decoded.data()));
}

void ShellOutput::add(QStringView text)
{
    if (m_head.count() < m_headLimit) {
        m_head.append(text);
        if (m_head.count() <= m_headLimit)
            return;
        // With a limit of 10, a head of 8 that grows to 13 gives its last 3 characters to the
        // tail.
        const QString overflow = m_head.takeFrom(m_headLimit);
        m_tail.append(overflow);
    } else {
        m_tail.append(text);
    }
    if (m_tail.count() > m_tailLimit) {
        const qsizetype excess = m_tail.count() - m_tailLimit;
        m_tail.dropFront(excess);
        m_omitted += excess;
    }
}

QString ShellOutput::joined() const
{
    if (m_omitted < 1)
        return m_head.text() + m_tail.text();
    return m_head.text() + marker(m_omitted) + m_tail.text();
}

QString ShellOutput::text() const
{
    if (m_pending.isEmpty())
        return joined();
    // The pending bytes are decoded into a copy, so reading leaves them waiting here for the rest
    // of their sequence.
    ShellOutput copy = *this;
    copy.add(QString::fromUtf8(m_pending));
    return copy.joined();
}

QString ShellOutput::truncated()
{
    QString kept = joined();
    m_head.clear();
    m_tail.clear();
    m_omitted = 0;
    return kept;
}

} // namespace vosk
