#pragma once

#include <QByteArray>

namespace riduzudidoduravavi {

// What a tool run inside a simulator printed, and the code it exited with.
struct InSimulatorToolOutput {
    QByteArray standardOutput;
    QByteArray standardError;
    qint32 exitCode = 0;

    bool operator==(const InSimulatorToolOutput&) const = default;
};

} // namespace riduzudidoduravavi
