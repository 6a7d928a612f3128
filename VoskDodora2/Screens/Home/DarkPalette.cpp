/*
 * Builds a fixed palette from a few dark greys and a light text colour.
 */
#include "Screens/Home/DarkPalette.h"

namespace vosk {

QPalette darkPalette()
{
    const QColor window(28, 28, 30);
    const QColor surface(44, 44, 46);
    const QColor text(242, 242, 247);
    // Qt derives the remaining roles from these two colours.
    QPalette palette(text, window);
    palette.setColor(QPalette::Base, QColor(18, 18, 20));
    palette.setColor(QPalette::AlternateBase, surface);
    palette.setColor(QPalette::Button, surface);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::PlaceholderText, QColor(142, 142, 147));
    // setColor without a group writes all groups, so the disabled colours must come after the
    // general ones or they would be overwritten.
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(99, 99, 102));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(99, 99, 102));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(99, 99, 102));
    return palette;
}

} // namespace vosk
