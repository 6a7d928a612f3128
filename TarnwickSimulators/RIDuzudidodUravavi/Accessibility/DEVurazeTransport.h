#pragma once

#include "RIDuzudidodUravavi/Accessibility/DEVurazeReply.h"

#include "RADurerirEdad/Async/AsyncChannel.h"

#include "Foundation/CancellationToken.h"

#include <QCoroTask>
#include <memory>

namespace riduzudidoduravavi {

// A connection to the devuraze guest inside a simulator. Transports are held
// by shared pointers: a send whose wait ran out keeps its transport alive
// until it has ended.
class DEVurazeTransport : public std::enable_shared_from_this<DEVurazeTransport> {
public:
    virtual ~DEVurazeTransport() = default;

    // The reply to the request, with no time limit of its own.
    virtual QCoro::Task<DEVurazeReply> send(simulatorbridgeprotocol::BridgeAXRequest request,
                                            duzudevi::CancellationToken cancellation) = 0;

    // As send(), giving up after receiveTimeout seconds with guestNotAnswering.
    // The send runs as a task of its own, so the wait ends at the limit even
    // while the transport is still busy; that task is cancelled once the wait
    // ends, and a reply that comes later is dropped.
    virtual QCoro::Task<DEVurazeReply> send(simulatorbridgeprotocol::BridgeAXRequest request, double receiveTimeout,
                                            duzudevi::CancellationToken cancellation);
};

// A transport that also serves requests the guest answers with a series of records.
class DEVurazeStreamingTransport : public DEVurazeTransport {
public:
    // The answers as they come; the channel ends when the series does, or fails.
    virtual QCoro::Task<radureriredad::AsyncChannel<simulatorbridgeprotocol::BridgeAXAnswer>>
    stream(simulatorbridgeprotocol::BridgeAXRequest request, duzudevi::CancellationToken cancellation) = 0;
};

} // namespace riduzudidoduravavi
