#pragma once

#include <array>

namespace vosk {

// A 4×4 double matrix acting on column vectors, stored column after column
// as glTF stores it (Qt's matrices are single precision).
struct Mat4d {
    std::array<double, 16> values{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4d identity() { return {}; }
    // The rotation of the quaternion x, y, z, w, taken as it is (not normalised).
    static Mat4d rotation(double x, double y, double z, double w);

    double at(int row, int column) const { return values[std::size_t(column * 4 + row)]; }
    double& at(int row, int column) { return values[std::size_t(column * 4 + row)]; }

    Mat4d operator*(const Mat4d& other) const;
    // The full inverse; the identity for a matrix that has none.
    Mat4d inverse() const;
    std::array<double, 3> translation() const { return {at(0, 3), at(1, 3), at(2, 3)}; }
    // The point (w = 1) moved by the matrix.
    std::array<double, 3> transformPoint(const std::array<double, 3>& point) const;

    bool operator==(const Mat4d&) const = default;
};

} // namespace vosk
