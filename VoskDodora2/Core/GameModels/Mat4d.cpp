/*
 * Builds, multiplies, inverts and applies 4×4 transforms in double precision. Elements are reached
 * through at(row, column), so the arithmetic reads as on paper whatever the storage order, and
 * each operation returns a new value and leaves its operands alone.
 */
#include "Core/GameModels/Mat4d.h"

#include <cmath>
#include <utility>

namespace vosk {

Mat4d Mat4d::rotation(double x, double y, double z, double w)
{
    // Starts as the identity, so the last row and column need no setting. The quaternion 0, 0, 1,
    // 0 gives the diagonal -1, -1, 1, a half turn about z.
    Mat4d matrix;
    matrix.at(0, 0) = 1 - 2 * (y * y + z * z);
    matrix.at(0, 1) = 2 * (x * y - z * w);
    matrix.at(0, 2) = 2 * (x * z + y * w);
    matrix.at(1, 0) = 2 * (x * y + z * w);
    matrix.at(1, 1) = 1 - 2 * (x * x + z * z);
    matrix.at(1, 2) = 2 * (y * z - x * w);
    matrix.at(2, 0) = 2 * (x * z - y * w);
    matrix.at(2, 1) = 2 * (y * z + x * w);
    matrix.at(2, 2) = 1 - 2 * (x * x + y * y);
    return matrix;
}

// With column vectors, the product applies the other matrix first and this one second.
Mat4d Mat4d::operator*(const Mat4d& other) const
{
    Mat4d product;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += at(row, k) * other.at(k, column);
            product.at(row, column) = sum;
        }
    }
    return product;
}

Mat4d Mat4d::inverse() const
{
    // Gauss-Jordan elimination with partial pivoting on [M | I].
    double a[4][8];
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 8; ++column)
            a[row][column] = column < 4 ? at(row, column) : (column - 4 == row ? 1 : 0);
    for (int column = 0; column < 4; ++column) {
        int pivot = column;
        for (int row = column + 1; row < 4; ++row)
            if (std::abs(a[row][column]) > std::abs(a[pivot][column]))
                pivot = row;
        // The pivot is the largest entry left in the column, so zero here means that no row can
        // supply one and the matrix has no inverse.
        if (a[pivot][column] == 0)
            return identity();
        for (int k = 0; k < 8; ++k)
            std::swap(a[column][k], a[pivot][k]);
        // Kept aside because the loop turns a[column][column] itself into 1 before it reaches the
        // later entries; the factor below is copied for the same reason.
        const double divisor = a[column][column];
        for (int k = 0; k < 8; ++k)
            a[column][k] /= divisor;
        for (int row = 0; row < 4; ++row) {
            if (row == column)
                continue;
            const double factor = a[row][column];
            for (int k = 0; k < 8; ++k)
                a[row][k] -= factor * a[column][k];
        }
    }
    Mat4d inverted;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            inverted.at(row, column) = a[row][column + 4];
    return inverted;
}

std::array<double, 3> Mat4d::transformPoint(const std::array<double, 3>& point) const
{
    std::array<double, 3> moved{};
    for (int row = 0; row < 3; ++row)
        moved[std::size_t(row)] = at(row, 0) * point[0] + at(row, 1) * point[1] + at(row, 2) * point[2] + at(row, 3);
    return moved;
}

} // namespace vosk
