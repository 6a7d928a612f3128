/*
 * Builds a surface's JSON reference and its descriptor list together, so the two agree.
 */
#include "Front/SurfaceArgument.h"

#include "ServiceWire/WireMessage.h"

namespace tarnwicksimulators {

SurfaceArgument SurfaceArgument::of(const riduzudidoduravavi::IOSurface& surfaceOrNull)
{
    if (!surfaceOrNull)
        return {duzudevi::Json(), {}};
    QList<int> descriptors{surfaceOrNull->descriptor()};
    // A negative doorbell means none, leaving one descriptor; the memfd goes first because the
    // JSON names index 0.
    if (surfaceOrNull->doorbell() >= 0)
        descriptors.append(surfaceOrNull->doorbell());
    return {servicewire::surfaceArgument(0), descriptors};
}

} // namespace tarnwicksimulators
