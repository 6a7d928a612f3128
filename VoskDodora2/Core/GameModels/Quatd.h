#pragma once

#include "Core/GameModels/Mat4d.h"

#include <cmath>

namespace vosk {

// A double-precision quaternion, vector part first: x, y, z, w. p * q turns
// by q first, then by p (the Hamilton product).
struct Quatd {
    double x = 0;
    double y = 0;
    double z = 0;
    double w = 1;

    static Quatd identity() { return {}; }
    // The rotation of a matrix's upper-left part, its columns unscaled first.
    static Quatd ofMatrix(const Mat4d& matrix);

    double length() const { return std::sqrt(x * x + y * y + z * z + w * w); }
    double dot(const Quatd& other) const { return x * other.x + y * other.y + z * other.z + w * other.w; }
    // Of length 1; the identity when of length 0.
    Quatd normalized() const;
    Quatd inverse() const;
    Quatd negated() const { return {-x, -y, -z, -w}; }
    Quatd operator*(const Quatd& other) const;
    Quatd operator+(const Quatd& other) const { return {x + other.x, y + other.y, z + other.z, w + other.w}; }
    Quatd scaled(double factor) const { return {x * factor, y * factor, z * factor, w * factor}; }
    // The spherical blend towards b at f, along the shorter way.
    static Quatd slerp(const Quatd& a, Quatd b, double f);

    bool operator==(const Quatd&) const = default;
};

} // namespace vosk
