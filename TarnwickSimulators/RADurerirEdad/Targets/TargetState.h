#pragma once

#include <QString>
#include <array>
#include <optional>

namespace radureriredad {

// A target's lifecycle state; the raw values are the simulator framework's
// device-state numbers, with unknown at 99.
enum class TargetState : quint32 {
    creating = 0,
    shutdown = 1,
    booting = 2,
    booted = 3,
    shuttingDown = 4,
    DFU = 5,
    recovery = 6,
    restoreOS = 7,
    unknown = 99,
};

// The display word of a state, one case per state in the same order.
enum class TargetStateString { creating, shutdown, booting, booted, shuttingDown, DFU, recovery, restoreOS, unknown };

const std::array<TargetState, 9>& allTargetStates();
const std::array<TargetStateString, 9>& allTargetStateStrings();

// Exactly the nine raw values; any other number gives none.
std::optional<TargetState> targetStateFromRawValue(quint64 rawValue);
// A framework number as a state, unknown for a number with no case.
TargetState targetStateOrUnknown(quint64 rawValue);

TargetStateString stateString(TargetState state);
// "Creating", "Shutting Down", ...
QString rawValue(TargetStateString word);
// Exactly the nine words, case and spacing as written.
std::optional<TargetStateString> targetStateStringFromRawValue(const QString& text);
// The display word of a state.
QString stateText(TargetState state);

} // namespace radureriredad
