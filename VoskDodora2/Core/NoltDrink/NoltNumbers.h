#pragma once

#include <algorithm>
#include <cmath>

// Small number helpers of the drink's simulation.
namespace vosk::NoltNumbers {

// The value, or the fallback when it is not a finite number.
inline double finiteOr(double value, double fallback)
{
    return std::isfinite(value) ? value : fallback;
}

inline double unit(double x)
{
    return std::clamp(x, 0.0, 1.0);
}

// x²(3 − 2x) for x already within 0…1.
inline double smoothstep(double x)
{
    return x * x * (3 - 2 * x);
}

} // namespace vosk::NoltNumbers
