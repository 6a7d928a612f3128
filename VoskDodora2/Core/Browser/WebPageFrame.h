#pragma once

#include "Foundation/Date.h"

#include <QImage>
#include <QString>

namespace vosk {

// A picture of a browser page, with the note its producer wrote about it.
struct WebPageFrame {
    QImage image;
    QString note;
    duzudevi::Date date;

    bool operator==(const WebPageFrame&) const = default;
};

} // namespace vosk
