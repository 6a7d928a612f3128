#pragma once

#include "ServiceWire/SharedSurface.h"

#include <memory>

namespace riduzudidoduravavi {

// A simulator's screen surface as the service hands it on: the shared memfd
// surface mapped read-only, passed by reference and never copied here.
using IOSurface = std::shared_ptr<const servicewire::SharedSurface>;

// The surface's identity, as IOSurfaceGetID gives it.
inline quint64 surfaceIdentifier(const IOSurface& surface)
{
    return surface->surfaceID();
}

} // namespace riduzudidoduravavi
