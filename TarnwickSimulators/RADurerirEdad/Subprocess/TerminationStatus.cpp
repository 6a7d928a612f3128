/*
 * Splits a raw wait status: 9 gives signal 9, and 0x0300 gives exit code 3.
 */
#include "RADurerirEdad/Subprocess/TerminationStatus.h"

namespace radureriredad {

TerminationStatus TerminationStatus::fromStatLoc(qint32 statLoc)
{
    const qint32 low = statLoc & 0x7f;
    if (low != 0 && low != 0x7f)
        return signalled(low);
    return exited((statLoc >> 8) & 0xff);
}

} // namespace radureriredad
