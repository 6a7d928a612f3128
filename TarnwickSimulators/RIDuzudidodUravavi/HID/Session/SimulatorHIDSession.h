#pragma once

#include "RIDuzudidodUravavi/HID/Sender/SimulatorHID.h"

#include <memory>
#include <optional>

namespace riduzudidoduravavi {

// The handle a caller keeps while it sends input to one simulator: opening
// it chooses and opens the transport; closing it drains and closes the
// transports after every earlier send of that simulator.
class SimulatorHIDSession {
public:
    static QCoro::Task<SimulatorHIDSession> open(std::shared_ptr<Simulator> simulator, std::optional<SimulatorHIDTransportType> transport,
                                                 duzudevi::CancellationToken cancellation, DTUHIDConnectionTiming timing = {});

    const std::shared_ptr<SimulatorHID>& hid() const { return m_hid; }

    // Takes no cancellation: a caller that gives up still leaves the close
    // running to its end. Never fails.
    QCoro::Task<> close() const;

    // Opens a session, runs the body with its HID and closes it, whether the body succeeded or failed.
    template<class Result, class Body>
    static QCoro::Task<Result> with(std::shared_ptr<Simulator> simulator, std::optional<SimulatorHIDTransportType> transport, Body body,
                                    duzudevi::CancellationToken cancellation)
    {
        const SimulatorHIDSession session = co_await open(std::move(simulator), transport, cancellation);
        std::exception_ptr failure;
        std::optional<Result> result;
        try {
            result = co_await body(session.hid());
        } catch (...) {
            failure = std::current_exception();
        }
        co_await session.close();
        if (failure)
            std::rethrow_exception(failure);
        co_return std::move(*result);
    }

private:
    explicit SimulatorHIDSession(std::shared_ptr<SimulatorHID> hid) : m_hid(std::move(hid)) {}

    std::shared_ptr<SimulatorHID> m_hid;
};

} // namespace riduzudidoduravavi
