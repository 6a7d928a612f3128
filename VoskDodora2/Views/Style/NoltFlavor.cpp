/*
 * Keeps a table of the flavours' names and accents, and builds each flavour's drink from two
 * shared recipes. Lookups by flavour index the table directly, while lookups by text search it.
 * The stored choice travels as a raw value in both directions, so text in the settings that
 * matches no row ends up as classic.
 */
#include "Views/Style/NoltFlavor.h"

#include "Settings/UserDefaults.h"

namespace vosk::NoltFlavors {
namespace {

struct FlavorRow {
    NoltFlavor flavor;
    // The text that save puts into the settings; renaming one makes a choice stored under the
    // former text read back as classic.
    const char* rawValue;
    const char* displayName;
    // Red, green, blue for the light and the dark scheme; none for classic.
    std::optional<std::array<double, 3>> lightAccent;
    std::optional<std::array<double, 3>> darkAccent;
};

// The rows stand in the order of the enum, because rowOf uses the enum's value as the index:
// matcha has the value 5 and finds the sixth row. A new flavour needs its row at the matching
// position and a larger array.
const std::array<FlavorRow, 8> flavorRows{{
    {NoltFlavor::classic, "classic", "Classic", std::nullopt, std::nullopt},
    {NoltFlavor::strawberry, "strawberry", "Strawberry Nolt", {{0.86, 0.29, 0.43}}, {{1.0, 0.58, 0.67}}},
    {NoltFlavor::chocolate, "chocolate", "Chocolate Nolt", {{0.47, 0.29, 0.18}}, {{0.78, 0.58, 0.45}}},
    {NoltFlavor::banana, "banana", "Banana Nolt", {{0.99, 0.85, 0.42}}, {{1.0, 0.85, 0.42}}},
    {NoltFlavor::boba, "boba", "Boba Nolt Tea", {{0.6, 0.4, 0.2}}, {{0.9, 0.71, 0.48}}},
    {NoltFlavor::matcha, "matcha", "Matcha Latte", {{0.36, 0.51, 0.17}}, {{0.7, 0.83, 0.47}}},
    {NoltFlavor::icedMatcha, "icedMatcha", "Iced Matcha", {{0.3, 0.52, 0.22}}, {{0.62, 0.84, 0.48}}},
    {NoltFlavor::thaiTea, "thaiTea", "Thai Iced Tea", {{0.88, 0.42, 0.06}}, {{1.0, 0.62, 0.3}}},
}};

const FlavorRow& rowOf(NoltFlavor flavor)
{
    return flavorRows[static_cast<std::size_t>(flavor)];
}

QColor rgb(double red, double green, double blue)
{
    return QColor::fromRgbF(float(red), float(green), float(blue));
}

// The plain drink of classic, which iced matcha shares under its green layer.
NoltLook plainDrink(ColorScheme scheme)
{
    NoltLook look;
    if (scheme == ColorScheme::light) {
        look.tone = rgb(0.99, 0.988, 0.982);
        look.shade = rgb(0.25, 0.232, 0.205);
        look.bodyDepth = 0.62;
    } else {
        look.tone = rgb(0.962, 0.962, 0.959);
        look.shade = rgb(0.385, 0.388, 0.395);
        look.bodyDepth = 0.46;
    }
    look.foamTone = Qt::white;
    return look;
}

// Leaves the foam height, the ice and the optional tones at their defaults; look adds them for the
// flavours that have them.
NoltLook drink(QColor tone, QColor shade, double bodyDepth, double gloss)
{
    NoltLook look;
    look.tone = tone;
    look.shade = shade;
    look.bodyDepth = bodyDepth;
    look.foamTone = Qt::white;
    look.gloss = gloss;
    return look;
}

} // namespace

QString rawValue(NoltFlavor flavor)
{
    return QString::fromLatin1(rowOf(flavor).rawValue);
}

std::optional<NoltFlavor> fromRawValue(const QString& text)
{
    for (const FlavorRow& row : flavorRows) {
        if (text == QLatin1String(row.rawValue))
            return row.flavor;
    }
    return std::nullopt;
}

QString displayName(NoltFlavor flavor)
{
    return QString::fromLatin1(rowOf(flavor).displayName);
}

std::optional<QColor> accentColor(ColorScheme scheme, NoltFlavor flavor)
{
    const FlavorRow& row = rowOf(flavor);
    // Classic has neither accent, so the test below must come before the values are read. Thai tea
    // in the dark scheme gives 1.0, 0.62, 0.3.
    const auto& accent = scheme == ColorScheme::dark ? row.darkAccent : row.lightAccent;
    if (!accent)
        return std::nullopt;
    return rgb((*accent)[0], (*accent)[1], (*accent)[2]);
}

QColor accentForeground(ColorScheme scheme, NoltFlavor flavor)
{
    // The || binds before the ?:, so either condition alone gives black. Banana's light accent
    // (0.99, 0.85, 0.42) is so pale that white on it would hardly show.
    return scheme == ColorScheme::dark || flavor == NoltFlavor::banana ? QColor(Qt::black) : QColor(Qt::white);
}

NoltLook look(NoltFlavor flavor, ColorScheme scheme)
{
    // Only classic and iced matcha depend on the scheme; the other drinks look the same in light
    // and dark.
    switch (flavor) {
    case NoltFlavor::classic:
        return plainDrink(scheme);
    case NoltFlavor::strawberry: {
        NoltLook look = drink(rgb(0.975, 0.785, 0.825), rgb(0.15, 0.27, 0.23), 0.48, 0.2);
        look.syrupTone = rgb(0.8, 0.12, 0.26);
        return look;
    }
    case NoltFlavor::chocolate:
        return drink(rgb(0.62, 0.43, 0.31), rgb(0.36, 0.42, 0.46), 0.5, 0.45);
    case NoltFlavor::banana:
        return drink(rgb(0.985, 0.885, 0.585), rgb(0.18, 0.24, 0.42), 0.45, 0.25);
    case NoltFlavor::boba: {
        NoltLook look = drink(rgb(0.86, 0.73, 0.57), rgb(0.2, 0.25, 0.33), 0.5, 0.2);
        look.pearlTone = rgb(0.16, 0.085, 0.045);
        return look;
    }
    case NoltFlavor::matcha: {
        NoltLook look = drink(rgb(0.77, 0.85, 0.6), rgb(0.3, 0.2, 0.32), 0.5, 0.15);
        look.foamHeight = 0.06;
        look.foamTone = rgb(0.93, 0.965, 0.865);
        look.shotTone = rgb(0.29, 0.48, 0.12);
        return look;
    }
    case NoltFlavor::icedMatcha: {
        // Starts from the plain drink, so tone, shade and body depth still follow the scheme
        // beneath the green layer.
        NoltLook look = plainDrink(scheme);
        look.gloss = 0.15;
        look.layerTone = rgb(0.5, 0.67, 0.29);
        look.hasIce = true;
        return look;
    }
    case NoltFlavor::thaiTea: {
        NoltLook look = drink(rgb(0.97, 0.52, 0.11), rgb(0.1, 0.3, 0.5), 0.5, 0.2);
        look.layerTone = rgb(0.985, 0.9, 0.77);
        look.hasIce = true;
        return look;
    }
    }
    // Reached only by a value that is none of the enumerators.
    return plainDrink(scheme);
}

NoltFlavor stored()
{
    const std::optional<QString> text = duzudevi::UserDefaults::shared()->string(storageKey);
    return text ? fromRawValue(*text).value_or(NoltFlavor::classic) : NoltFlavor::classic;
}

void save(NoltFlavor flavor)
{
    // Writes the settings and nothing else: a NoltTint that already exists keeps its flavour until
    // setFlavor is called on it.
    duzudevi::UserDefaults::shared()->setValue(storageKey, rawValue(flavor));
}

} // namespace vosk::NoltFlavors
