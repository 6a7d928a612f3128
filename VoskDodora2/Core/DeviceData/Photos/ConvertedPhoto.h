#pragma once

#include <QByteArray>

namespace vosk {

// A photo written anew in another format, with its pixel size.
struct ConvertedPhoto {
    QByteArray data;
    int width = 0;
    int height = 0;

    bool operator==(const ConvertedPhoto&) const = default;
};

} // namespace vosk
