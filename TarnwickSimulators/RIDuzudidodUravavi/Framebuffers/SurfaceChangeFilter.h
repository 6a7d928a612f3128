#pragma once

#include "RIDuzudidodUravavi/Framebuffers/IOSurface.h"

#include <mutex>
#include <optional>

namespace riduzudidoduravavi {

// Lets a surface change through only when the surface's presence or
// identity differs from the one delivered last.
class SurfaceChangeFilter {
public:
    explicit SurfaceChangeFilter(const IOSurface& initial)
    {
        if (initial)
            m_currentSurfaceID = surfaceIdentifier(initial);
    }

    bool shouldDeliver(const IOSurface& surface)
    {
        std::scoped_lock lock(m_lock);
        const std::optional<quint64> offered = surface ? std::optional<quint64>(surfaceIdentifier(surface)) : std::nullopt;
        if (offered == m_currentSurfaceID)
            return false;
        m_currentSurfaceID = offered;
        return true;
    }

private:
    std::mutex m_lock;
    std::optional<quint64> m_currentSurfaceID;
};

} // namespace riduzudidoduravavi
