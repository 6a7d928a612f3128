/*
 * Checks how a flavour, a palette and the enabled state become the tint, label colour and identity
 * of a prominent button. The first tests call the look function on plain inputs; the last one
 * drives a real button through the same states and compares its look with what that function
 * returns. The flavour lives in one shared NoltTint, so changing it reaches a button that is
 * already open.
 */
#include "Views/Controls/ProminentButton.h"
#include "Views/Controls/ProminentButtonLook.h"
#include "Views/Controls/ProminentButtonSpinner.h"
#include "Views/Style/NoltTint.h"
#include "Support/ScopedFlavor.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace vosk {
namespace {

using ProminentButtonLook::Look;

// Only the window and text colours differ between the schemes, so they alone tell dark from light.
// The placeholder grey is the same in both and is the label colour expected of a disabled button.
QPalette paletteOf(bool dark)
{
    QPalette palette;
    palette.setColor(QPalette::Window, dark ? QColor(30, 30, 30) : QColor(250, 250, 250));
    palette.setColor(QPalette::WindowText, dark ? QColor(235, 235, 235) : QColor(20, 20, 20));
    palette.setColor(QPalette::PlaceholderText, QColor(140, 140, 140));
    return palette;
}

Look lookOf(NoltFlavor flavor, bool dark, bool enabled = true)
{
    return ProminentButtonLook::look(ProminentButtonLook::inputsFor(flavor, paletteOf(dark), enabled));
}

using testing::ScopedFlavor;

TEST(ProminentButtonLook, ClassicIsWhiteOnDarkAndBlackOnLight)
{
    EXPECT_EQ(lookOf(NoltFlavor::classic, true), (Look{Qt::white, Qt::black, QStringLiteral("vosk-prominent-dark-classic")}));
    EXPECT_EQ(lookOf(NoltFlavor::classic, false), (Look{Qt::black, Qt::white, QStringLiteral("vosk-prominent-light-classic")}));
}

TEST(ProminentButtonLook, FlavoursTintWithTheirAccentAndBananaKeepsABlackLabel)
{
    const Look matcha = lookOf(NoltFlavor::matcha, true);
    EXPECT_EQ(matcha.tint, NoltFlavors::accentColor(ColorScheme::dark, NoltFlavor::matcha).value());
    EXPECT_EQ(matcha.identity, QStringLiteral("vosk-prominent-dark-matcha"));
    EXPECT_EQ(lookOf(NoltFlavor::icedMatcha, false).identity, QStringLiteral("vosk-prominent-light-icedMatcha"));
    EXPECT_EQ(lookOf(NoltFlavor::banana, true).label, QColor(Qt::black));
    EXPECT_EQ(lookOf(NoltFlavor::banana, false).label, QColor(Qt::black));
    EXPECT_EQ(lookOf(NoltFlavor::strawberry, false).label, QColor(Qt::white));

    const Look disabled = lookOf(NoltFlavor::matcha, true, false);
    EXPECT_EQ(disabled.tint, matcha.tint) << "the accent stays";
    EXPECT_EQ(disabled.label, QColor(140, 140, 140)) << "the label is subdued";

    // The opacity is set between the two steps because inputsFor takes no such argument. The
    // comparison has a tolerance since QColor stores alpha as an integer.
    ProminentButtonLook::Inputs faint = ProminentButtonLook::inputsFor(NoltFlavor::matcha, paletteOf(true), true);
    faint.tintOpacity = 0.5;
    EXPECT_NEAR(ProminentButtonLook::look(faint).tint.alphaF(), 0.5, 0.01);
}

TEST(ProminentButton, FollowsTheFlavourAndThePaletteAndItsSpinnerTakesTheLabelColour)
{
    ScopedFlavor classic(NoltFlavor::classic);
    ProminentButton button(QStringLiteral("Continue"));
    button.setPalette(paletteOf(false));
    EXPECT_EQ(button.look(), lookOf(NoltFlavor::classic, false));
    // Attached after the first palette change, so the count of two below covers just the new
    // flavour and the dark palette.
    QSignalSpy restyles(&button, &ProminentButton::restyled);

    NoltTint::shared().setFlavor(NoltFlavor::strawberry);
    EXPECT_EQ(button.look(), lookOf(NoltFlavor::strawberry, false)) << "a new flavour recolours an open button";
    button.setPalette(paletteOf(true));
    EXPECT_EQ(button.look(), lookOf(NoltFlavor::strawberry, true)) << "so does a dark palette";
    // Fatal on failure, because reading the last signal from an empty list is invalid.
    ASSERT_EQ(restyles.count(), 2);
    EXPECT_EQ(restyles.last().first().toString(), QStringLiteral("vosk-prominent-dark-strawberry"));
    button.setEnabled(false);
    EXPECT_EQ(button.look().label, QColor(140, 140, 140));
    EXPECT_EQ(restyles.count(), 2) << "being disabled keeps the identity";
    button.setEnabled(true);

    button.resize(button.sizeHint());
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    // Row 3 at half the width lies above the label, so the pixel shows the fill and not the text.
    const QImage drawn = button.grab().toImage();
    EXPECT_EQ(drawn.pixelColor(drawn.width() / 2, 3).rgb(), button.look().tint.rgb()) << "the capsule is filled with the tint";

    // The button is its parent and deletes it.
    auto* inside = new ProminentButtonSpinner(&button);
    EXPECT_EQ(inside->color(), button.look().label) << "inside a button: its label colour";
    NoltTint::shared().setFlavor(NoltFlavor::banana);
    ProminentButtonSpinner outside;
    outside.setPalette(paletteOf(false));
    EXPECT_EQ(outside.color(), QColor(Qt::black)) << "outside: the flavour's label colour";
}

} // namespace
} // namespace vosk
