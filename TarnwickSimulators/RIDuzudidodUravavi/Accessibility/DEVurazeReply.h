#pragma once

#include "RIDuzudidodUravavi/Accessibility/DEVurazeError.h"

#include "SimulatorBridgeProtocol/Accessibility/BridgeAXAnswer.h"
#include "SimulatorBridgeProtocol/Accessibility/BridgeAXRequest.h"

#include "Json/JsonDecodeError.h"

#include <QByteArray>

namespace riduzudidoduravavi {

// One decoded answer of the devuraze guest and the size of the frame that carried it.
struct DEVurazeReply {
    simulatorbridgeprotocol::BridgeAXAnswer answer;
    qint64 frameBytes = 0;

    // Decodes one frame's JSON text. A frame that is no answer fails with
    // guestFailure naming the request's verb.
    static DEVurazeReply fromFrame(const QByteArray& frame, const simulatorbridgeprotocol::BridgeAXRequest& request);

    // What decode returns; a decoding failure becomes unparseable(error, request).
    template<class Decode>
    static auto decoding(const simulatorbridgeprotocol::BridgeAXRequest& request, Decode decode) -> decltype(decode())
    {
        try {
            return decode();
        } catch (const duzudevi::JsonDecodeError& error) {
            throw unparseable(error, request);
        }
    }

    // guestFailure: the verb + ": unparseable guest response (" + the decoding error + ")".
    static DEVurazeError unparseable(const duzudevi::JsonDecodeError& error,
                                     const simulatorbridgeprotocol::BridgeAXRequest& request);

    bool operator==(const DEVurazeReply&) const = default;
};

} // namespace riduzudidoduravavi
