/*
 * Gives the gradient two equal black stops and a fully transparent glow.
 */
#include "Screens/Welcome/NoltWavePalette.h"

namespace vosk {

NoltWavePalette NoltWavePalette::dark()
{
    return {{QColor(Qt::black), QColor(Qt::black)}, QColor(Qt::transparent)};
}

} // namespace vosk
