#include "RADurerirEdad/Data/AccumulatingBuffer.h"

#include <QStringDecoder>

namespace radureriredad {

std::optional<QString> decodeUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

AccumulatingBuffer::AccumulatingBuffer(qint64 capacity)
    : m_capacity(capacity)
{
}

void AccumulatingBuffer::compact(QByteArray& bytes, qsizetype& start)
{
    // Moving the rest forward once it is no more than what was taken keeps
    // every byte moved at most a bounded number of times.
    if (start > 0 && start >= bytes.size() - start) {
        bytes.remove(0, start);
        start = 0;
    }
}

QByteArray AccumulatingBuffer::data() const
{
    std::scoped_lock lock(m_mutex);
    return m_bytes.mid(m_start);
}

qint64 AccumulatingBuffer::size() const
{
    std::scoped_lock lock(m_mutex);
    return m_bytes.size() - m_start;
}

QStringList AccumulatingBuffer::lines() const
{
    const std::optional<QString> text = decodeUtf8(data());
    if (!text)
        return {};
    QStringList lines;
    QString current;
    for (const QChar character : *text) {
        const char16_t unit = character.unicode();
        const bool isNewline = (unit >= 0x0a && unit <= 0x0d) || unit == 0x85 || unit == 0x2028 || unit == 0x2029;
        if (isNewline) {
            lines.append(current);
            current.clear();
        } else {
            current.append(character);
        }
    }
    lines.append(current);
    return lines;
}

void AccumulatingBuffer::consumeData(const QByteArray& chunk)
{
    std::scoped_lock lock(m_mutex);
    if (m_finished.hasHappened())
        return;
    m_bytes.append(chunk);
    const qint64 held = m_bytes.size() - m_start;
    if (m_capacity >= 1 && held > m_capacity)
        m_start += held - m_capacity;
    compact(m_bytes, m_start);
}

void AccumulatingBuffer::consumeEndOfFile()
{
    std::scoped_lock lock(m_mutex);
    m_finished.happen();
}

QString AccumulatingBuffer::description() const
{
    return QStringLiteral("Accumulating Buffer %1 Bytes").arg(size());
}

} // namespace radureriredad
