#include "Core/GameModels/Mat4d.h"

namespace vosk {

Mat4d Mat4d::rotation(double x, double y, double z, double w)
{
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

std::array<double, 3> Mat4d::transformPoint(const std::array<double, 3>& point) const
{
    std::array<double, 3> moved{};
    for (int row = 0; row < 3; ++row)
        moved[std::size_t(row)] = at(row, 0) * point[0] + at(row, 1) * point[1] + at(row, 2) * point[2] + at(row, 3);
    return moved;
}

} // namespace vosk
