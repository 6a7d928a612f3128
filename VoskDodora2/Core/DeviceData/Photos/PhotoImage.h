#pragma once

#include "Core/DeviceData/Photos/PhotoRecord.h"

#include <QByteArray>

namespace vosk {

// A photo's file contents with its record.
struct PhotoImage {
    QByteArray data;
    PhotoRecord record;

    bool operator==(const PhotoImage&) const = default;
};

} // namespace vosk
