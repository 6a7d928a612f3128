/*
 * Turns one received frame into a typed answer, with parsing and decoding both run through
 * decoding() so that their errors name the request's verb.
 */
#include "RIDuzudidodUravavi/Accessibility/DEVurazeReply.h"

#include "RIDuzudidodUravavi/Accessibility/DEVurazeError.h"

#include "SimulatorBridgeProtocol/Json/BridgeJson.h"

namespace riduzudidoduravavi {

using simulatorbridgeprotocol::BridgeAXAnswer;
using simulatorbridgeprotocol::BridgeAXRequest;

DEVurazeReply DEVurazeReply::fromFrame(const QByteArray& frame, const BridgeAXRequest& request)
{
    return decoding(request, [&frame] {
        // Parsing belongs inside the callback: a JsonDecodeError thrown outside it would reach the
        // caller unconverted.
        const duzudevi::Json document = simulatorbridgeprotocol::BridgeJson::parse(frame);
        // The size is that of the raw frame, before decoding.
        return DEVurazeReply{duzudevi::decodeJson<BridgeAXAnswer>(document), frame.size()};
    });
}

DEVurazeError DEVurazeReply::unparseable(const duzudevi::JsonDecodeError& error, const BridgeAXRequest& request)
{
    return DEVurazeError::guestFailure(
        QStringLiteral("%1: unparseable guest response (%2)").arg(simulatorbridgeprotocol::rawValue(request.verb()), error.message()));
}

} // namespace riduzudidoduravavi
