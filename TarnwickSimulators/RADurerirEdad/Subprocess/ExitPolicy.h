#pragma once

#include "RADurerirEdad/Subprocess/TerminationStatus.h"

#include <set>

namespace radureriredad {

// Which endings of a process a caller accepts.
struct ExitPolicy {
    enum class Kind { mustExit, mustExitZero, any };

    Kind kind = Kind::mustExitZero;
    std::set<qint32> codes;

    static ExitPolicy mustExit(std::set<qint32> codes) { return {Kind::mustExit, std::move(codes)}; }
    static ExitPolicy mustExitZero() { return {Kind::mustExitZero, {}}; }
    static ExitPolicy any() { return {Kind::any, {}}; }

    // `any` accepts every ending but an unknown one, which is no ending.
    bool accepts(const TerminationStatus& status) const;

    bool operator==(const ExitPolicy&) const = default;
};

} // namespace radureriredad
