#pragma once

#include "Support/SolidPng.h"

#include <QByteArray>
#include <QImage>

// The drawings the crash tests' child installs, so that a test can tell them
// from the ones installed before.
namespace vosk::testing::ChildDrawings {

inline QImage appIcon()
{
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::blue);
    return image;
}

inline QByteArray websiteIcon()
{
    return solidPng(Qt::blue, 100);
}

inline QByteArray gameIcon()
{
    return solidPng(Qt::green, 64);
}

} // namespace vosk::testing::ChildDrawings
