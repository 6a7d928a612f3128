/*
 * Turns a flavour, a palette and an enabled state into button colours without keeping any state.
 * inputsFor gathers the values, look resolves them to a tint, a label and an identity, and fill
 * derives the colour to paint from that look and the momentary state.
 */
#include "Views/Controls/ProminentButtonLook.h"

#include "Views/Style/ColorScheme.h"

#include <QPalette>

namespace vosk::ProminentButtonLook {

// The classic flavour has no accent: white on a dark interface, black on a
// light one.
Look look(const Inputs& inputs)
{
    QColor tint = inputs.accent.value_or(inputs.isDark ? QColor(Qt::white) : QColor(Qt::black));
    // Scales the accent's own alpha instead of replacing it: 0.8 at an opacity of 0.5 gives 0.4.
    tint.setAlphaF(tint.alphaF() * inputs.tintOpacity);
    const QColor label = inputs.isEnabled ? inputs.accentForeground : inputs.secondaryForeground;
    // The enabled state is no part of the identity, so toggling it repaints without a restyle.
    const QString identity = QStringLiteral("vosk-prominent-%1-%2").arg(inputs.isDark ? QStringLiteral("dark") : QStringLiteral("light"), inputs.flavorName);
    return {tint, label, identity};
}

QColor fill(const Look& look, bool isEnabled, bool isPressed)
{
    constexpr double disabledFillOpacity = 0.5;
    constexpr int pressedFillDarkening = 115;
    QColor fill = look.tint;
    // Disabled wins over pressed, so a disabled fill is never darkened.
    if (!isEnabled)
        fill.setAlphaF(fill.alphaF() * disabledFillOpacity);
    else if (isPressed)
        fill = fill.darker(pressedFillDarkening);
    return fill;
}

Inputs inputsFor(NoltFlavor flavor, const QPalette& palette, bool isEnabled)
{
    const ColorScheme scheme = colorSchemeOf(palette);
    return {scheme == ColorScheme::dark,
            isEnabled,
            NoltFlavors::accentColor(scheme, flavor),
            NoltFlavors::accentForeground(scheme, flavor),
            palette.color(QPalette::PlaceholderText),
            NoltFlavors::rawValue(flavor),
            1.0};
}

} // namespace vosk::ProminentButtonLook
