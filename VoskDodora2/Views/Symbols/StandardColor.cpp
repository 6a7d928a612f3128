/*
 * Picks one of two fixed values for a named colour by the scheme of the given palette, and reads
 * secondary from the palette itself.
 */
#include "Views/Symbols/StandardColor.h"

#include "Views/Style/ColorScheme.h"

namespace vosk {
namespace {

// The values are written as 0xAARRGGBB. QColor::fromRgb ignores the alpha byte, so the result is
// opaque whatever that byte says.
QColor variant(bool dark, QRgb light, QRgb darkVariant)
{
    return QColor::fromRgb(dark ? darkVariant : light);
}

} // namespace

QColor standardColor(StandardColor color, const QPalette& palette)
{
    const bool dark = colorSchemeOf(palette) == ColorScheme::dark;
    switch (color) {
    case StandardColor::blue:
        return variant(dark, 0xFF007AFF, 0xFF0A84FF);
    case StandardColor::orange:
        return variant(dark, 0xFFFF9500, 0xFFFF9F0A);
    case StandardColor::yellow:
        return variant(dark, 0xFFFFCC00, 0xFFFFD60A);
    case StandardColor::purple:
        return variant(dark, 0xFFAF52DE, 0xFFBF5AF2);
    case StandardColor::green:
        return variant(dark, 0xFF34C759, 0xFF30D158);
    case StandardColor::teal:
        return variant(dark, 0xFF30B0C7, 0xFF40C8E0);
    case StandardColor::pink:
        return variant(dark, 0xFFFF2D55, 0xFFFF375F);
    case StandardColor::red:
        return variant(dark, 0xFFFF3B30, 0xFFFF453A);
    case StandardColor::secondary:
        // Leaves the switch for the palette lookup below, which also answers a value that is none
        // of the enumerators.
        break;
    }
    return palette.color(QPalette::PlaceholderText);
}

} // namespace vosk
