/*
 * Drives the rating sheet and the feedback form in the launched app and checks them by their
 * widgets, screenshot pixels, cache file, analytics events and the requests the fake backend
 * received. The RatingScreenTest cases share one launch and depend on their order: the first sends
 * the prompt that brings up the sheet, the next three work on that same open sheet, and the last
 * closes it and expects the feedback sent just before to be remembered.
 * SignedOutFeedbackScreenTest launches separately without an account and reaches the same form
 * through the More menu.
 */
#include "ScreenHarness/ChatStarting.h"
#include "ScreenHarness/RatingDriving.h"
#include "ScreenHarness/ScreenTest.h"
#include "ScreenHarness/SidebarListDriving.h"

#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Views/Animation/ReducedMotion.h"
#include "Core/Backend/BackendConfiguration.h"
#include "Screens/ChatView/ChatInputBar.h"
#include "Screens/ChatView/ImagePasteTextView.h"
#include "Views/Controls/VoskToolbarIconButton.h"
#include "Core/Feedback/FeedbackRequest.h"
#include "Core/Rating/ReviewPromptTriggers.h"
#include "Screens/Feedback/RevealPart.h"
#include "Screens/NoltBottle/VoskBottleNoltView.h"
#include "Views/Symbols/StandardColor.h"
#include "Core/WhatsNew/WhatsNew.h"

#include "ChatGPTAuth/AIProviderSettings.h"
#include "Storage/ChatModel.h"
#include "Settings/UserDefaults.h"

#include <QDir>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSysInfo>

namespace vosk::screens {
namespace {

using BackendAnswer = testsupport::FakeVoskBackend::Answer;

// The texts a person reads, written out here so that a changed word shows.
const QString connectionFailureText
    = QStringLiteral("Your feedback didn\u2019t send. Check your connection and try again.");
const QString signInFirstText = QStringLiteral("Sign in to your Tarnwick account in Accounts to send feedback.");

// The braces hand the values over by position: id, title, body, author, rating. The first four are
// all QString, so two of them swapped would still compile.
AppStoreReview storeReview(
    const QString& id, const QString& title, const QString& body, const QString& author, qint64 rating)
{
    return {id, title, body, author, rating};
}

// A review whose body looks like markup: the card shows it as written.
const AppStoreReview& mailReview()
{
    // Built on the first call and kept, so the returned reference stays valid. Title, body and
    // author each hold an angle bracket or an ampersand, which a label reading its text as markup
    // would swallow or change.
    static const AppStoreReview review = storeReview(QStringLiteral("r-mail"), QStringLiteral("Answers <fast>"),
        QStringLiteral("Wrote to <mail@host> and had a fix the next day"), QStringLiteral("pear&co"), 5);
    return review;
}

// What an earlier run's refresh kept in the cache.
AppStoreReviewList reviewsCachedBefore()
{
    // No id here comes back in reviewsKept(), and the sizes differ, 2 against 4. A test can
    // therefore tell from a count or from the file whether the refresh has happened yet.
    return {storeReview(QStringLiteral("r-old-1"), QStringLiteral("Handy"), QStringLiteral("Builds my scripts"),
                QStringLiteral("quince"), 4),
        storeReview(
            QStringLiteral("r-old-2"), QString(), QStringLiteral("Good for small sites"), QStringLiteral("medlar"), 5)};
}

// The reviews the backend hands out now; the store keeps those rated 1 to 5 with a body.
AppStoreReviewList reviewsKept()
{
    // The cache file must equal this list after the refresh, so a review added here also has to
    // satisfy the store's filter. One of the four has no title, which is allowed.
    return {mailReview(),
        storeReview(QStringLiteral("r-2"), QStringLiteral("Calm"), QStringLiteral("The agent explains each step"),
            QStringLiteral("damson"), 4),
        storeReview(QStringLiteral("r-3"), QString(), QStringLiteral("Made my shop page in one evening"),
            QStringLiteral("sloe"), 5),
        storeReview(QStringLiteral("r-4"), QStringLiteral("Almost"), QStringLiteral("Wish it ran offline"),
            QStringLiteral("rowan"), 3)};
}

// The kept reviews plus one whose rating of 0 lies below the range. Five go out and four are
// expected in the cache, so the comparison with reviewsKept() also proves the filter.
AppStoreReviewList reviewsAnswered()
{
    AppStoreReviewList answered = reviewsKept();
    answered.push_back(storeReview(QStringLiteral("r-unrated"), QStringLiteral("?"), QStringLiteral("No stars given"),
        QStringLiteral("elder"), 0));
    return answered;
}

// Expects exactly one event of that name in the whole launch so far, not just in the running test.
// The check is an EXPECT because an ASSERT cannot leave a function that returns a value. With no
// event the map is empty, and lookups in it read as 0, false or an empty text, so a later check
// for 0 can pass while this count has already failed the test.
QVariantMap onlyEventProperties(const ScreenSession& session, const QString& name)
{
    const QList<testing::RecordingAnalyticsClient::Event> events = session.analytics().events(name);
    EXPECT_EQ(events.size(), 1) << "events " << name.toStdString();
    return events.isEmpty() ? QVariantMap() : events.last().properties;
}

// The signed-in account has sent nine prompts, and the backend has switched
// the rating prompt on: the tenth prompt, the first one due, brings the
// sheet. The backend serves reviews and files feedback; the tests follow
// each other in one launch.
class RatingScreenTest : public ScreenTest<RatingScreenTest> {
public:
    static inline const QString projectName = QStringLiteral("Orchard");
    // The backend's answer to a filed message carries this id, and the feedback_submitted event
    // has to report the same one.
    static inline const QString feedbackID = QStringLiteral("feedback-7");

    static ScreenSession::Options launchOptions()
    {
        return {.prepare = [](ScreenSession& session) {
            session.makeProjectFolder(projectName);
            // The chat's title and its answer.
            session.scriptTextAnswer(QStringLiteral("Ripening pears"));
            session.scriptTextAnswer(QStringLiteral("Pears ripen off the tree."));
            testsupport::FakeVoskBackend& backend = session.backend();
            // The base URL is filled in with the session's own model server, so the chat's prompt
            // goes there. The last member is the switch whose arrival the first test waits for
            // before it types anything.
            const QString configs
                = QStringLiteral(R"({"apiKey":"hosted-key","baseUrl":"%1","tarnwickRatingPromptEnabled":true})")
                      .arg(session.modelServer().baseURL(QString()));
            backend.setStandingAnswer("GET", QStringLiteral("auth/configs"), BackendAnswer(200, configs.toUtf8()));
            backend.setStandingAnswer(
                "GET", AppStoreReviews::reviewsPath, BackendAnswer(200, appReviewsAnswer(reviewsAnswered())));
            // Accepts a message whenever nothing is queued for this path. The feedback test queues
            // a 500, which is answered first, and the second try then gets this answer.
            backend.setStandingAnswer("POST", FeedbackRequest::path,
                BackendAnswer(200, QStringLiteral(R"({"id":"%1"})").arg(feedbackID).toUtf8()));
            // The cache file lies directly in this folder, so the folder is made before the
            // reviews are saved into it.
            QDir().mkpath(session.appFolder());
            AppStoreReviews(session.appFolder()).save(reviewsCachedBefore());
            // The prompt count is stored under a key made from the account's id, so this has to be
            // the id of the account the session signs in. From 9, the single prompt of the first
            // test makes 10, the ordinal the shown event reports.
            const QString accountID = QStringLiteral("42");
            duzudevi::UserDefaults::shared()->setValue(ProductAnalyticsManager::promptCountKey(accountID), 9);
        }};
    }

protected:
    // Looks once and does not wait, because the sheet must still be up from the first test. Run
    // alone, a test that calls this fails here. The result may be null, so callers assert on it
    // before using it.
    static RatingSheet* shownRatingSheet()
    {
        auto* sheet = find<RatingSheet>();
        if (!sheet)
            ADD_FAILURE() << "the rating sheet is not on screen";
        return sheet;
    }
};

// Nobody is signed in to a Tarnwick account; the person chats with their
// own OpenAI key, so the window shows the list and its More menu.
class SignedOutFeedbackScreenTest : public ScreenTest<SignedOutFeedbackScreenTest> {
public:
    static ScreenSession::Options launchOptions()
    {
        return {.signedIn = false, .prepare = [](ScreenSession& session) {
                    session.makeProjectFolder(QStringLiteral("Orchard"));
                    // Without an account the chat needs a key of the person's own; it is stored
                    // before the window is driven.
                    duzudevi::AIProviderSettings::saveAPIKey(ScreenSession::apiKey, duzudevi::AIProvider::openAI);
                    // The release last seen is set to the current one, so this launch finds no
                    // unseen release.
                    duzudevi::UserDefaults::shared()->setValue(WhatsNew::seenReleaseKey, WhatsNew::release());
                }};
    }
};

} // namespace

// The start of the shared launch: one prompt on top of the nine stored ones brings up the sheet,
// which is left open for the tests that follow.
TEST_F(RatingScreenTest, TheTenthPromptShowsTheRatingSheetCountingTheStoresReviewsAndRefreshesThem)
{
    // Only the switch is awaited here: the coordinator that shows the sheet is the launch's own.
    ASSERT_TRUE(waitUntil([] { return ReviewPromptTriggers::shared().isEnabled(); }))
        << "the backend's configuration did not switch the rating prompt on";
    ChatScreen* screen = startNewChat(projectName);
    ASSERT_TRUE(screen);
    // The rating sheet waits for an active app, as after a person's click into the window.
    ASSERT_TRUE(activate(screen));
    // Return in the input bar sends the prompt, and this is the step that takes the stored count
    // from 9 to 10.
    type(screen->inputBar()->textView(), QStringLiteral("When do pears ripen?"));
    press(screen->inputBar()->textView(), Qt::Key_Return);

    auto* sheet = waitFor<RatingSheet>();
    ASSERT_TRUE(sheet);
    // Window modality blocks the chat window under the sheet while leaving the app's other windows
    // usable.
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->mainButton()->text(), QStringLiteral("Rate Tarnwick"));
    EXPECT_EQ(sheet->feedbackButton()->text(), QStringLiteral("Send Feedback"));
    EXPECT_EQ(sheet->closeButton()->text(), QStringLiteral("Not Now"));

    // The count is the store's as the sheet opens: the cached reviews, before the refresh answers.
    const QVariantMap shown = onlyEventProperties(app(), QStringLiteral("rating_sheet_shown"));
    EXPECT_EQ(shown.value(QStringLiteral("review_count")).toLongLong(), qint64(reviewsCachedBefore().size()));
    EXPECT_EQ(shown.value(QStringLiteral("prompt_ordinal")).toLongLong(), 10);
    EXPECT_EQ(shown.value(QStringLiteral("not_now_count")).toLongLong(), 0);
    EXPECT_EQ(shown.value(QStringLiteral("chat_id")).toString(), screen->viewModel().chat()->id());

    // The file is read again on each poll. A file that is missing or cannot be decoded yet gives
    // no list, which compares unequal, so the wait goes on instead of failing.
    EXPECT_TRUE(waitUntil([&] { return cachedReviews(app()) == reviewsKept(); }))
        << "the refresh did not keep the backend's rated reviews";
    const QList<testsupport::HttpRequest> fetches = app().backend().requests("GET", AppStoreReviews::reviewsPath);
    ASSERT_EQ(fetches.size(), 1);
    // The token is what follows the seven characters of "Bearer ". The fake backend is asked
    // whether it accepts it, so the test need not know the token's text.
    const QByteArray bearer = fetches.first().header("authorization");
    EXPECT_TRUE(app().backend().isValidAccessToken(QString::fromUtf8(bearer.mid(qstrlen("Bearer ")))));
}

// Compares two screenshots taken some frames apart: the collage's area must differ, the strips
// above and below it must be identical pixel by pixel.
TEST_F(RatingScreenTest, TheCollageShowsCardsThatDriftWhileTheRestOfTheSheetStandsStill)
{
    RatingSheet* sheet = shownRatingSheet();
    ASSERT_TRUE(sheet);
    ReviewCollage* collage = sheet->collage();
    // With reduced motion the cards would rightly stand still and the comparison below would mean
    // nothing, so the test stops here.
    ASSERT_FALSE(collage->isStill()) << "the desktop asks for less motion on the test display";
    const QRect cards = collage->rect();
    // Counts pixels whose lightness is more than 60 away from the window background. More than 400
    // of them show that cards are drawn, so the two pictures are not taken of an empty collage.
    ASSERT_TRUE(waitUntil([&] { return pixelsStandingOut(Screenshot::of(sheet), collage, cards) > 400; }))
        << "the collage shows no cards";

    // Above the collage (below the bottle, whose own motion is not looked at) and below it.
    const auto* bottle = sheet->findChild<VoskBottleNoltView*>();
    ASSERT_TRUE(bottle);
    // QRect::bottom() is the last row inside the rectangle, hence the + 1 and - 1. With the bottle
    // ending at row 99 and the collage starting at 120, the strip begins at row 100 and is 120 -
    // 99 - 1 = 20 high, ending just before the collage.
    const QRect above(
        0, bottle->geometry().bottom() + 1, sheet->width(), collage->y() - bottle->geometry().bottom() - 1);
    // The same arithmetic down to the sheet's edge: a collage ending at row 399 in a sheet 600
    // high leaves 600 - 399 - 1 = 200 rows from row 400 on.
    const QRect below(
        0, collage->geometry().bottom() + 1, sheet->width(), sheet->height() - collage->geometry().bottom() - 1);
    const Screenshot before = Screenshot::of(sheet);
    // Counting the ticker's frames instead of sleeping makes sure that the animations had twelve
    // chances to move between the two pictures, however slow the machine is.
    ASSERT_TRUE(waitForFrames(sheet, 12));
    const Screenshot after = Screenshot::of(sheet);

    EXPECT_NE(pixelsOf(before, collage, cards), pixelsOf(after, collage, cards)) << "the cards stood still";
    EXPECT_EQ(pixelsOf(before, sheet, above), pixelsOf(after, sheet, above));
    EXPECT_EQ(pixelsOf(before, sheet, below), pixelsOf(after, sheet, below));
    // The pictures are written just when a check has failed, so that both states can be looked at
    // afterwards.
    if (HasFailure()) {
        before.save(QStringLiteral("RatingCollage-before"));
        after.save(QStringLiteral("RatingCollage-after"));
    }
}

TEST_F(RatingScreenTest, WithLessMotionTheCollageStandsStillAndEachCardReadsAsWritten)
{
    RatingSheet* sheet = shownRatingSheet();
    ASSERT_TRUE(sheet);
    ReviewCollage* collage = sheet->collage();
    // The person switches animations off on the desktop while the sheet is up, and on again after.
    ReducedMotion::shared().setOn(true);
    // The setting is shared by the whole launch. The guard puts it back on every way out,
    // including a failed ASSERT, which returns from the test at once.
    const auto motionBack = qScopeGuard([] { ReducedMotion::shared().setOn(false); });
    // Both conditions are awaited, since the loop below would pass without checking anything if
    // there were no rows yet.
    ASSERT_TRUE(waitUntil([&] { return collage->isStill() && !collage->stillCards().empty(); }));

    for (const std::vector<QWidget*>& row : collage->stillCards())
        EXPECT_EQ(row.size(), reviewsKept().size()) << "each review stands once in a row";
    const QWidget* card = stillCardReading(*collage, QStringLiteral("<mail@host>"));
    ASSERT_TRUE(card) << "no card reads the review with the address";
    // Stars, title, body and author are joined with a full stop and a space. The brackets and the
    // ampersand must come through unescaped.
    EXPECT_EQ(card->accessibleName(),
        QStringLiteral("5 out of 5 stars. Answers <fast>. Wrote to <mail@host> and had a fix the next day. pear&co"));
    // Tests the tab bit alone, so a policy that also accepts clicks passes. The card has to be
    // reachable by keyboard for its text to be read out.
    EXPECT_TRUE(card->focusPolicy() & Qt::TabFocus);

    const Screenshot before = Screenshot::of(sheet);
    // The wait counts frames through its own subscription to the ticker, so it ends even though
    // the collage stands still.
    ASSERT_TRUE(waitForFrames(sheet, 12));
    EXPECT_EQ(pixelsOf(before, collage, collage->rect()), pixelsOf(Screenshot::of(sheet), collage, collage->rect()))
        << "the still collage moved";
}

// One message is sent twice from the open rating sheet: the first try is refused and must leave
// the text in place, the second is accepted and its request is checked member by member.
TEST_F(RatingScreenTest, SendFeedbackShowsAFailureVerbatimThenPostsTheTrimmedMessageAndThanks)
{
    RatingSheet* sheet = shownRatingSheet();
    ASSERT_TRUE(sheet);
    // Queued before the form opens, so the first POST meets it. The form is expected to show its
    // own connection text and not the detail given here.
    app().backend().enqueue("POST", FeedbackRequest::path, 500, R"({"detail":"The mailroom is closed"})");
    click(sheet->feedbackButton());
    auto* form = waitFor<SendFeedbackSheet>();
    ASSERT_TRUE(form);
    EXPECT_EQ(sheet->feedbackSheet(), form);
    EXPECT_EQ(onlyEventProperties(app(), QStringLiteral("feedback_opened")).value(QStringLiteral("entry_point")),
        QStringLiteral("rating_sheet"));
    EXPECT_EQ(app().analytics().events(QStringLiteral("rating_sheet_feedback_tapped")).size(), 1);

    // Typed as four lines with three Return presses, so Return must break the line and not send.
    // Only the blanks and line breaks around the sentence may go; the tags and the ampersand
    // inside it must stay.
    const QString typed = QStringLiteral("  \n  The pears ripen <b>late</b> & sweet.\n\n  ");
    const QString trimmed = QStringLiteral("The pears ripen <b>late</b> & sweet.");
    writeAndSendFeedback(*form, typed);
    EXPECT_EQ(shownFeedbackError(*form), connectionFailureText);
    EXPECT_EQ(form->errorLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(form->message(), typed) << "the message stays for another try";
    const QColor red = standardColor(StandardColor::red, form->palette());
    // The line fades in on its spring.
    int redPixels = 0;
    // Polls new screenshots until more than 20 pixels are close to the red, since the line is too
    // pale at first. The last count is kept outside the lambda so that a failure prints it.
    waitUntil([&] {
        return (redPixels = Screenshot::of(form).countNear(form->errorLabel(), form->errorLabel()->rect(), red, 40)) > 20;
    });
    EXPECT_GT(redPixels, 20) << "the failure line is not drawn in red";
    EXPECT_EQ(onlyEventProperties(app(), QStringLiteral("feedback_submit_failed")).value(QStringLiteral("reason")),
        QStringLiteral("request_failed"));

    // Sends again without typing, which works because the failed try kept the message.
    click(form->sendButton());
    ASSERT_TRUE(waitUntil([&] { return form->isSent(); })) << "the second try was not accepted";
    EXPECT_TRUE(waitUntil([&] { return form->thanksPart(1)->isRevealed() && form->thanksPart(2)->isRevealed(); }));
    QLabel* thanks = nullptr;
    // The labels are collected anew on each poll, because the thanks may not exist yet when the
    // wait begins.
    EXPECT_TRUE(waitUntil([&] {
        for (QLabel* label : findAll<QLabel>())
            if (label->text() == QStringLiteral("Thank You!"))
                thanks = label;
        return thanks != nullptr;
    }));
    EXPECT_FALSE(form->sendButton()->isVisible());

    const QList<testsupport::HttpRequest> posts = app().backend().requests("POST", FeedbackRequest::path);
    // The refused try and the accepted one; the checks below read the later.
    ASSERT_EQ(posts.size(), 2);
    const QJsonObject body = jsonBody(posts.last());
    // QJsonObject hands out its keys sorted, so this comparison proves which members there are,
    // neither more nor fewer, but says nothing about their order in the request.
    EXPECT_EQ(body.keys(),
        (QStringList{QStringLiteral("app_version"), QStringLiteral("build_number"), QStringLiteral("entry_point"),
            QStringLiteral("message"), QStringLiteral("os_version")}));
    // The raw text is searched for the sorted names one after the other, which proves that the
    // body was written in alphabetical order.
    EXPECT_TRUE(keysComeInOrder(posts.last().body, body.keys())) << posts.last().body.toStdString();
    EXPECT_EQ(body.value(QStringLiteral("message")).toString(), trimmed);
    EXPECT_EQ(body.value(QStringLiteral("entry_point")).toString(), QStringLiteral("rating_sheet"));
    EXPECT_EQ(body.value(QStringLiteral("app_version")).toString(), VoskAPI::appVersion().value_or(QString()));
    EXPECT_EQ(body.value(QStringLiteral("build_number")), QJsonValue(QString()));
    const QString osVersion = body.value(QStringLiteral("os_version")).toString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$")).match(osVersion).hasMatch())
        << osVersion.toStdString();
    // Compares the major number together with its dot: a system version of 15.3 gives "15.", which
    // accepts 15.3.1 but not 150.0.0.
    EXPECT_TRUE(osVersion.startsWith(QSysInfo::productVersion().section(u'.', 0, 0) + u'.')) << osVersion.toStdString();
    const QByteArray bearer = posts.last().header("authorization");
    EXPECT_TRUE(app().backend().isValidAccessToken(QString::fromUtf8(bearer.mid(qstrlen("Bearer ")))));

    const QVariantMap submitted = onlyEventProperties(app(), QStringLiteral("feedback_submitted"));
    EXPECT_EQ(submitted.value(QStringLiteral("feedback_id")).toString(), feedbackID);
    // The length is that of the trimmed message: 36 here, while 45 characters were typed.
    EXPECT_EQ(submitted.value(QStringLiteral("length")).toLongLong(), trimmed.size());

    // Closing the form leaves the rating sheet as it was.
    click(form->closeButton());
    // Waits for both the form to go and the sheet to let go of it, since the sheet still has to be
    // usable afterwards.
    EXPECT_TRUE(waitUntil([&] { return find<SendFeedbackSheet>() == nullptr && !sheet->feedbackSheet(); }));
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->mainButton()->text(), QStringLiteral("Rate Tarnwick"));
    EXPECT_EQ(sheet->closeButton()->text(), QStringLiteral("Not Now"));
}

// Ends the shared launch's story. The sent_feedback value checked here comes from the test before,
// so this one cannot run without it.
TEST_F(RatingScreenTest, NotNowAfterFeedbackClosesTheSheetAndPutsTheNextAskFiftyPromptsAndTwoWeeksOff)
{
    RatingSheet* sheet = shownRatingSheet();
    ASSERT_TRUE(sheet);
    click(sheet->closeButton());
    ASSERT_TRUE(waitUntil([] { return find<RatingSheet>() == nullptr; }));

    const QVariantMap dismissed = onlyEventProperties(app(), QStringLiteral("rating_sheet_dismissed"));
    EXPECT_EQ(dismissed.value(QStringLiteral("via")).toString(), QStringLiteral("not_now"));
    EXPECT_EQ(dismissed.value(QStringLiteral("rated")).toBool(), false);
    EXPECT_EQ(dismissed.value(QStringLiteral("sent_feedback")).toBool(), true);
    // Stays 0 although Not Now was just clicked, in a sheet from which feedback had been sent.
    EXPECT_EQ(dismissed.value(QStringLiteral("not_now_count")).toLongLong(), 0);
    // The sheet came at prompt 10, and 50 more make 60. The wait in days is reported beside it.
    EXPECT_EQ(dismissed.value(QStringLiteral("due_at_prompt")).toLongLong(), 60);
    EXPECT_EQ(dismissed.value(QStringLiteral("waits_days")).toLongLong(), 14);
}

// The form opens without an account, but sending must stop before any request and keep the text.
TEST_F(SignedOutFeedbackScreenTest, TheMoreMenusSendFeedbackAsksToSignInAndSendsNothing)
{
    ASSERT_TRUE(pickMoreMenuEntry(QStringLiteral("Send Feedback")));
    auto* form = waitFor<SendFeedbackSheet>();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->entryPoint(), QStringLiteral("threads_menu"));

    const QString message = QStringLiteral("Could the list sort by ripeness?");
    writeAndSendFeedback(*form, message);
    EXPECT_EQ(shownFeedbackError(*form), signInFirstText);
    // Checked after the failure line has appeared, when the try is over, so a count of 0 is not
    // just a request still to come.
    EXPECT_EQ(app().backend().count("POST", FeedbackRequest::path), 0);
    const QVariantMap failed = onlyEventProperties(app(), QStringLiteral("feedback_submit_failed"));
    EXPECT_EQ(failed.value(QStringLiteral("reason")).toString(), QStringLiteral("signed_out"));
    EXPECT_EQ(failed.value(QStringLiteral("entry_point")).toString(), QStringLiteral("threads_menu"));

    click(form->closeButton());
    ASSERT_TRUE(waitUntil([] { return find<SendFeedbackSheet>() == nullptr; }));
    const QVariantMap closed = onlyEventProperties(app(), QStringLiteral("feedback_closed"));
    EXPECT_EQ(closed.value(QStringLiteral("sent")).toBool(), false);
    // The refused message is still in the field on closing, so the whole draft of 32 characters is
    // reported.
    EXPECT_EQ(closed.value(QStringLiteral("draft_length")).toLongLong(), message.size());
}

} // namespace vosk::screens
