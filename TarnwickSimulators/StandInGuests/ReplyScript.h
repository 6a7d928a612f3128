#pragma once

#include "RIDuzudidodUravavi/XPC/XPCObject.h"

#include <QByteArray>

#include <nlohmann/json.hpp>

namespace standinguests {

// How a guest answers the next request to one service, as a test scripted
// it: its own answer, none at all, its answer late, a reply of the test's
// making, or a raw datagram (a malformed or oversized frame).
struct ReplyScript {
    enum class Mode { answer, never, late, message, frame };

    Mode mode = Mode::answer;
    int delayMilliseconds = 0;
    // The reply's dictionary, for message (and late, when given).
    riduzudidoduravavi::XPCObject message;
    QByteArray frameBytes;

    // {"reply": "never" | "late" | "message" | "frame", "delayMs": n,
    //  "message": XPC form, "bytes": base64, "oversizedBytes": n}; throws std::invalid_argument.
    static ReplyScript fromJson(const nlohmann::ordered_json& command);
};

} // namespace standinguests
