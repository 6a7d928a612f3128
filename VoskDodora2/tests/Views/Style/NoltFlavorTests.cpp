/*
 * Checks the flavour table and the colours drawn from it, the flavour kept in the user defaults,
 * and the tint object that announces a change. The first three tests call NoltFlavors directly and
 * keep no state. The stored-choice test reads and writes through a ScopedUserDefaults, and the
 * last one drives a NoltTint with hand-made palettes.
 */
#include "Views/Style/NoltFlavor.h"
#include "Views/Style/NoltTint.h"

#include "ScopedUserDefaults.h"

#include <QPalette>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

// QColor compares channels at 16 bits, so the expected values are given as fractions: 0.62 becomes
// 40632 of 65535, while the nearest 8-bit step, 158, widens to 40606 and would not be equal.
QColor rgb(double red, double green, double blue)
{
    return QColor::fromRgbF(float(red), float(green), float(blue));
}

} // namespace

TEST(NoltFlavor, ListsTheEightFlavoursInPickerOrderByTheirRawNames)
{
    QStringList names;
    for (const NoltFlavor flavor : NoltFlavors::allCases) {
        names << NoltFlavors::rawValue(flavor);
        // If two flavours shared a raw name, this would fail for one of them, since a name can
        // lead back to only one flavour.
        EXPECT_EQ(NoltFlavors::fromRawValue(NoltFlavors::rawValue(flavor)), flavor);
    }
    EXPECT_EQ(names, (QStringList{"classic", "strawberry", "chocolate", "banana", "boba", "matcha", "icedMatcha", "thaiTea"}));
    EXPECT_EQ(NoltFlavors::displayName(NoltFlavor::boba), QStringLiteral("Boba Nolt Tea"));
}

TEST(NoltFlavor, AccentColoursFollowTheSchemeAndClassicHasNone)
{
    EXPECT_EQ(NoltFlavors::accentColor(ColorScheme::light, NoltFlavor::classic), std::nullopt);
    EXPECT_EQ(NoltFlavors::accentColor(ColorScheme::dark, NoltFlavor::classic), std::nullopt);
    EXPECT_EQ(NoltFlavors::accentColor(ColorScheme::light, NoltFlavor::icedMatcha), rgb(0.3, 0.52, 0.22));
    EXPECT_EQ(NoltFlavors::accentColor(ColorScheme::dark, NoltFlavor::icedMatcha), rgb(0.62, 0.84, 0.48));
    EXPECT_EQ(NoltFlavors::accentColor(ColorScheme::light, NoltFlavor::strawberry), rgb(0.86, 0.29, 0.43));
    EXPECT_EQ(NoltFlavors::accentColor(ColorScheme::dark, NoltFlavor::thaiTea), rgb(1.0, 0.62, 0.3));

    for (const NoltFlavor flavor : NoltFlavors::allCases) {
        // Classic is in this loop too: it has no accent colour, yet still needs a foreground.
        EXPECT_EQ(NoltFlavors::accentForeground(ColorScheme::dark, flavor), QColor(Qt::black));
        EXPECT_EQ(NoltFlavors::accentForeground(ColorScheme::light, flavor),
                  flavor == NoltFlavor::banana ? QColor(Qt::black) : QColor(Qt::white));
    }
}

TEST(NoltFlavor, IcedMatchaPoursClassicsDrinkUnderItsGreenLayer)
{
    const NoltLook classic = NoltFlavors::look(NoltFlavor::classic, ColorScheme::dark);
    const NoltLook iced = NoltFlavors::look(NoltFlavor::icedMatcha, ColorScheme::dark);
    EXPECT_EQ(iced.tone, classic.tone);
    EXPECT_EQ(iced.shade, classic.shade);
    EXPECT_EQ(iced.bodyDepth, classic.bodyDepth);
    EXPECT_NE(iced, classic);
    EXPECT_EQ(iced.layerTone, rgb(0.5, 0.67, 0.29));
    EXPECT_TRUE(iced.hasIce);
    EXPECT_EQ(NoltFlavors::look(NoltFlavor::boba, ColorScheme::light), NoltFlavors::look(NoltFlavor::boba, ColorScheme::dark));
    EXPECT_EQ(NoltFlavors::look(NoltFlavor::matcha, ColorScheme::light).foamHeight, 0.06);
}

TEST(NoltFlavor, TheStoredChoiceIsMatchedExactlyAndElseClassic)
{
    testsupport::ScopedUserDefaults defaults;
    EXPECT_EQ(NoltFlavors::stored(), NoltFlavor::classic);
    // The first differs from a raw name only by its capital, so this also rules out matching
    // without regard to case.
    for (const QString& unknown : {QStringLiteral("Matcha"), QStringLiteral("latte")}) {
        defaults->setValue(NoltFlavors::storageKey, unknown);
        EXPECT_EQ(NoltFlavors::stored(), NoltFlavor::classic) << unknown.toStdString();
    }
    NoltFlavors::save(NoltFlavor::icedMatcha);
    // The raw name is what gets stored, so renaming a flavour's raw value would turn a saved
    // choice into classic.
    EXPECT_EQ(defaults->string(NoltFlavors::storageKey), QStringLiteral("icedMatcha"));
    EXPECT_EQ(NoltFlavors::stored(), NoltFlavor::icedMatcha);
}

TEST(NoltFlavor, TheThemeTellsOnlyOfAnotherFlavourAndTintsClassicWithThePalette)
{
    NoltTint tint(NoltFlavor::classic);
    QSignalSpy changes(&tint, &NoltTint::flavorChanged);
    tint.setFlavor(NoltFlavor::classic);
    EXPECT_EQ(changes.count(), 0);
    QPalette light;
    light.setColor(QPalette::Window, Qt::white);
    light.setColor(QPalette::WindowText, Qt::black);
    light.setColor(QPalette::Highlight, Qt::blue);
    // Classic has no accent, so the palette's Highlight comes through.
    EXPECT_EQ(tint.tintColor(light), QColor(Qt::blue));

    tint.setFlavor(NoltFlavor::matcha);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(tint.tintColor(light), rgb(0.36, 0.51, 0.17));
    // Highlight stays blue in the copy, so the result shows that matcha's accent wins over it and
    // that the scheme is taken from the palette passed in.
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    dark.setColor(QPalette::WindowText, Qt::white);
    EXPECT_EQ(tint.tintColor(dark), rgb(0.7, 0.83, 0.47));
}

} // namespace vosk::testing
