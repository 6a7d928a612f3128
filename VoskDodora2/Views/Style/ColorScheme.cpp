/*
 * Derives light or dark by comparing palette lightness; equal values count as light.
 */
#include "Views/Style/ColorScheme.h"

#include <QPalette>

namespace vosk {

ColorScheme colorSchemeOf(const QPalette& palette)
{
    const bool windowIsDarker = palette.color(QPalette::Window).lightnessF() < palette.color(QPalette::WindowText).lightnessF();
    return windowIsDarker ? ColorScheme::dark : ColorScheme::light;
}

} // namespace vosk
