#pragma once

#include <QColor>
#include <QList>

namespace vosk {

// The colours of the welcome screen's backdrop: a diagonal gradient through
// the background colours and a glow near the top-leading corner.
struct NoltWavePalette {
    QList<QColor> background;
    QColor topGlow;

    // The welcome screen's palette whatever the desktop's appearance: plain
    // black, with no glow.
    static NoltWavePalette dark();

    friend bool operator==(const NoltWavePalette&, const NoltWavePalette&) = default;
};

} // namespace vosk
