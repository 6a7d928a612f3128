#pragma once

#include "RIDuzudidodUravavi/Framebuffers/IOSurface.h"

#include <QString>

namespace tarnwicksimulators {

// The app's side of the connection: the three callbacks the service sends.
// A failed delivery is the client's own matter; callers never hear of it.
class SimulatorClient {
public:
    virtual ~SimulatorClient() = default;

    virtual void surfaceChanged(const QString& udid, const riduzudidoduravavi::IOSurface& surface) = 0;
    // The rotation is "rot0", "rot90", "rot180" or "rot270"; the size is in points.
    virtual void screenChanged(const QString& udid, const QString& rotation, double width, double height) = 0;
    virtual void ended(const QString& udid, const QString& reason) = 0;
};

} // namespace tarnwicksimulators
