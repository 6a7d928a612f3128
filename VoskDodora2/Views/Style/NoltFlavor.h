#pragma once

#include "Views/Style/ColorScheme.h"

#include <QColor>
#include <QString>

#include <array>
#include <optional>

namespace vosk {

// The eight flavours of the mascot's bottle. The chosen one is the app's
// theme: its accent colours prominent controls.
enum class NoltFlavor { classic, strawberry, chocolate, banana, boba, matcha, icedMatcha, thaiTea };

// How a flavour's drink is drawn.
struct NoltLook {
    QColor tone;
    QColor shade;
    double bodyDepth = 0;
    double foamHeight = 0;
    QColor foamTone;
    double gloss = 0;
    std::optional<QColor> pearlTone;
    std::optional<QColor> shotTone;
    std::optional<QColor> layerTone;
    bool hasIce = false;
    std::optional<QColor> syrupTone;

    bool operator==(const NoltLook&) const = default;
};

namespace NoltFlavors {

inline const QString storageKey = QStringLiteral("home.noltFlavor");

// In the order the flavour picker lays them out.
inline constexpr std::array<NoltFlavor, 8> allCases{NoltFlavor::classic, NoltFlavor::strawberry, NoltFlavor::chocolate,
                                                     NoltFlavor::banana,  NoltFlavor::boba,       NoltFlavor::matcha,
                                                     NoltFlavor::icedMatcha, NoltFlavor::thaiTea};

QString rawValue(NoltFlavor flavor);
// Exact, case-sensitive match of a raw value.
std::optional<NoltFlavor> fromRawValue(const QString& text);
QString displayName(NoltFlavor flavor);

// None for classic: screens then use their own default colour.
std::optional<QColor> accentColor(ColorScheme scheme, NoltFlavor flavor);
// Black in the dark scheme and on banana, white otherwise.
QColor accentForeground(ColorScheme scheme, NoltFlavor flavor);
NoltLook look(NoltFlavor flavor, ColorScheme scheme);

// The stored choice; classic when there is none or it names no flavour.
NoltFlavor stored();
void save(NoltFlavor flavor);

} // namespace NoltFlavors

} // namespace vosk
