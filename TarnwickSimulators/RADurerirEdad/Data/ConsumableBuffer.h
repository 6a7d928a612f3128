#pragma once

#include "RADurerirEdad/Data/AccumulatingBuffer.h"

namespace radureriredad {

// An unbounded buffer from which a reader takes bytes away from the front.
class ConsumableBuffer : public AccumulatingBuffer {
public:
    ConsumableBuffer() = default;

    QString description() const override;

    QByteArray consumeCurrentData();
    // The bytes are taken even when they are not UTF-8.
    std::optional<QString> consumeCurrentString();
    // None when fewer than `length` bytes are held.
    std::optional<QByteArray> consumeLength(qsizetype length);
    // The bytes before the first separator; they and the separator are taken.
    std::optional<QByteArray> consumeUntil(const QByteArray& separator);
    std::optional<QByteArray> consumeLineData();
    std::optional<QString> consumeLineString();
};

} // namespace radureriredad
