/*
 * Checks how the two allowance bars fit their text, lay out their parts and paint. The
 * line-fitting helpers are tested first, because both bars show lines that may be shrunk or cut.
 * Layout is read from parts() after an explicit resize, and painting from a grabbed image. The
 * fonts are pinned so that measured widths do not depend on the machine.
 */
#include "Screens/AllowanceBars/AllowanceBarDrawing.h"
#include "Screens/AllowanceBars/ModelSwitchedBar.h"
#include "Screens/AllowanceBars/OutOfAllowanceBar.h"
#include "Views/Controls/BorderedCapsuleButton.h"

#include "Support/PinnedFont.h"

#include <QApplication>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using AllowanceBarDrawing::fitLine;
using AllowanceBarDrawing::naturalWidth;

// The tier that ran out, followed by the name of the model the chat was switched to.
const ModelLimitSwitch::Notice switchedToOpenB{{"pro", "Pro"}, "Open B"};

} // namespace

TEST(AllowanceBarDrawing, ALineShrinksToAFifteenthLessBeforeItIsCut)
{
    PinnedFont pinned;
    QFont font = QApplication::font();
    const QString text = QStringLiteral("Pro models are used up for today");
    const double natural = naturalWidth(text, font);

    const AllowanceBarDrawing::FittedLine whole = fitLine(text, font, natural + 1);
    EXPECT_EQ(whole.text, text);
    EXPECT_DOUBLE_EQ(whole.font.pointSizeF(), font.pointSizeF());

    // 0.92 lies between full size and the least scale of 0.85, so shrinking alone makes the line
    // fit and no text is lost.
    const AllowanceBarDrawing::FittedLine shrunk = fitLine(text, font, natural * 0.92);
    EXPECT_EQ(shrunk.text, text) << "still whole";
    EXPECT_LT(shrunk.font.pointSizeF(), font.pointSizeF());
    // The small tolerance absorbs rounding in the scaled point size.
    EXPECT_GE(shrunk.font.pointSizeF(), font.pointSizeF() * 0.85 - 1e-9);
    EXPECT_LE(shrunk.width, natural * 0.92);

    // Half the width is too little even at 0.85, so the font stops at that scale and the text is
    // cut with an ellipsis until it fits.
    const AllowanceBarDrawing::FittedLine cut = fitLine(text, font, natural * 0.5);
    EXPECT_DOUBLE_EQ(cut.font.pointSizeF(), font.pointSizeF() * 0.85) << "no smaller than the least scale";
    EXPECT_TRUE(cut.text.endsWith(QChar(0x2026))) << cut.text.toStdString();
    EXPECT_LE(cut.width, natural * 0.5);

    EXPECT_TRUE(fitLine(text, font, 0).width <= 0.0 + 1e-9) << "no room: nothing drawn";
}

TEST(OutOfAllowanceBar, ShowsTheTitleAndTheRefillAndReadsAsItsMessage)
{
    PinnedFont pinned;
    OutOfAllowanceBar bar(QStringLiteral("Pro models are used up for today"), QStringLiteral("5 PM"),
                          QStringLiteral("You've used today's allowance for Pro models. It refills at 5:00 PM."));
    EXPECT_EQ(bar.refillText(), QStringLiteral("Refills 5 PM"));
    EXPECT_EQ(bar.accessibleName(), QStringLiteral("You've used today's allowance for Pro models. It refills at 5:00 PM."));
    EXPECT_EQ(bar.sizeHint().height(), OutOfAllowanceBar::minimumBarHeight);

    // parts() and shownTitle() follow the current size, so the bar is resized before either is
    // read.
    bar.resize(bar.sizeHint());
    EXPECT_EQ(bar.shownTitle().text, bar.title()) << "whole at the size it asks for";
    OutOfAllowanceBar::Parts parts = bar.parts();
    EXPECT_EQ(parts.mark, QRectF(16, 12, 20, 20));
    // The mark ends at 16 + 20 = 36, which leaves a spacing of 8 before the title.
    EXPECT_DOUBLE_EQ(parts.title.left(), 44);
    EXPECT_DOUBLE_EQ(parts.refill.right(), bar.width() - 16);
    EXPECT_GE(parts.refill.left() - parts.title.right(), 24) << "two spacings and the spacer's least gap";

    // Too narrow for both texts. The refill is placed from the right edge at its full width and
    // the title gets what is left.
    bar.resize(260, 44);
    parts = bar.parts();
    EXPECT_DOUBLE_EQ(parts.refill.right(), 260 - 16) << "the refill keeps its room";
    EXPECT_TRUE(bar.shownTitle().text.endsWith(QChar(0x2026))) << "the title gives way";

    // Without a refill time there is no text, and its rectangle is empty rather than a blank space
    // at the right.
    const OutOfAllowanceBar noRefill(QStringLiteral("Pro models are used up for today"), std::nullopt,
                                     QStringLiteral("You've used today's allowance for Pro models."));
    EXPECT_EQ(noRefill.refillText(), std::nullopt);
    EXPECT_TRUE(noRefill.parts().refill.isEmpty());
}

TEST(OutOfAllowanceBar, DrawsAnEmptyBottleOnAGlassCapsule)
{
    PinnedFont pinned;
    QWidget host;
    auto* bar = new OutOfAllowanceBar(QStringLiteral("Pro models are used up for today"), QStringLiteral("5 PM"),
                                      QString(), &host);
    bar->resize(bar->sizeHint());
    const QImage image = bar->grab().toImage();
    // The grabbed image is in device pixels while parts() uses logical ones, so points are scaled
    // before a pixel is read.
    const double ratio = image.devicePixelRatio();
    const auto at = [&](QPointF point) { return image.pixelColor((point * ratio).toPoint()); };
    // Near the top edge at mid-width there is neither text nor mark, so this pixel gives the bare
    // glass colour that the others are compared with.
    const QColor glass = at({bar->width() / 2.0, 2});
    EXPECT_NE(at({1, 1}), glass) << "the corner lies outside the capsule";
    // The bottle's outline crosses the middle line of its square; inside it the glass shows.
    const QRectF mark = bar->parts().mark;
    bool outlined = false;
    // Half-pixel steps, so that a thin outline is not stepped over.
    for (double x = mark.left(); x <= mark.right(); x += 0.5)
        outlined = outlined || at({x, mark.center().y()}) != glass;
    EXPECT_TRUE(outlined);
    EXPECT_EQ(at(mark.center()), glass) << "the bottle is empty";
}

TEST(ModelSwitchedBar, TheHeadlineNamesTheTierAndTheRefill)
{
    struct Case {
        std::optional<QString> refill;
        const char* headline;
    };
    // With a refill time the headline says until when; without one it falls back to "for today".
    for (const Case& check : {Case{QStringLiteral("5 PM"), "Pro models are used up until 5 PM"},
                              Case{QStringLiteral("5:30 PM"), "Pro models are used up until 5:30 PM"},
                              Case{std::nullopt, "Pro models are used up for today"}}) {
        EXPECT_EQ(ModelSwitchedBar::headline(switchedToOpenB, check.refill), QString::fromUtf8(check.headline));
    }
}

TEST(ModelSwitchedBar, NamesTheNewModelAndOKRunsItsAction)
{
    PinnedFont pinned;
    int oks = 0;
    ModelSwitchedBar bar(switchedToOpenB, QStringLiteral("5 PM"), [&] { ++oks; });
    // At the size the bar asks for both lines must appear whole, which the shown texts below
    // confirm.
    bar.resize(bar.sizeHint());
    bar.show();
    EXPECT_EQ(bar.switchedText(), QStringLiteral("Switched to Open B"));
    EXPECT_EQ(bar.shownSwitchedLine().text, QStringLiteral("Switched to Open B"));
    EXPECT_EQ(bar.shownHeadline().text, QStringLiteral("Pro models are used up until 5 PM"));
    EXPECT_EQ(bar.accessibleName(), QStringLiteral("Switched to Open B, Pro models are used up until 5 PM"));
    EXPECT_EQ(bar.okButton()->text(), QStringLiteral("OK"));
    EXPECT_EQ(bar.height(), ModelSwitchedBar::minimumBarHeight);

    const ModelSwitchedBar::Parts parts = bar.parts();
    EXPECT_EQ(bar.okButton()->geometry(), parts.button);
    // QRect::right() is left + width - 1, so the 1 is added back to get the true edge, 10 from the
    // end of the bar.
    EXPECT_EQ(parts.button.right() + 1, bar.width() - 10);
    EXPECT_DOUBLE_EQ(parts.mark.left(), 16);
    EXPECT_DOUBLE_EQ(parts.headline.top(), parts.switchedLine.bottom() + 1);
    EXPECT_GE(parts.button.left() - parts.switchedLine.right(), 28) << "two spacings and the spacer's least gap";

    QTest::mouseClick(bar.okButton(), Qt::LeftButton);
    EXPECT_EQ(oks, 1);
}

} // namespace vosk::testing
