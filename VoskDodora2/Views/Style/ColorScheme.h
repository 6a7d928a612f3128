#pragma once

class QPalette;

namespace vosk {

// Whether the interface is drawn light or dark.
enum class ColorScheme { light, dark };

// Dark when the palette's window colour is darker than its text colour, as a
// dark desktop theme has it.
ColorScheme colorSchemeOf(const QPalette& palette);

} // namespace vosk
