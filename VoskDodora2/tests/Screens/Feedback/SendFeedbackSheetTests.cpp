/*
 * Takes the feedback sheet through sending, failing, closing and its animations, against a fake
 * backend with recorded analytics and logs. makeSheet opens a sheet with a scripted environment,
 * type fills in its message, and waitUntilSent lets the event loop run until the answer is in.
 * Backend answers must be enqueued before send() is called. The recorded events pile up over a
 * whole test, so tests that loop over cases call markEvents before each one and read only what
 * came after. Tests of motion put an animation clock in place before they make the sheet.
 */
#include "Screens/Feedback/SendFeedbackSheet.h"

#include "Views/Animation/ReducedMotion.h"
#include "Views/Controls/DepartingSnapshot.h"
#include "Views/Controls/FadingLine.h"
#include "Views/Controls/ProminentButton.h"
#include "Views/Controls/VoskToolbarIconButton.h"
#include "Screens/Feedback/RevealPart.h"

#include "Support/ManualAnimationClock.h"
#include "Support/VirtualTime.h"
#include "Support/ScopedBackendConfiguration.h"
#include "Support/VoskBackendFixture.h"

#include <QLabel>
#include <QPlainTextEdit>

namespace vosk {
namespace {

using namespace std::chrono_literals;
using testsupport::CapturedEvent;
using testsupport::FakeVoskBackend;
using testsupport::waitUntil;

const QString feedbackEntryPoint = QStringLiteral("threads_menu");
const QUrl invite(QStringLiteral("https://chat.example.com/invite/tarnwick"));

class SendFeedbackSheetTest : public testing::VoskBackendFixture {
protected:
    SendFeedbackSheetTest() { window.resize(800, 700); }
    // The setting is shared by the whole process, so it is reset here even when a test stops
    // halfway; otherwise later tests would run with reduced motion.
    ~SendFeedbackSheetTest() override { ReducedMotion::shared().setOn(false); }

    // A sheet shown over the window, with a recorded opener.
    std::unique_ptr<SendFeedbackSheet> makeSheet(QUrl inviteURL = invite)
    {
        SendFeedbackSheet::Environment environment;
        environment.inviteURL = inviteURL;
        // Reads opensLinks when a link is opened, not when the sheet is made, and returns it as
        // the outcome of the opening.
        environment.openURL = [this](const QUrl& url) {
            opened.append(url);
            return opensLinks;
        };
        // Fixed values make the request body predictable: 2.2 becomes app_version, the empty
        // string build_number and 12.0.0 os_version.
        environment.sender = [](const QString& from) {
            return FeedbackRequest::Sender{from, QStringLiteral("2.2"), QString(), QStringLiteral("12.0.0")};
        };
        // The sheet is a child of the window and also held by the unique_ptr. That works because
        // the pointer is a local of the test and deletes the sheet before the window, a member,
        // goes.
        auto sheet = std::make_unique<SendFeedbackSheet>(feedbackEntryPoint, &window, environment);
        window.show();
        sheet->open();
        return sheet;
    }

    static void type(SendFeedbackSheet& sheet, const QString& text) { sheet.messageField()->setPlainText(text); }

    // Returns once sending is over, whether it worked or failed; callers look at isSent() or the
    // error message for the outcome.
    bool waitUntilSent(SendFeedbackSheet& sheet)
    {
        return waitUntil([&] { return !sheet.isSending(); });
    }

    // Where the events of a new step begin.
    void markEvents() { eventMark = analytics.client().events().size(); }

    // The properties of the one event of that name since the mark.
    QVariantMap onlyEvent(const QString& name)
    {
        // Adds a test failure unless there is exactly one match. With no match it returns an empty
        // map, so the caller's checks fail on missing values instead of reading past the end of a
        // list.
        QList<QVariantMap> found;
        const QList<testing::RecordingAnalyticsClient::Event> events = analytics.client().events();
        for (qsizetype index = eventMark; index < events.size(); ++index)
            if (events[index].name == name)
                found.append(events[index].properties);
        EXPECT_EQ(found.size(), 1) << name.toStdString();
        return found.isEmpty() ? QVariantMap() : found.first();
    }

    QWidget window;
    QList<QUrl> opened;
    bool opensLinks = true;
    // Zero until the first mark, so a test that never marks searches all its events.
    qsizetype eventMark = 0;
};

TEST_F(SendFeedbackSheetTest, SendsTheTrimmedMessageOnceAndThanksInStages)
{
    // Virtual time keeps Qt's animation timer off the wall clock, so the reveal
    // starts where this test's clock stands whatever ran before it.
    testing::VirtualTime animationClock;
    signIn();
    // The delay of 100 ms keeps the request under way long enough to check the disabled controls
    // and to try closing and sending again.
    backend.enqueue("POST", FeedbackRequest::path,
        FakeVoskBackend::Answer::delayed(200, R"({"id":"fb-1"})", std::chrono::milliseconds(100)));
    auto sheet = makeSheet();
    EXPECT_EQ(onlyEvent(QStringLiteral("feedback_opened")).value(QStringLiteral("entry_point")), feedbackEntryPoint);
    type(*sheet, QStringLiteral("  Love <it>!\n\n"));
    ASSERT_TRUE(sheet->sendButton()->isEnabled());

    sheet->sendButton()->click();
    ASSERT_TRUE(sheet->isSending());
    EXPECT_FALSE(sheet->sendButton()->isEnabled());
    EXPECT_EQ(sheet->sendButton()->accessibleName(), QStringLiteral("Sending"));
    EXPECT_TRUE(sheet->closeButton()->fields().isDisabled);
    EXPECT_FALSE(sheet->messageField()->isEnabled());
    sheet->reject();
    EXPECT_TRUE(sheet->isVisible()) << "nothing closes the sheet while it sends";
    // Called directly because the disabled button would swallow a click. The request count further
    // down shows that this second call sent nothing.
    sheet->send();

    ASSERT_TRUE(waitUntilSent(*sheet));
    ASSERT_EQ(backend.count("POST", FeedbackRequest::path), 1) << "a second tap sends nothing";
    // The message travels without its surrounding blanks and line breaks, and its angle brackets
    // arrive unchanged.
    EXPECT_EQ(backend.requests("POST", FeedbackRequest::path).first().body,
        QByteArray(R"({"app_version":"2.2","build_number":"","entry_point":"threads_menu",)"
                   R"("message":"Love <it>!","os_version":"12.0.0"})"));
    EXPECT_TRUE(sheet->isSent());
    EXPECT_FALSE(sheet->sendButton()->isVisibleTo(sheet.get())) << "only Close and the invite remain";
    EXPECT_EQ(sheet->message(), QStringLiteral("  Love <it>!\n\n")) << "the message stays in the field";
    const QVariantMap submitted = onlyEvent(QStringLiteral("feedback_submitted"));
    EXPECT_EQ(submitted.value(QStringLiteral("feedback_id")), QStringLiteral("fb-1"));
    // Counts the trimmed text: "Love <it>!" has 10 characters, without the two spaces before it
    // and the two line breaks after it.
    EXPECT_EQ(submitted.value(QStringLiteral("length")).toLongLong(), 10);
    EXPECT_EQ(submitted.value(QStringLiteral("entry_point")), feedbackEntryPoint);
    EXPECT_GE(submitted.value(QStringLiteral("latency_ms")).toLongLong(), 0);

    struct RevealCase {
        std::chrono::milliseconds advance;
        int step;
    };
    // Each advance adds to the ones before it, so the steps come at 180, 300 and 420 ms, and each
    // is also checked one millisecond earlier.
    const RevealCase reveal[] = {{0ms, 0}, {179ms, 0}, {1ms, 1}, {119ms, 1}, {1ms, 2}, {119ms, 2}, {1ms, 3}};
    for (const RevealCase& test : reveal) {
        animationClock.advance(test.advance);
        EXPECT_EQ(sheet->thanksRevealStep(), test.step) << "after another " << test.advance.count() << " ms";
        for (int part = 1; part <= 3; ++part)
            EXPECT_EQ(sheet->thanksPart(part)->isRevealed(), part <= test.step) << "part " << part;
    }
    animationClock.advance(1s);
    EXPECT_DOUBLE_EQ(sheet->thanksPart(3)->progress(), 1) << "settled in place";

    sheet->closeButton()->click();
    EXPECT_FALSE(sheet->isVisible());
    const QVariantMap closed = onlyEvent(QStringLiteral("feedback_closed"));
    EXPECT_EQ(closed.value(QStringLiteral("sent")), true);
    // The text is still in the field, but once it has been sent it no longer counts as a draft.
    EXPECT_EQ(closed.value(QStringLiteral("draft_length")).toLongLong(), 0);
}

TEST_F(SendFeedbackSheetTest, AFailureKeepsTheMessageAndSaysWhatToDo)
{
    struct FailureCase {
        const char* name;
        bool signedIn;
        int status;
        QByteArray body;
        QString text;
        QString reason;
    };
    // The signed-out case has to come first, since the cases after it sign in and nothing signs
    // out again. Its status and body are not used, because no answer is enqueued for it. A status
    // of 200 is not enough for success: without an id in the answer the sending counts as failed.
    const FailureCase cases[] = {
        {"signed out", false, 200, "{}", SendFeedbackSheet::signedOutText, QStringLiteral("signed_out")},
        {"an answer without id", true, 200, "{}", SendFeedbackSheet::failureText, QStringLiteral("request_failed")},
        {"an empty answer", true, 200, "", SendFeedbackSheet::failureText, QStringLiteral("request_failed")},
        {"a server failure", true, 500, R"({"detail":"<down>"})", SendFeedbackSheet::failureText,
            QStringLiteral("request_failed")},
    };
    // The three escaped bytes are the UTF-8 form of the curly apostrophe. The letter t after them
    // is no hex digit, so the last escape ends where it should.
    EXPECT_EQ(SendFeedbackSheet::failureText,
        QString::fromUtf8("Your feedback didn\xe2\x80\x99t send. Check your connection and try again."));
    for (const FailureCase& test : cases) {
        SCOPED_TRACE(test.name);
        markEvents();
        logger->clear();
        // The backend counts requests over all cases, so each case compares with the count before
        // it.
        const int requestsBefore = backend.count("POST", FeedbackRequest::path);
        if (test.signedIn) {
            signIn();
            backend.enqueue("POST", FeedbackRequest::path, test.status, test.body);
        }
        auto sheet = makeSheet();
        type(*sheet, QStringLiteral(" Hello "));
        sheet->send();
        ASSERT_TRUE(waitUntilSent(*sheet));
        EXPECT_EQ(backend.count("POST", FeedbackRequest::path) - requestsBefore, test.signedIn ? 1 : 0);
        EXPECT_FALSE(sheet->isSent());
        EXPECT_EQ(sheet->errorMessage(), test.text);
        EXPECT_EQ(sheet->errorLabel()->text(), test.text);
        EXPECT_EQ(sheet->message(), QStringLiteral(" Hello "));
        EXPECT_TRUE(sheet->sendButton()->isEnabled()) << "the person may send again";
        const QVariantMap failed = onlyEvent(QStringLiteral("feedback_submit_failed"));
        EXPECT_EQ(failed.value(QStringLiteral("reason")), test.reason);
        // The reported length is 5 for the trimmed "Hello", while the field keeps all 7 characters
        // with the spaces.
        EXPECT_EQ(failed.value(QStringLiteral("length")).toLongLong(), 5);
        EXPECT_FALSE(failed.value(QStringLiteral("error")).toString().isEmpty());
        bool logged = false;
        for (const CapturedEvent& event : logger->events())
            if (event.message == QStringLiteral("Feedback submission failed")) {
                logged = true;
                EXPECT_EQ(event.level, duzudevi::VidivLogLevel::error);
                EXPECT_EQ(event.field(QStringLiteral("action")), QStringLiteral("submitFeedback"));
                EXPECT_EQ(event.field(QStringLiteral("entryPoint")), feedbackEntryPoint);
                EXPECT_EQ(event.fields.value(QStringLiteral("length")).toLongLong(), 5);
            }
        EXPECT_TRUE(logged);
        // Closing is possible again after a failure, and unlike after a success the unsent text is
        // reported as a draft of 5 characters.
        sheet->reject();
        const QVariantMap closed = onlyEvent(QStringLiteral("feedback_closed"));
        EXPECT_EQ(closed.value(QStringLiteral("sent")), false);
        EXPECT_EQ(closed.value(QStringLiteral("draft_length")).toLongLong(), 5);
    }
}

// No connection would help: the build names no backend to send to.
TEST_F(SendFeedbackSheetTest, ABuildWithoutABackendSaysSoRatherThanBlameTheConnection)
{
    // Signed in first, so that the missing backend is the only reason left for the failure.
    signIn();
    // Replaces the backend's address with an empty one for as long as this object lives, so it has
    // to stay in scope until the sending is over.
    const testing::ScopedBackendConfiguration noBackend(testing::withBackendAt(QString()));
    markEvents();
    auto sheet = makeSheet();
    type(*sheet, QStringLiteral("Hello"));
    sheet->send();
    ASSERT_TRUE(waitUntilSent(*sheet));
    EXPECT_EQ(sheet->errorMessage(), SendFeedbackSheet::noBackendText);
    EXPECT_EQ(onlyEvent(QStringLiteral("feedback_submit_failed")).value(QStringLiteral("reason")),
        QStringLiteral("not_configured"));
    EXPECT_EQ(backend.count("POST", FeedbackRequest::path), 0);
}

TEST_F(SendFeedbackSheetTest, TheFailureLineFadesInAndOutOnItsSpring)
{
    testing::ManualAnimationClock animationClock;
    auto sheet = makeSheet();
    type(*sheet, QStringLiteral("Hello"));
    // Nobody is signed in, so this fails without any answer having been enqueued.
    sheet->send();
    ASSERT_TRUE(waitUntilSent(*sheet));
    // isShown() tells where the line is heading and is true at once, while opacity() follows with
    // the clock.
    ASSERT_TRUE(sheet->errorLine()->isShown()) << "signed out";
    EXPECT_TRUE(sheet->errorLabel()->isVisible());
    animationClock.advance(50ms);
    EXPECT_GT(sheet->errorLine()->opacity(), 0.0);
    EXPECT_LT(sheet->errorLine()->opacity(), 1.0);
    animationClock.advance(1s);
    EXPECT_EQ(sheet->errorLine()->opacity(), 1.0);

    signIn();
    // The long delay keeps this second attempt unfinished while the fade is checked, so its
    // outcome can't change the line in the meantime.
    backend.enqueue("POST", FeedbackRequest::path, FakeVoskBackend::Answer::delayed(200, R"({"id":"fb-3"})", 2s));
    sheet->send();
    EXPECT_FALSE(sheet->errorLine()->isShown()) << "sending again clears the failure";
    animationClock.advance(50ms);
    // The label has to stay visible until the fade is over; hiding it as soon as the failure
    // clears would cut the animation off.
    EXPECT_TRUE(sheet->errorLabel()->isVisible()) << "fading out in its place";
    EXPECT_GT(sheet->errorLine()->opacity(), 0.0);
    EXPECT_LT(sheet->errorLine()->opacity(), 1.0);
    animationClock.advance(1s);
    EXPECT_FALSE(sheet->errorLabel()->isVisible());
    // Lets the delayed answer arrive before the sheet is destroyed.
    EXPECT_TRUE(waitUntilSent(*sheet));
}

TEST_F(SendFeedbackSheetTest, TheFormRisesAndFadesAwayAsTheThanksComeIn)
{
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        ReducedMotion::shared().setOn(reduced);
        testing::ManualAnimationClock animationClock;
        signIn();
        backend.enqueue("POST", FeedbackRequest::path, 200, R"({"id":"fb-2"})");
        auto sheet = makeSheet();
        type(*sheet, QStringLiteral("Thanks"));
        sheet->send();
        ASSERT_TRUE(waitUntilSent(*sheet));
        ASSERT_TRUE(sheet->isSent());
        // The snapshot deletes itself after leaving. A QPointer turns null when that happens,
        // where a plain pointer would dangle.
        const QPointer<DepartingSnapshot> form = sheet->departingForm();
        ASSERT_FALSE(form.isNull());
        EXPECT_TRUE(form->isVisible()) << "the form is still seen leaving over the thanks";

        // At half the time an even movement would stand at exactly 0.5, so a larger value shows
        // that it starts fast and slows down.
        animationClock.advance(SendFeedbackSheet::formExit / 2);
        const double progress = form->progress();
        EXPECT_GT(progress, 0.5) << "it eases out";
        EXPECT_LT(progress, 1.0);
        // Reduced motion takes away only the rise: the offset stays 0 while the progress still
        // runs.
        const double rise = reduced ? 0 : SendFeedbackSheet::formExitRise;
        EXPECT_DOUBLE_EQ(form->offset().y(), -rise * progress);
        EXPECT_EQ(form->offset().x(), 0.0);

        // Together with the half before it this makes one and a half times the exit's length, well
        // past its end.
        animationClock.advance(SendFeedbackSheet::formExit);
        // Objects given to deleteLater() are destroyed only when this event is delivered, and the
        // test never returns to an event loop that would deliver it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(form.isNull()) << "gone once it has left";
    }
}

TEST_F(SendFeedbackSheetTest, TheFieldRefusesBlankMessagesAndTextBeyondTheLimit)
{
    auto sheet = makeSheet();
    EXPECT_FALSE(sheet->sendButton()->isEnabled()) << "empty";
    type(*sheet, QStringLiteral("  \n \t\n"));
    EXPECT_FALSE(sheet->sendButton()->isEnabled()) << "only blanks";
    // Goes past the disabled button, so send() has to turn a blank message down by itself.
    sheet->send();
    EXPECT_FALSE(sheet->isSending());

    // setPlainText leaves the cursor at the start. Moving it to the end puts the new text after
    // the blanks, which the prefix check relies on.
    sheet->messageField()->moveCursor(QTextCursor::End);
    sheet->messageField()->insertPlainText(QString(6000, QLatin1Char('a')));
    // The field already holds 6 blank characters, so of the 6000 inserted only 4994 fit. The limit
    // counts the untrimmed text and cuts the insertion short instead of refusing it whole.
    EXPECT_EQ(sheet->message().size(), 5000);
    EXPECT_TRUE(sheet->message().startsWith(QStringLiteral("  \n \t\n")));
    EXPECT_TRUE(sheet->sendButton()->isEnabled());
}

TEST_F(SendFeedbackSheetTest, TheInviteOpensTheCommunityAndClosesTheSheet)
{
    for (const bool opens : {true, false}) {
        SCOPED_TRACE(opens ? "opened" : "could not be opened");
        markEvents();
        logger->clear();
        opened.clear();
        // Set before the sheet is used, since it decides what the recorded opener returns to it.
        opensLinks = opens;
        auto sheet = makeSheet();
        ASSERT_NE(sheet->inviteButton(), nullptr);
        sheet->joinCommunity();
        EXPECT_EQ(opened, QList<QUrl>({invite}));
        EXPECT_FALSE(sheet->isVisible()) << "closed without waiting";
        // The tap is recorded whether or not the link could be opened; only the warning below
        // depends on that.
        EXPECT_EQ(onlyEvent(QStringLiteral("feedback_discord_tapped")).value(QStringLiteral("url")), invite.toString());
        // Collects over all log entries, because other messages may stand before or after the one
        // looked for.
        bool warned = false;
        for (const CapturedEvent& event : logger->events())
            warned |= event.message == QStringLiteral("Discord invite could not be opened from feedback")
                && event.field(QStringLiteral("action")) == QStringLiteral("feedbackJoinDiscord");
        EXPECT_EQ(warned, !opens);
    }
    EXPECT_EQ(makeSheet(QUrl())->inviteButton(), nullptr) << "no invite without the build's address";
}

} // namespace
} // namespace vosk
