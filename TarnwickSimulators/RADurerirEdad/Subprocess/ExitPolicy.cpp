/*
 * Judges how a process ended against a caller's policy; an unknown ending is refused before the
 * kind is considered.
 */
#include "RADurerirEdad/Subprocess/ExitPolicy.h"

namespace radureriredad {

bool ExitPolicy::accepts(const TerminationStatus& status) const
{
    if (status.kind == TerminationStatus::Kind::unknown)
        return false;
    switch (kind) {
    case Kind::any:
        return true;
    case Kind::mustExitZero:
        return status == TerminationStatus::exited(0);
    // An empty set of codes accepts nothing, and a signal is refused even if its number is among
    // the codes.
    case Kind::mustExit:
        return status.kind == TerminationStatus::Kind::exited && codes.count(status.value) > 0;
    }
    return false;
}

} // namespace radureriredad
