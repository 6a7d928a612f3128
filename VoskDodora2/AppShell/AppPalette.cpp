/*
 * Turns the desktop's colour scheme into Qt's application palette, once when called and again at
 * each change signal.
 */
#include "AppShell/AppPalette.h"

#include "Screens/Home/DarkPalette.h"
#include "Views/Style/DesktopColorScheme.h"

#include <QApplication>
#include <QStyle>

namespace vosk {

QPalette AppPalette::forScheme(ColorScheme scheme)
{
    // The light palette comes from the current style, so it needs an existing QApplication.
    return scheme == ColorScheme::dark ? darkPalette() : QApplication::style()->standardPalette();
}

void AppPalette::followDesktop(QApplication& application)
{
    DesktopColorScheme& desktop = DesktopColorScheme::shared();
    QApplication::setPalette(forScheme(desktop.scheme()));
    QObject::connect(&desktop, &DesktopColorScheme::changed, &application,
                     [](ColorScheme scheme) { QApplication::setPalette(forScheme(scheme)); });
}

} // namespace vosk
