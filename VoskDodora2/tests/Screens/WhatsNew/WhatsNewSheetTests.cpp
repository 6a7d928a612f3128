/*
 * Drives the What's New sheet through opening, dismissal and entrance, and compares the outcome
 * with the launch flags, the stored release and the recorded analytics. Each test starts from
 * flags that say the sheet is due, opens one over a visible window and then moves time by hand, so
 * no animation waits on the real clock. The flags and the reduced-motion setting are shared by the
 * whole process; the fixture sets them up and puts them back.
 */
#include "Screens/WhatsNew/WhatsNewSheet.h"

#include "Views/Animation/ReducedMotion.h"
#include "Views/Controls/EntranceSlot.h"
#include "Core/WhatsNew/WhatsNew.h"
#include "Screens/WhatsNew/WhatsNewEntrance.h"

#include "ScopedUserDefaults.h"
#include "Support/ManualAnimationClock.h"
#include "Support/PinnedFont.h"
#include "Support/RecordingAnalyticsClient.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using namespace std::chrono_literals;

class WhatsNewSheetTest : public ::testing::Test {
protected:
    WhatsNewSheetTest()
    {
        // The three flags read shown, decided, pending: the home screen has chosen to show the
        // sheet and it has not appeared yet.
        WhatsNew::flags() = {false, true, true};
        window.resize(800, 700);
        window.show();
    }
    ~WhatsNewSheetTest() override
    {
        // Both are process-wide, so a value left here would reach whichever test runs next.
        WhatsNew::flags() = {};
        ReducedMotion::shared().setOn(false);
    }

    // Hands the sheet to the caller. Advancing by zero runs what is due at once without spending
    // animation time, so later advances count from the opening.
    std::unique_ptr<WhatsNewSheet> openSheet()
    {
        auto sheet = std::make_unique<WhatsNewSheet>(&window);
        sheet->open();
        clock.advance(0ms);
        return sheet;
    }

    // Members are destroyed in reverse order, so the window goes before the font, defaults,
    // analytics and clock declared above it.
    PinnedFont font;
    testsupport::ScopedUserDefaults defaults;
    ScopedRecordingAnalytics analytics;
    ManualAnimationClock clock;
    QWidget window;
};

} // namespace

TEST_F(WhatsNewSheetTest, AppearingMarksItShownAndTellsAnalyticsOnce)
{
    auto sheet = openSheet();
    EXPECT_EQ(sheet->title()->text(), QStringLiteral("What's New in ") + WhatsNew::release());
    ASSERT_EQ(sheet->rows().size(), WhatsNew::items().size());
    // Rows and items are paired by index; the size check above must stop the test first if the
    // lists differ in length.
    for (std::size_t index = 0; index < sheet->rows().size(); ++index)
        EXPECT_EQ(sheet->rows()[index]->content()->accessibleName(), WhatsNew::items()[index].text)
            << "a row reads as one element";
    EXPECT_FALSE(sheet->scrollArea()->isAncestorOf(sheet->continueButton())) << "Continue stays put under the list";
    EXPECT_TRUE(WhatsNew::flags().wasShown);
    EXPECT_TRUE(WhatsNew::shouldShow()) << "due while it is on screen";
    // The same object goes away and returns, which must not record a second view.
    sheet->hide();
    sheet->show();
    const auto viewed = analytics.client().events(QStringLiteral("whats_new_viewed"));
    ASSERT_EQ(viewed.size(), 1) << "a second show of the same sheet is no second appearance";
    EXPECT_EQ(viewed.at(0).properties, (QVariantMap{{QStringLiteral("release"), WhatsNew::release()}}));
}

TEST_F(WhatsNewSheetTest, ContinueAcknowledgesTheReleaseAndOtherDismissalsDoNot)
{
    struct Case {
        bool continues;
        const char* what;
    };
    for (const Case c : {Case{true, "Continue"}, Case{false, "Escape"}}) {
        // Both cases run in one fixture, so the stored release and the flags are reset on every
        // pass. Otherwise the Escape case would find the release that Continue had just stored.
        defaults->remove(WhatsNew::seenReleaseKey);
        WhatsNew::flags() = {false, true, true};
        auto sheet = openSheet();
        if (c.continues)
            sheet->continueButton()->click();
        else
            QTest::keyClick(sheet.get(), Qt::Key_Escape);
        EXPECT_FALSE(sheet->isVisible()) << c.what;
        // After Escape nothing is stored, so it is the shown flag alone that keeps the sheet from
        // being due again in this run.
        EXPECT_EQ(
            defaults->string(WhatsNew::seenReleaseKey), c.continues ? std::optional(WhatsNew::release()) : std::nullopt)
            << c.what;
        EXPECT_EQ(WhatsNew::flags(), (WhatsNew::Flags{true, true, false})) << c.what << ": no longer pending";
        EXPECT_FALSE(WhatsNew::shouldShow()) << c.what << ": not due again in this run";
    }
}

TEST_F(WhatsNewSheetTest, ASheetClosedWithItsWindowIsNoLongerPending)
{
    auto sheet = openSheet();
    // Destroys the sheet while it is still open, with no click or key press, so clearing the
    // pending flag cannot depend on a dismissal.
    sheet.reset();
    EXPECT_FALSE(WhatsNew::flags().isPending);
}

TEST_F(WhatsNewSheetTest, ElementsEnterOneAfterAnotherFromTheTop)
{
    auto sheet = openSheet();
    const std::vector<EntranceSlot*>& entering = sheet->entering();
    // The two extra slots are the title at the front and Continue at the back.
    ASSERT_EQ(entering.size(), WhatsNew::items().size() + 2);
    for (EntranceSlot* slot : entering) {
        EXPECT_EQ(slot->contentOpacity(), 0.0);
        EXPECT_EQ(slot->contentOffset(), WhatsNewEntrance::riseDistance);
    }
    EXPECT_EQ(WhatsNewEntrance::delay(0), 350ms) << "the title";
    EXPECT_EQ(WhatsNewEntrance::delay(1), 430ms) << "the first row";
    // Each place waits 80 ms longer than the one before: with six rows Continue is place 7, and
    // 350 + 7 * 80 = 910.
    EXPECT_EQ(WhatsNewEntrance::delay(int(entering.size()) - 1), 910ms) << "Continue, after six rows";

    // Half-way through the rows' delays: those above have started, those below wait.
    clock.advance(600ms);
    // At 600 ms places 0 to 3 have started, with delays of 350, 430, 510 and 590 ms; place 4 waits
    // until 670 ms.
    for (std::size_t place = 0; place < entering.size(); ++place) {
        const bool started = WhatsNewEntrance::delay(int(place)) < 600ms;
        EXPECT_EQ(entering[place]->contentOpacity() > 0, started) << "place " << place;
        EXPECT_EQ(entering[place]->contentOffset() < WhatsNewEntrance::riseDistance, started) << "place " << place;
    }
    // Adds 4.8 s in steps of 16 ms, well past the last delay, so the exact end values can be
    // compared.
    for (int frame = 0; frame < 300; ++frame)
        clock.advance(16ms);
    for (EntranceSlot* slot : entering) {
        EXPECT_EQ(slot->contentOpacity(), 1.0);
        EXPECT_EQ(slot->contentOffset(), 0.0);
    }
}

TEST_F(WhatsNewSheetTest, UnderReducedMotionTheElementsOnlyFadeWithTheSameDelays)
{
    // Set before the sheet opens, so the entrance is under reduced motion from its first moment.
    ReducedMotion::shared().setOn(true);
    auto sheet = openSheet();
    EntranceSlot* title = sheet->entering().front();
    EntranceSlot* continueSlot = sheet->entering().back();
    clock.advance(600ms);
    EXPECT_GT(title->contentOpacity(), 0.0);
    // Continue's delay is 910 ms, so at 600 ms it is still clear although nothing moves.
    EXPECT_EQ(continueSlot->contentOpacity(), 0.0);
    for (EntranceSlot* slot : sheet->entering())
        EXPECT_EQ(slot->contentOffset(), 0.0);
}

} // namespace vosk::testing
