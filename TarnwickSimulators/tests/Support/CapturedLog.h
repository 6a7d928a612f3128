/*
 * Ties a logger to an in-memory buffer, so code under test logs through one while the test reads
 * or counts the text in the other.
 */
#pragma once

#include "RADurerirEdad/Data/AccumulatingBuffer.h"
#include "RADurerirEdad/Logging/ConsumerLogger.h"

#include <memory>

namespace simtest {

// A logger whose lines a test reads back.
struct CapturedLog {
    std::shared_ptr<radureriredad::AccumulatingBuffer> buffer = std::make_shared<radureriredad::AccumulatingBuffer>();
    // Built from the buffer, which must therefore stay declared above it.
    radureriredad::LoggerPointer logger = std::make_shared<radureriredad::ConsumerLogger>(buffer);

    QString text() const { return QString::fromUtf8(buffer->data()); }
    int count(const QString& fragment) const { return int(text().count(fragment)); }
};

} // namespace simtest
