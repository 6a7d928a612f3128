#pragma once

#include "RADurerirEdad/Async/AsyncEvent.h"

#include <QByteArray>
#include <QtGlobal>

namespace radureriredad {

// How a consumer processes what it is given.
struct DataConsumption {
    enum class Kind { queued, synchronous, unspecified };
    Kind kind = Kind::unspecified;
    // For `queued`: what is still unprocessed.
    qint64 unprocessed = 0;

    bool operator==(const DataConsumption&) const = default;
};

// The byte sink of every stream of the service: chunks in order, then one end
// of file. Producers call it from their own thread.
class DataConsumer {
public:
    virtual ~DataConsumer() = default;
    virtual void consumeData(const QByteArray& chunk) = 0;
    virtual void consumeEndOfFile() = 0;
    virtual DataConsumption consumption() const { return {}; }
    // How the consumer shows in descriptions; the type is enough.
    virtual QString description() const { return QStringLiteral("Data Consumer"); }
};

// A consumer that tells when it has processed the end of its stream.
class DataConsumerLifecycle {
public:
    virtual ~DataConsumerLifecycle() = default;
    virtual AsyncEvent<Happened> finishedConsuming() const = 0;

    QCoro::Task<> awaitFinishedConsuming(duzudevi::CancellationToken cancellation) const
    {
        const AsyncEvent<Happened> finished = finishedConsuming();
        co_await finished.wait(std::move(cancellation));
    }
};

} // namespace radureriredad
