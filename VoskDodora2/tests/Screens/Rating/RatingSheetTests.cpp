/*
 * Opens a RatingSheet over a plain window and follows a user through rating, reviewing, sending
 * feedback and reopening. The fixture's actions don't act; they append words to a list, so a test
 * can check which ran and in what order. Sheets share the fixture's review store and ticker, and
 * reviews come from the fixture's backend replies. What the sheet does to its collage, bottle and
 * feedback form is read through its accessors.
 */
#include "Screens/Rating/RatingSheet.h"

#include "Views/Animation/FrameTicker.h"
#include "Screens/Feedback/SendFeedbackSheet.h"
#include "Screens/NoltBottle/NoltSloshMotion.h"
#include "Screens/NoltBottle/VoskBottleNoltView.h"
#include "Core/Rating/AppStoreReviews.h"
#include "Screens/Rating/ReviewCollage.h"

#include "Support/VoskBackendFixture.h"

#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

namespace vosk {
namespace {

using testsupport::waitUntil;

// A rating sheet over a window, with its own review store and ticker, that
// records the order of its actions.
class RatingSheetTest : public testing::VoskBackendFixture {
protected:
    RatingSheetTest()
    {
        window.resize(900, 800);
        window.show();
    }

    // The caller owns the sheet although window is its Qt parent. It must go before the fixture's
    // members do, which holds while it is a local of the test.
    std::unique_ptr<RatingSheet> makeSheet()
    {
        RatingSheet::Actions actions{[this] { calls.append(QStringLiteral("rate")); },
            [this] { calls.append(QStringLiteral("writeReview")); },
            [this] {
                // The sheet is looked up when the action runs, as it doesn't exist yet when the
                // actions are built. If the form were already open by then, a different word would
                // be recorded and the order check would fail.
                calls.append(currentSheet && currentSheet->feedbackSheet() ? QStringLiteral("feedback after the form")
                                                                           : QStringLiteral("feedback"));
            },
            [this] { calls.append(QStringLiteral("close")); }};
        auto sheet = std::make_unique<RatingSheet>(actions, &window, store, ticker);
        currentSheet = sheet.get();
        return sheet;
    }

    static QStringList labels(const RatingSheet& sheet)
    {
        return {sheet.mainButton()->text(), sheet.feedbackButton()->text(), sheet.closeButton()->text()};
    }

    // Declared before the store, whose initialiser reads this path; it is also removed only after
    // the store is gone.
    QTemporaryDir supportFolder;
    AppStoreReviews store{supportFolder.path()};
    FrameTicker ticker;
    QWidget window;
    QStringList calls;
    // Not owned, and valid only as long as the sheet last returned by makeSheet() lives.
    RatingSheet* currentSheet = nullptr;
};

TEST_F(RatingSheetTest, TheFirstTapRatesAndTheSecondWritesAReview)
{
    auto sheet = makeSheet();
    // open() returns at once, unlike exec(), so the test can go on to click the buttons.
    sheet->open();
    QStringList texts;
    for (const QLabel* label : sheet->findChildren<QLabel*>())
        texts.append(label->text());
    EXPECT_TRUE(texts.contains(QStringLiteral("Help Tarnwick Grow 🙏")));
    EXPECT_TRUE(texts.contains(
        QStringLiteral("We're a tiny team keeping Tarnwick free. A quick rating helps more people find it.")));
    EXPECT_EQ(labels(*sheet),
        QStringList({QStringLiteral("Rate Tarnwick"), QStringLiteral("Send Feedback"), QStringLiteral("Not Now")}));

    sheet->mainButton()->click();
    EXPECT_TRUE(sheet->hasRated());
    EXPECT_EQ(labels(*sheet),
        QStringList({QStringLiteral("Write a Review"), QStringLiteral("Send Feedback"), QStringLiteral("Done")}));
    sheet->mainButton()->click();
    sheet->closeButton()->click();
    // The close action only writes its word, so nothing here hides the sheet and it has to stay
    // visible.
    EXPECT_EQ(calls, QStringList({QStringLiteral("rate"), QStringLiteral("writeReview"), QStringLiteral("close")}));
    EXPECT_TRUE(sheet->isVisible()) << "the owner closes the sheet";
}

TEST_F(RatingSheetTest, FeedbackOpensOverTheSheetAndClosingItLeavesTheSheet)
{
    auto sheet = makeSheet();
    sheet->open();
    sheet->mainButton()->click();
    sheet->feedbackButton()->click();
    EXPECT_EQ(calls, QStringList({QStringLiteral("rate"), QStringLiteral("feedback")}))
        << "the action runs before the form opens";
    ASSERT_NE(sheet->feedbackSheet(), nullptr);
    EXPECT_TRUE(sheet->isSendingFeedback());
    EXPECT_EQ(sheet->feedbackSheet()->entryPoint(), QStringLiteral("rating_sheet"));
    EXPECT_TRUE(sheet->feedbackSheet()->isVisible());

    sheet->feedbackSheet()->reject();
    EXPECT_FALSE(sheet->isSendingFeedback());
    // Sending ends at once on reject(), but the form itself goes away later, so the event loop has
    // to run before the pointer is null.
    EXPECT_TRUE(waitUntil([&] { return sheet->feedbackSheet() == nullptr; }));
    EXPECT_TRUE(sheet->isVisible());
    // Closing the form must not undo the rating: the labels are still those of a rated sheet.
    EXPECT_EQ(labels(*sheet),
        QStringList({QStringLiteral("Write a Review"), QStringLiteral("Send Feedback"), QStringLiteral("Done")}));
}

TEST_F(RatingSheetTest, EachShowingRefreshesTheReviewsTheCollageShows)
{
    signIn();
    // The reply has to be queued before open(), which is what sends the request.
    backend.enqueue("GET", AppStoreReviews::reviewsPath, 200,
        R"({"reviews":[{"id":"abcdef","title":"","body":"Builds <b>apps</b> fast.","author":"Ada","rating":5}]})");
    auto sheet = makeSheet();
    // Still mode lays the reviews out as widgets, whose accessible names can be read; the moving
    // collage offers no still cards.
    sheet->collage()->setStill(true);
    EXPECT_TRUE(sheet->collage()->stillCards().empty()) << "an empty store leaves the collage blank";
    sheet->open();
    ASSERT_TRUE(waitUntil([&] { return !sheet->collage()->stillCards().empty(); }));
    EXPECT_EQ(backend.count("GET", AppStoreReviews::reviewsPath), 1);
    // The parts are joined with ". ", so the empty title leaves ". ." and the body's own full stop
    // is doubled.
    EXPECT_EQ(sheet->collage()->stillCards().front().front()->accessibleName(),
        QStringLiteral("5 out of 5 stars. . Builds <b>apps</b> fast.. Ada"));
}

TEST_F(RatingSheetTest, EachShowingStartsTheBottlesLiquidOver)
{
    auto sheet = makeSheet();
    EXPECT_EQ(sheet->bottle()->level(), 0.5);
    sheet->open();
    EXPECT_TRUE(sheet->motion().isTicking());

    sheet->motion().holdEmpty();
    EXPECT_EQ(sheet->bottle()->level(), 0.0) << "a held liquid is drawn empty";
    // Hiding and opening the same sheet is a new showing, and it must lift the hold as well as
    // restore the level.
    sheet->hide();
    sheet->open();
    EXPECT_FALSE(sheet->motion().isHeldEmpty());
    EXPECT_EQ(sheet->bottle()->level(), 0.5);
}

TEST_F(RatingSheetTest, TheTitleIsReadAsAHeading)
{
    auto sheet = makeSheet();
    QAccessibleInterface* title = QAccessible::queryAccessibleInterface(sheet->title());
    ASSERT_NE(title, nullptr);
    // A plain QLabel reports itself as static text by default, so the heading role has to be
    // supplied for the title.
    EXPECT_EQ(title->role(), QAccessible::Heading);
    EXPECT_EQ(title->text(QAccessible::Name), QStringLiteral("Help Tarnwick Grow 🙏"));
}

} // namespace
} // namespace vosk
