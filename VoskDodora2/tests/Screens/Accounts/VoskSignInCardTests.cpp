/*
 * Checks the sign-in card's wording, its button's callback, how its sentence wraps and how its
 * panel is painted, under a pinned font.
 */
#include "Screens/Accounts/VoskSignInCard.h"

#include "Support/PinnedFont.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace vosk {
namespace {

TEST(VoskSignInCard, SaysTheSignInIsNeededAndItsButtonCallsOnSignIn)
{
    const testing::PinnedFont font;
    int signIns = 0;
    VoskSignInCard card([&] { ++signIns; });
    EXPECT_EQ(card.message()->text(), QStringLiteral("Sign in to your Tarnwick account to keep working with the agent."));
    EXPECT_EQ(card.message()->textFormat(), Qt::PlainText);
    EXPECT_EQ(card.signInButton()->text(), QStringLiteral("Sign In"));

    card.signInButton()->click();
    EXPECT_EQ(signIns, 1);

    // A card may be made with an empty callback. The click then has nothing to call and must do
    // nothing, where calling an empty std::function would throw.
    VoskSignInCard withoutAction({});
    withoutAction.signInButton()->click();
}

TEST(VoskSignInCard, WrapsItsSentenceWhenNarrowAndDrawsARoundedPanel)
{
    const testing::PinnedFont font;
    QWidget host;
    host.setAutoFillBackground(true);
    QPalette palette = host.palette();
    // A loud magenta that the card is not expected to use, so a pixel of this colour means the
    // card painted nothing there.
    const QColor background(255, 0, 255);
    palette.setColor(QPalette::Window, background);
    host.setPalette(palette);
    auto* card = new VoskSignInCard({}, &host);
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(card);

    EXPECT_GT(card->heightForWidth(220), card->heightForWidth(560)) << "the sentence wraps instead of being cut";
    host.resize(560, card->heightForWidth(560));
    host.show();
    const QImage image = host.grab().toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixelColor(0, 0), background) << "the corner is rounded off";
    // Twice the radius to the right lies past the curved corner, and 3 down is just inside the top
    // edge.
    const QColor inside = image.pixelColor(VoskSignInCard::cornerRadius * 2, 3);
    EXPECT_NE(inside, background) << "the panel is drawn";
}

} // namespace
} // namespace vosk
