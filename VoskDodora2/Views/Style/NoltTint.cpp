/*
 * Holds the current flavour and works out the accent anew for each palette it is asked about, so
 * no colour is cached across a scheme change.
 */
#include "Views/Style/NoltTint.h"

#include <QPalette>

namespace vosk {

NoltTint& NoltTint::shared()
{
    static NoltTint* const instance = new NoltTint(NoltFlavors::stored());
    return *instance;
}

NoltTint::NoltTint(NoltFlavor flavor, QObject* parent)
    : QObject(parent)
    , m_flavor(flavor)
{
}

void NoltTint::setFlavor(NoltFlavor flavor)
{
    if (flavor == m_flavor)
        return;
    // Set before the signal goes out, so a slot that asks for flavor() or tintColor() already gets
    // the new one.
    m_flavor = flavor;
    emit flavorChanged(flavor);
}

QColor NoltTint::tintColor(const QPalette& palette) const
{
    return NoltFlavors::accentColor(colorSchemeOf(palette), m_flavor).value_or(palette.color(QPalette::Highlight));
}

} // namespace vosk
