#include "RADurerirEdad/Targets/TargetState.h"

#include <cstddef>

namespace radureriredad {

namespace {

constexpr std::array<const char*, 9> targetStateWords = {
    "Creating", "Shutdown", "Booting", "Booted", "Shutting Down", "DFU", "Recovery", "RestoreOS", "Unknown",
};

std::size_t positionOf(TargetState state)
{
    const auto& states = allTargetStates();
    for (std::size_t index = 0; index < states.size(); ++index) {
        if (states[index] == state)
            return index;
    }
    return states.size() - 1;
}

} // namespace

const std::array<TargetState, 9>& allTargetStates()
{
    static constexpr std::array<TargetState, 9> states = {
        TargetState::creating, TargetState::shutdown, TargetState::booting, TargetState::booted,
        TargetState::shuttingDown, TargetState::DFU, TargetState::recovery, TargetState::restoreOS,
        TargetState::unknown,
    };
    return states;
}

const std::array<TargetStateString, 9>& allTargetStateStrings()
{
    static constexpr std::array<TargetStateString, 9> words = {
        TargetStateString::creating, TargetStateString::shutdown, TargetStateString::booting,
        TargetStateString::booted, TargetStateString::shuttingDown, TargetStateString::DFU,
        TargetStateString::recovery, TargetStateString::restoreOS, TargetStateString::unknown,
    };
    return words;
}

std::optional<TargetState> targetStateFromRawValue(quint64 rawValue)
{
    for (TargetState state : allTargetStates()) {
        if (quint64(state) == rawValue)
            return state;
    }
    return std::nullopt;
}

TargetState targetStateOrUnknown(quint64 rawValue)
{
    return targetStateFromRawValue(rawValue).value_or(TargetState::unknown);
}

TargetStateString stateString(TargetState state)
{
    return allTargetStateStrings()[positionOf(state)];
}

QString rawValue(TargetStateString word)
{
    return QString::fromLatin1(targetStateWords[std::size_t(word)]);
}

std::optional<TargetStateString> targetStateStringFromRawValue(const QString& text)
{
    for (TargetStateString word : allTargetStateStrings()) {
        if (rawValue(word) == text)
            return word;
    }
    return std::nullopt;
}

QString stateText(TargetState state)
{
    return rawValue(stateString(state));
}

} // namespace radureriredad
