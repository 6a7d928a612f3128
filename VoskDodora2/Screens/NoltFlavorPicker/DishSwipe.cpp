/*
 * Sums one scroll's deltas and reports at most one turn; begin() must run before the next scroll,
 * or the spent flag swallows its movement.
 */
#include "Screens/NoltFlavorPicker/DishSwipe.h"

#include <cmath>

namespace vosk {

void DishSwipe::begin()
{
    m_translation = {};
    m_hasTurned = false;
}

std::optional<int> DishSwipe::move(QPointF delta)
{
    m_translation += delta;
    const double x = m_translation.x();
    if (m_hasTurned || std::abs(x) < distance || !(std::abs(m_translation.y()) < std::abs(x)))
        return std::nullopt;
    m_hasTurned = true;
    return x < 0 ? 1 : -1;
}

} // namespace vosk
