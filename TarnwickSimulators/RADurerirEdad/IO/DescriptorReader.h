#pragma once

#include "RADurerirEdad/Data/DataConsumer.h"

#include <memory>
#include <thread>

namespace radureriredad {

// Reads a descriptor from its making until end of file, an error or a stop,
// on a thread of its own that polls the descriptor beside a wake-up eventfd,
// so stop() ends a blocked read at once. The consumer gets every chunk and
// then exactly one end of file, before the outcome is told.
class DescriptorReader {
public:
    struct Outcome {
        enum class Kind { failed, endOfFile, stopped };
        Kind kind = Kind::endOfFile;
        int error = 0;

        static Outcome failed(int error) { return {Kind::failed, error}; }
        static Outcome endOfFile() { return {Kind::endOfFile, 0}; }
        static Outcome stopped() { return {Kind::stopped, 0}; }
        bool operator==(const Outcome&) const = default;
    };

    // Reading starts at once. Without closeOnEndOfFile the caller closes the descriptor.
    DescriptorReader(int fileDescriptor, bool closeOnEndOfFile, std::shared_ptr<DataConsumer> consumer);
    ~DescriptorReader();
    DescriptorReader(const DescriptorReader&) = delete;
    DescriptorReader& operator=(const DescriptorReader&) = delete;

    // Returns at once; later or repeated calls do nothing more.
    void stop();
    // Cancelling the token stops the reader, and the call returns the outcome.
    QCoro::Task<Outcome> finished(duzudevi::CancellationToken cancellation);
    // Stops the reader when it has not ended within the limit.
    QCoro::Task<Outcome> finished(double seconds, duzudevi::CancellationToken cancellation);

    AsyncEvent<Outcome> outcome() const { return m_outcome; }

private:
    struct Shared;
    static void readLoop(std::shared_ptr<Shared> shared);
    duzudevi::CancellationRegistration stopWhenCancelled(const duzudevi::CancellationToken& cancellation) const;

    std::shared_ptr<Shared> m_shared;
    AsyncEvent<Outcome> m_outcome;
    std::thread m_thread;
};

} // namespace radureriredad
