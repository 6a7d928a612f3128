#pragma once

#include "Views/Style/NoltFlavor.h"

#include <QColor>
#include <QString>

#include <optional>

class QPalette;

// The colours of the app's main call-to-action buttons: the accent of the
// chosen bottle flavour as the fill and a label colour that stays readable
// on it. Pure, so every prominent button and spinner agree.
namespace vosk::ProminentButtonLook {

struct Inputs {
    bool isDark = false;
    bool isEnabled = true;
    // The flavour's accent; none for the classic flavour.
    std::optional<QColor> accent;
    // The flavour's label colour on its accent.
    QColor accentForeground;
    // The palette's subdued text colour, for a disabled button's label.
    QColor secondaryForeground;
    // The flavour's stored name ("classic", "matcha", ...).
    QString flavorName;
    double tintOpacity = 1.0;
};

struct Look {
    QColor tint;
    QColor label;
    // "vosk-prominent-<dark|light>-<flavour>": a new identity means the
    // button is restyled rather than merely repainted.
    QString identity;

    bool operator==(const Look&) const = default;
};

Look look(const Inputs& inputs);

// The capsule's fill as drawn: the tint, dimmed while disabled and darker
// while pressed.
QColor fill(const Look& look, bool isEnabled, bool isPressed);

// The inputs for a flavour on a palette: the flavour's accent and label
// colours for the palette's colour scheme.
Inputs inputsFor(NoltFlavor flavor, const QPalette& palette, bool isEnabled);

} // namespace vosk::ProminentButtonLook
