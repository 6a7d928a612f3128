/*
 * Chooses a pour for each flavour and sets up its motion, either as a new object for the caller or
 * as a shared one created on first request. Whoever calls motion() for the same flavour gets the
 * same object, so changes made through one reference show in the others.
 */
#include "Screens/NoltBottle/NoltFlavorMotions.h"

#include "Screens/NoltBottle/NoltSloshMotion.h"

#include <map>

namespace vosk::NoltFlavorMotions {

NoltPour pourOf(NoltFlavor flavor)
{
    switch (flavor) {
    case NoltFlavor::strawberry:
        return NoltPour::syrupSwirl;
    case NoltFlavor::boba:
        return NoltPour::pearlsLast;
    case NoltFlavor::matcha:
        return NoltPour::latte;
    case NoltFlavor::icedMatcha:
        return NoltPour::iced;
    case NoltFlavor::thaiTea:
        return NoltPour::icedTea;
    case NoltFlavor::classic:
    case NoltFlavor::chocolate:
    case NoltFlavor::banana:
        break;
    }
    return NoltPour::plain;
}

NoltSloshMotion& motion(NoltFlavor flavor)
{
    static std::map<NoltFlavor, std::unique_ptr<NoltSloshMotion>> motions;
    // A first lookup inserts a null pointer, which is then filled in place. Later insertions do
    // not move the motion, so references handed out stay valid.
    std::unique_ptr<NoltSloshMotion>& kept = motions[flavor];
    if (!kept)
        kept = makeMotion(flavor);
    return *kept;
}

std::unique_ptr<NoltSloshMotion> makeMotion(NoltFlavor flavor)
{
    auto made = std::make_unique<NoltSloshMotion>();
    // Both schemes agree on what the drink carries.
    const NoltLook look = NoltFlavors::look(flavor, ColorScheme::light);
    made->setHasPearls(look.pearlTone.has_value());
    made->setHasIce(look.hasIce);
    made->setPour(pourOf(flavor));
    return made;
}

} // namespace vosk::NoltFlavorMotions
