#include "RADurerirEdad/Data/ConsumableBuffer.h"

namespace radureriredad {

QString ConsumableBuffer::description() const
{
    return QStringLiteral("Consumable Buffer %1 Bytes").arg(size());
}

QByteArray ConsumableBuffer::consumeCurrentData()
{
    return withHeldBytes([](QByteArray& bytes, qsizetype& start) {
        QByteArray taken = bytes.mid(start);
        bytes.clear();
        start = 0;
        return taken;
    });
}

std::optional<QString> ConsumableBuffer::consumeCurrentString()
{
    return decodeUtf8(consumeCurrentData());
}

std::optional<QByteArray> ConsumableBuffer::consumeLength(qsizetype length)
{
    return withHeldBytes([length](QByteArray& bytes, qsizetype& start) -> std::optional<QByteArray> {
        if (bytes.size() - start < length)
            return std::nullopt;
        QByteArray taken = bytes.mid(start, length);
        start += length;
        compact(bytes, start);
        return taken;
    });
}

std::optional<QByteArray> ConsumableBuffer::consumeUntil(const QByteArray& separator)
{
    return withHeldBytes([&separator](QByteArray& bytes, qsizetype& start) -> std::optional<QByteArray> {
        if (bytes.size() == start)
            return std::nullopt;
        const qsizetype found = bytes.indexOf(separator, start);
        if (found < 0)
            return std::nullopt;
        QByteArray taken = bytes.mid(start, found - start);
        start = found + separator.size();
        compact(bytes, start);
        return taken;
    });
}

std::optional<QByteArray> ConsumableBuffer::consumeLineData()
{
    return consumeUntil(QByteArray(1, '\n'));
}

std::optional<QString> ConsumableBuffer::consumeLineString()
{
    const std::optional<QByteArray> line = consumeLineData();
    if (!line)
        return std::nullopt;
    return decodeUtf8(*line);
}

} // namespace radureriredad
