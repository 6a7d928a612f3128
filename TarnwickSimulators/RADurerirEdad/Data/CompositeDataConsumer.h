#pragma once

#include "RADurerirEdad/Data/DataConsumer.h"

#include <memory>
#include <vector>

namespace radureriredad {

// Hands every chunk and the end of file to several consumers, in order; its
// own end happens after all were told, without waiting for theirs.
class CompositeDataConsumer : public DataConsumer, public DataConsumerLifecycle {
public:
    explicit CompositeDataConsumer(std::vector<std::shared_ptr<DataConsumer>> consumers);

    void consumeData(const QByteArray& chunk) override;
    void consumeEndOfFile() override;
    QString description() const override;
    AsyncEvent<Happened> finishedConsuming() const override { return m_finished; }

private:
    std::vector<std::shared_ptr<DataConsumer>> m_consumers;
    AsyncEvent<Happened> m_finished;
};

// Drops everything.
class NullDataConsumer : public DataConsumer {
public:
    void consumeData(const QByteArray&) override { }
    void consumeEndOfFile() override { }
    QString description() const override { return QStringLiteral("Null Consumer"); }
};

} // namespace radureriredad
