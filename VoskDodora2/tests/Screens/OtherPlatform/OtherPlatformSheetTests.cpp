/*
 * Opens the sheet that points to the phone app over a shown window and checks its QR code,
 * wording, layout and ways to close. Each test makes its own sheets through open(), which builds
 * one for an address and shows it. The address decides whether there is a code at all, while the
 * closing tests do without one. Layout is read as exact pixel distances, next to a pinned font
 * held by the fixture.
 */
#include "Screens/OtherPlatform/OtherPlatformSheet.h"

#include "Views/Controls/VoskToolbarIconButton.h"
#include "Views/Controls/Wordmark.h"
#include "Screens/OtherPlatform/PhoneMockup.h"
#include "Views/Controls/QRCodeBadge.h"
#include "Core/Publishing/QRCode.h"
#include "Support/PinnedFont.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace vosk {
namespace {

class OtherPlatformSheetTest : public ::testing::Test {
protected:
    OtherPlatformSheetTest()
    {
        window.resize(1300, 900);
        window.show();
    }

    // The caller owns the sheet although the window is its Qt parent. Deleting it through the
    // pointer first also takes it out of the window's children, so it isn't deleted twice.
    std::unique_ptr<OtherPlatformSheet> open(const QUrl& address)
    {
        auto sheet = std::make_unique<OtherPlatformSheet>(address, &window);
        sheet->open();
        return sheet;
    }

    testing::PinnedFont font;
    QWidget window;
};

TEST_F(OtherPlatformSheetTest, TheCodeCarriesTheAddressAsConfigured)
{
    // A row without encoded text expects no code: one address is empty, the other is refused by
    // strict parsing for the space in its host.
    const struct {
        QUrl address;
        std::optional<QString> encoded;
    } cases[] = {
        {QUrl(QStringLiteral("https://apps.example.com/app/tarnwick/id6740000000")),
            QStringLiteral("https://apps.example.com/app/tarnwick/id6740000000")},
        // The absolute text form: what a phone's camera hands its browser.
        {QUrl(QStringLiteral("https://apps.example.com/app/tarnwick?l=é&x=a b")),
            QStringLiteral("https://apps.example.com/app/tarnwick?l=%C3%A9&x=a%20b")},
        {QUrl(), std::nullopt},
        {QUrl(QStringLiteral("http://exa mple.com"), QUrl::StrictMode), std::nullopt},
    };
    for (const auto& row : cases) {
        const std::unique_ptr<OtherPlatformSheet> sheet = open(row.address);
        const std::string label = row.address.toString().toStdString();
        if (!row.encoded) {
            EXPECT_EQ(sheet->qrCode(), nullptr) << label;
            continue;
        }
        ASSERT_NE(sheet->qrCode(), nullptr) << label;
        // The symbol isn't decoded but compared with one made from the expected text, so é must
        // have become %C3%A9 and the space %20 before encoding.
        EXPECT_EQ(sheet->qrCode()->code(), *makeQRCode(*row.encoded)) << label;
        EXPECT_TRUE(sheet->qrCode()->isVisible());
    }
}

TEST_F(OtherPlatformSheetTest, ShowsTheWordmarkPitchAndPhoneAndKeepsItsColumnWhenLarger)
{
    const std::unique_ptr<OtherPlatformSheet> sheet = open(QUrl(QStringLiteral("https://apps.example.com/app/id1")));
    EXPECT_EQ(sheet->title()->accessibleName(), QStringLiteral("Tarnwick for iPhone"));
    EXPECT_EQ(sheet->title()->text(), QStringLiteral("Tarnwick for iPhone"));
    // The welcome screen's mark, split in the same place, then the platform in the regular weight.
    const std::vector<QLabel*>& runs = sheet->title()->runs();
    // The first two runs split the name by weight; the third starts with its own space, so the
    // joined text reads as one phrase.
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0]->font().weight(), QFont::ExtraLight);
    EXPECT_EQ(runs[1]->font().weight(), QFont::Bold);
    EXPECT_EQ(runs[2]->text(), QStringLiteral(" for iPhone"));
    EXPECT_EQ(runs[2]->font().weight(), QFont::Normal);
    EXPECT_EQ(sheet->pitch()->text(),
        QStringLiteral("Powerful on-device coding agent, also available on your iPhone and iPad"));
    EXPECT_EQ(sheet->mockup()->accessibleName(), QStringLiteral("Tarnwick on an iPhone"));
    EXPECT_EQ(sheet->size(), QSize(780, 540));

    sheet->resize(1200, 800);
    // Lets the layout settle at the new size before any child's geometry is read.
    QCoreApplication::processEvents();
    // The sheet grew from 780 to 1200 wide, yet the text column stays at 300.
    EXPECT_EQ(sheet->textColumn()->width(), 300);
    EXPECT_EQ(sheet->closeButton()->pos(), QPoint(14, 14));
    // Stacked: the pitch under the title, the code under the pitch.
    EXPECT_EQ(sheet->pitch()->y() - (sheet->title()->y() + sheet->title()->height()), 6);
    // Gaps are measured from the bottom edge of one widget to the top of the next, so they hold
    // whatever height the text takes.
    EXPECT_EQ(sheet->qrCode()->y() - (sheet->pitch()->y() + sheet->pitch()->height()), 24);
    // The phone keeps its proportions inside its space.
    const QRectF frame = PhoneMockup::frameIn(sheet->mockup()->size());
    // The ratio and the centre come from floating-point division, hence a tolerance instead of
    // equality.
    EXPECT_NEAR(frame.width() / frame.height(), PhoneMockup::aspectRatio, 1e-9);
    EXPECT_NEAR(frame.center().x(), sheet->mockup()->width() / 2.0, 1e-9);
}

TEST_F(OtherPlatformSheetTest, CloseAndEscapeDismiss)
{
    // An empty address will do here, as closing must work without a code. The first sheet stays
    // alive but hidden while the second is tried.
    const std::unique_ptr<OtherPlatformSheet> clicked = open(QUrl());
    ASSERT_TRUE(clicked->isVisible());
    QTest::mouseClick(clicked->closeButton(), Qt::LeftButton, {}, clicked->closeButton()->rect().center());
    EXPECT_FALSE(clicked->isVisible());

    const std::unique_ptr<OtherPlatformSheet> escaped = open(QUrl());
    ASSERT_TRUE(escaped->isVisible());
    QTest::keyClick(escaped.get(), Qt::Key_Escape);
    EXPECT_FALSE(escaped->isVisible());
}

} // namespace
} // namespace vosk
