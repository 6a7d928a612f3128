/*
 * Reads the palette's window text colour and replaces its alpha with a fixed opacity, so each
 * level follows whichever palette it is given.
 */
#include "Views/Style/HierarchicalColor.h"

namespace vosk::HierarchicalColor {
namespace {

QColor textAt(const QPalette& palette, double opacity)
{
    QColor color = palette.color(QPalette::WindowText);
    color.setAlphaF(opacity);
    return color;
}

} // namespace

QColor tertiary(const QPalette& palette)
{
    return textAt(palette, 0.3);
}

QColor separator(const QPalette& palette)
{
    return textAt(palette, 0.2);
}

QColor quaternary(const QPalette& palette)
{
    return textAt(palette, 0.1);
}

} // namespace vosk::HierarchicalColor
