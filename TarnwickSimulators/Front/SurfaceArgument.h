#pragma once

#include "RIDuzudidodUravavi/Framebuffers/IOSurface.h"

#include "Json/Json.h"

#include <QList>

namespace tarnwicksimulators {

// A surface as a wire argument: {"surface": k} with the memfd at k of the
// datagram's descriptors and its doorbell after it; null for none.
struct SurfaceArgument {
    duzudevi::Json argument;
    QList<int> descriptors;

    static SurfaceArgument of(const riduzudidoduravavi::IOSurface& surfaceOrNull);
};

} // namespace tarnwicksimulators
