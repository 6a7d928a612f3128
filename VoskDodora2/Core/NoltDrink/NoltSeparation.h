#pragma once

#include <algorithm>
#include <cmath>

namespace vosk {

// Pushes two round bodies apart along the line joining their centres until
// they are `distance` apart, each moving half the way. Returns whether they
// overlapped. Bodies at one spot part sideways.
inline bool separate(double& x1, double& y1, double& x2, double& y2, double distance)
{
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    const double apart = std::hypot(dx, dy);
    if (!(apart < distance))
        return false;
    const double shared = std::max(apart, 1e-6);
    const double ux = apart > 0 ? dx / apart : 1.0;
    const double uy = apart > 0 ? dy / apart : 0.0;
    const double move = (distance - shared) / 2;
    x1 -= ux * move;
    y1 -= uy * move;
    x2 += ux * move;
    y2 += uy * move;
    return true;
}

} // namespace vosk
