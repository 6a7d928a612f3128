#pragma once

#include "Foundation/UserFacingError.h"

namespace riduzudidoduravavi {

// Why a request to a service inside a simulator got no usable reply.
class SimulatorXPCError : public duzudevi::UserFacingError {
public:
    enum class Kind { peerUnavailable, timedOut, invalidated };

    // The peer answered with an XPC error; the text is its description.
    static SimulatorXPCError peerUnavailable(QString text);
    static SimulatorXPCError timedOut();
    static SimulatorXPCError invalidated();

    Kind kind() const { return m_kind; }
    // The carried text of peerUnavailable, else the case's fixed text.
    const QString& description() const { return message(); }

    bool operator==(const SimulatorXPCError& other) const { return m_kind == other.m_kind && message() == other.message(); }

private:
    SimulatorXPCError(Kind kind, QString description);

    Kind m_kind;
};

} // namespace riduzudidoduravavi
