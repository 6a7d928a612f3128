/*
 * Checks how colours and a style identity follow from a set of inputs, then how a button and its
 * spinner use them. The look tests compare plain values and need no window, while the button test
 * feeds computed looks to a real widget, counts its restyle signals and reads a pixel from what it
 * drew.
 */
#include "Controls/ProminentButton.h"
#include "Controls/ProminentButtonLook.h"
#include "Controls/ProminentButtonSpinner.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace vosk {
namespace {

using ProminentButtonLook::Inputs;
using ProminentButtonLook::Look;

const QColor secondary(140, 140, 140);

Inputs classic(bool dark)
{
    return {dark, true, std::nullopt, dark ? QColor(Qt::black) : QColor(Qt::white), secondary, QStringLiteral("classic"), 1.0};
}

TEST(ProminentButtonLook, ClassicIsWhiteOnDarkAndBlackOnLight)
{
    EXPECT_EQ(ProminentButtonLook::look(classic(true)), (Look{Qt::white, Qt::black, QStringLiteral("vosk-prominent-dark-classic")}));
    EXPECT_EQ(ProminentButtonLook::look(classic(false)), (Look{Qt::black, Qt::white, QStringLiteral("vosk-prominent-light-classic")}));
}

TEST(ProminentButtonLook, AFlavourTintsWithItsAccentAndADisabledLabelIsSubdued)
{
    const QColor matcha(0x7B, 0xA0, 0x5B);
    Inputs inputs{true, true, matcha, Qt::black, secondary, QStringLiteral("matcha"), 1.0};
    EXPECT_EQ(ProminentButtonLook::look(inputs), (Look{matcha, Qt::black, QStringLiteral("vosk-prominent-dark-matcha")}));

    inputs.isEnabled = false;
    const Look disabled = ProminentButtonLook::look(inputs);
    EXPECT_EQ(disabled.tint, matcha) << "the accent stays";
    EXPECT_EQ(disabled.label, secondary);

    // The opacity reaches the tint as alpha. QColor holds alpha as an integer, so 0.5 may not come
    // back exactly, hence the tolerance.
    inputs.tintOpacity = 0.5;
    EXPECT_NEAR(ProminentButtonLook::look(inputs).tint.alphaF(), 0.5, 0.01);
}

TEST(ProminentButton, ANewIdentityRestylesAndTheSpinnerTakesTheLabelColour)
{
    ProminentButton button(QStringLiteral("Continue"));
    QSignalSpy restyles(&button, &ProminentButton::restyled);
    button.setLook(ProminentButtonLook::look(classic(false)));
    // An equal look set twice emits one signal, so the count is 1 here and 2 after the dark look.
    button.setLook(ProminentButtonLook::look(classic(false)));
    EXPECT_EQ(restyles.count(), 1);
    button.setLook(ProminentButtonLook::look(classic(true)));
    ASSERT_EQ(restyles.count(), 2);
    EXPECT_EQ(restyles.last().first().toString(), QStringLiteral("vosk-prominent-dark-classic"));

    button.resize(button.sizeHint());
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    const QImage drawn = button.grab().toImage();
    EXPECT_EQ(drawn.pixelColor(drawn.width() / 2, 3), QColor(Qt::white)) << "the capsule is filled with the tint";

    // The button owns this spinner as its parent, so it isn't deleted here. Red is passed over for
    // black, the label colour of the dark look set last.
    auto* inside = new ProminentButtonSpinner(Qt::red, &button);
    EXPECT_EQ(inside->color(), QColor(Qt::black)) << "inside a button: its label colour";
    ProminentButtonSpinner outside(Qt::red);
    EXPECT_EQ(outside.color(), QColor(Qt::red));
}

} // namespace
} // namespace vosk
