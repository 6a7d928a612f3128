/*
 * Does the quaternion arithmetic for turning matrices into rotations and blending between them.
 * ofMatrix() and the near-parallel branch of slerp() finish with normalized(), which gives the
 * identity where a length cannot be divided by.
 */
#include "Core/GameModels/Quatd.h"

namespace vosk {

Quatd Quatd::normalized() const
{
    const double size = length();
    // An infinite or NaN length also gives the identity, so it does not spread into later
    // products.
    if (size == 0 || !std::isfinite(size))
        return identity();
    return scaled(1 / size);
}

Quatd Quatd::inverse() const
{
    const double squared = dot(*this);
    if (squared == 0)
        return identity();
    // The conjugate over the squared length also inverts quaternions not of length 1: w = 2 gives
    // 2 / 4 = 0.5.
    return Quatd{-x, -y, -z, w}.scaled(1 / squared);
}

Quatd Quatd::operator*(const Quatd& q) const
{
    return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
            w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
}

Quatd Quatd::slerp(const Quatd& a, Quatd b, double f)
{
    double d = a.dot(b);
    // A quaternion and its negation are the same turn; flipping b picks the shorter way.
    if (d < 0) {
        b = b.negated();
        d = -d;
    }
    // Near 1 the sine below approaches 0, so a straight blend, normalized, replaces the division.
    if (d > 0.9995)
        return (a + (b + a.negated()).scaled(f)).normalized();
    const double theta = std::acos(d);
    const double sine = std::sin(theta);
    return a.scaled(std::sin((1 - f) * theta) / sine) + b.scaled(std::sin(f * theta) / sine);
}

Quatd Quatd::ofMatrix(const Mat4d& matrix)
{
    double r[3][3];
    for (int column = 0; column < 3; ++column) {
        const double size = std::sqrt(matrix.at(0, column) * matrix.at(0, column) + matrix.at(1, column) * matrix.at(1, column)
                                      + matrix.at(2, column) * matrix.at(2, column));
        for (int row = 0; row < 3; ++row)
            r[row][column] = size == 0 ? 0 : matrix.at(row, column) / size;
    }
    const double trace = r[0][0] + r[1][1] + r[2][2];
    Quatd q;
    // Each branch divides by a root kept well away from 0. A half turn about x has diagonal 1, -1,
    // -1 and trace -1, so the next branch gives s = 4 and x = 1.
    if (trace >= 0) {
        const double s = std::sqrt(trace + 1) * 2;
        q = {(r[2][1] - r[1][2]) / s, (r[0][2] - r[2][0]) / s, (r[1][0] - r[0][1]) / s, s / 4};
    } else if (r[0][0] >= r[1][1] && r[0][0] >= r[2][2]) {
        const double s = std::sqrt(1 + r[0][0] - r[1][1] - r[2][2]) * 2;
        q = {s / 4, (r[0][1] + r[1][0]) / s, (r[0][2] + r[2][0]) / s, (r[2][1] - r[1][2]) / s};
    } else if (r[1][1] >= r[2][2]) {
        const double s = std::sqrt(1 + r[1][1] - r[0][0] - r[2][2]) * 2;
        q = {(r[0][1] + r[1][0]) / s, s / 4, (r[1][2] + r[2][1]) / s, (r[0][2] - r[2][0]) / s};
    } else {
        const double s = std::sqrt(1 + r[2][2] - r[0][0] - r[1][1]) * 2;
        q = {(r[0][2] + r[2][0]) / s, (r[1][2] + r[2][1]) / s, s / 4, (r[1][0] - r[0][1]) / s};
    }
    return q.normalized();
}

} // namespace vosk
