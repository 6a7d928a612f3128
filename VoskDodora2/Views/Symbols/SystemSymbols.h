#pragma once

#include <QColor>
#include <QIcon>
#include <QString>
#include <QStringList>

#include <optional>

// The system symbols the screens name (chevrons, marks, file kinds, ...)
// drawn with the icons of the Breeze theme, read from its compiled resource
// file so that they look the same on every desktop and offscreen.
namespace vosk::SystemSymbols {

// The theme's resource file; TARNWICK_ICON_THEME names another one.
QString iconThemeFile();
// Makes the theme's icons readable; true when they are. The first icon
// asked for does it; later calls find it done.
bool registerIconTheme();

// The icon of a system symbol, tinted when a tint is given and otherwise in
// the palette's text colour; a drawn placeholder when the symbol has no
// icon here.
QIcon icon(const QString& symbolName, std::optional<QColor> tint = std::nullopt);
// Whether icon() draws the placeholder for the symbol.
bool isPlaceholder(const QString& symbolName);

// Every symbol name the table maps.
QStringList symbolNames();
// The theme's icon name of a symbol; empty when the table has none.
QString themeIconName(const QString& symbolName);

} // namespace vosk::SystemSymbols
