#pragma once

#include "RADurerirEdad/Data/AccumulatingBuffer.h"
#include "RADurerirEdad/Logging/ConsumerLogger.h"

#include <QString>
#include <memory>

namespace simulatortests {

// A logger whose lines collect in memory, for a test to read back.
struct BufferLogger {
    std::shared_ptr<radureriredad::AccumulatingBuffer> buffer = std::make_shared<radureriredad::AccumulatingBuffer>();
    std::shared_ptr<radureriredad::ConsumerLogger> logger = std::make_shared<radureriredad::ConsumerLogger>(buffer);
    QString text() const { return QString::fromUtf8(buffer->data()); }
};

} // namespace simulatortests
