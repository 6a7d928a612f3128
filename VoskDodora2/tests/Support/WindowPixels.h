#pragma once

#include <QBackingStore>
#include <QImage>
#include <QRect>
#include <QWidget>

#include <algorithm>

namespace vosk::testing {

// The darkest grey of a part of a window (in the window's coordinates), as
// its last paint left it on the screen: read from the backing store, which
// the offscreen platform keeps as an image.
inline int darkestIn(QWidget& window, QRect part)
{
    const auto* painted = static_cast<const QImage*>(window.backingStore()->paintDevice());
    int darkest = 255;
    for (int y = part.top(); y <= part.bottom(); ++y) {
        for (int x = part.left(); x <= part.right(); ++x)
            darkest = std::min(darkest, qGray(painted->pixel(x, y)));
    }
    return darkest;
}

} // namespace vosk::testing
