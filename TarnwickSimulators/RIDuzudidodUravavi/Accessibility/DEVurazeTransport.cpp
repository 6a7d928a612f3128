/*
 * Puts a time limit on a transport's untimed send. The timed send starts sendInto as a separate
 * task, then waits on an event that both hold. sendInto settles that event with the reply or the
 * error, and the waiting side cancels the child token on every way out.
 */
#include "RIDuzudidodUravavi/Accessibility/DEVurazeTransport.h"

#include "RIDuzudidodUravavi/Accessibility/DEVurazeError.h"

#include "RADurerirEdad/Async/AsyncEvent.h"
#include "RADurerirEdad/Async/ChildCancellation.h"

namespace riduzudidoduravavi {

using simulatorbridgeprotocol::BridgeAXRequest;

namespace {

// The sending task: it settles the event once with the reply or the error,
// and holds the transport until it ends.
QCoro::Task<> sendInto(std::shared_ptr<DEVurazeTransport> transport, BridgeAXRequest request,
                       radureriredad::AsyncEvent<DEVurazeReply> answered, duzudevi::CancellationToken cancellation)
{
    try {
        QCoro::Task<DEVurazeReply> sending = transport->send(std::move(request), cancellation);
        answered.happen(co_await std::move(sending));
    } catch (...) {
        // Nothing awaits this task, so the event is the only way its exception can reach the
        // waiting caller.
        answered.fail(std::current_exception());
    }
}

} // namespace

QCoro::Task<DEVurazeReply> DEVurazeTransport::send(BridgeAXRequest request, double receiveTimeout,
                                                   duzudevi::CancellationToken cancellation)
{
    const radureriredad::AsyncEvent<DEVurazeReply> answered;
    const radureriredad::ChildCancellation sending(cancellation);
    // A QCoro task starts at once and runs on after its handle is dropped, so discarding the
    // result does not stop the send. shared_from_this() throws if no shared pointer owns the
    // transport.
    sendInto(shared_from_this(), std::move(request), answered, sending.token());
    try {
        QCoro::Task<DEVurazeReply> waiting =
            answered.wait(receiveTimeout, QStringLiteral("the devuraze guest to answer"), cancellation);
        DEVurazeReply reply = co_await std::move(waiting);
        sending.cancel();
        co_return reply;
    } catch (const radureriredad::PollTimeoutError&) {
        sending.cancel();
        throw DEVurazeError::guestNotAnswering(receiveTimeout);
    } catch (...) {
        sending.cancel();
        throw;
    }
}

} // namespace riduzudidoduravavi
