// What the browse actions do on the page and what they say, on a fake page
// engine: the scripts' answers, the time limits, loads and going back.

#include "Core/Browser/BrowsePageActions.h"

#include "Core/Browser/BrowseScripts.h"
#include "Core/Browser/WebPageSession.h"

#include "Support/FakeWebPageEngine.h"
#include "Support/SleepEndingAtOnce.h"
#include "Support/TaskOutcome.h"

#include <gtest/gtest.h>

using namespace vosk;
using vosk::testing::FakeWebPageEngine;

namespace {

// Loads through a capture whose time runs out at once, too.
WebPageCapture quickCapture({}, vosk::testing::sleepEndingAtOnce);
// Both limits of this timing are over as soon as an action waits on them. It keeps the address of
// quickCapture, which stays good because both objects sit at namespace scope and last until the
// program ends.
const BrowsePageActions::Timing timeRunsOut{vosk::testing::sleepEndingAtOnce, &quickCapture};

// Loads run out of time at once; scripts get their whole time.
QCoro::Task<> loadLimitEndsAtOnce(std::chrono::milliseconds duration, duzudevi::CancellationToken cancellation)
{
    // The duration is the only thing that tells the two kinds of wait apart, so a script limit
    // with the same value as loadLimit would end at once as well.
    if (duration == BrowsePageActions::loadLimit)
        co_return;
    co_await duzudevi::sleepFor(duration, std::move(cancellation));
}

// A session on a fake engine that has already loaded one page. The actions run against the
// session, while the tests steer and inspect the page through the engine pointer. An action gets
// the session as a bare pointer, so the fixture has to outlive each task it starts.
struct PageFixture {
    PageFixture()
    {
        auto fake = std::make_unique<FakeWebPageEngine>();
        // Taken before the move below, which leaves the unique_ptr empty. The pointer stays good
        // for as long as the session keeps the engine.
        engine = fake.get();
        session = std::make_unique<WebPageSession>(std::move(fake), WebPageViewport::desktop, false);
        session->setSleep(vosk::testing::sleepEndingAtOnce);
        // One finished load gives the page a history of a single entry, and the engine's list of
        // loads already has one item. Tests that wait for a further load therefore count from two.
        engine->load(QUrl("https://example.com/start"));
        engine->finishLoad();
        session->syncPageState();
    }

    // Builds the call through the same check that real parameters go through. Parameters that are
    // refused fail the expectation, which prints them, and then std::get throws, so a test cannot
    // go on with half a call.
    BrowseCall call(const duzudevi::Json& parameters) const
    {
        const BrowseCall::Checked checked = BrowseCall::checked(parameters);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and so cannot stand in
        // a function that returns one.
        EXPECT_TRUE(std::holds_alternative<BrowseCall>(checked)) << parameters.dump();
        return std::get<BrowseCall>(checked);
    }

    // Starts the action and hands back its outcome without waiting for the end. Tests that need
    // nothing to happen in between pass it to finished(); the others change the page or cancel
    // first and finish it afterwards.
    std::shared_ptr<vosk::testing::TaskOutcome<BrowseStep>> act(const duzudevi::Json& parameters,
        BrowsePageActions::Timing timing = {}, QUrl load = {}, duzudevi::CancellationToken cancellation = {})
    {
        const BrowseCall made = call(parameters);
        // An empty load means the address of the call itself is loaded; a given one is loaded in
        // its place while the call keeps its own. The 200 is the part size, small enough that a
        // body of 644 characters comes back in parts.
        return vosk::testing::startTask(
            BrowsePageActions::act(made, session.get(), load.isEmpty() ? made.url : load, 200, cancellation, timing));
    }

    // Every script answers with this.
    void answerScripts(const QVariant& answer)
    {
        // The answer is captured by copy, since the engine calls this after answerScripts has
        // returned.
        engine->evaluator = [answer](const FakeWebPageEngine::Evaluation&) { return answer; };
    }

    // Not owned: the session holds the engine, so this is good only while the session lives.
    FakeWebPageEngine* engine = nullptr;
    std::unique_ptr<WebPageSession> session;
};

// An accepted answer with all three numbers the viewport sentence needs. The page is 3000 points
// high and the viewport 800, so a y of 2200 shows exactly the end of the page.
QVariantMap scrolled(const char* what, int y)
{
    return {{"ok", true}, {"what", what}, {"y", y}, {"height", 3000}, {"viewportHeight", 800}};
}

TEST(BrowsePageActionsTest, EachScriptedActionSaysWhatItDidAndWhereTheViewportIs)
{
    struct Case {
        duzudevi::Json parameters;
        QVariantMap answer;
        const char* note;
    };
    // Answers without "what" pin the words that stand in for it: "it" for a click, "the field" for
    // typing, and nothing at all for scrolling, which gives "Scrolled .". Answers without the
    // three numbers get no viewport sentence. "and submitted" comes from the call's submit
    // parameter, as the script's answer says nothing of it.
    const std::vector<Case> cases{
        {{{"action", "look"}}, scrolled("", 0), "The page as it is now; the viewport shows 0 to 800 of the page's 3000 points."},
        {{{"action", "scroll"}, {"direction", "bottom"}}, scrolled("to the bottom", 2200),
            "Scrolled to the bottom; the viewport shows 2200 to 3000 of the page's 3000 points."},
        {{{"action", "scroll"}}, {{"ok", true}}, "Scrolled ."},
        {{{"action", "click"}, {"target", "Sign in"}}, {{"ok", true}, {"what", "button#go \"Sign in\""}},
            "Clicked button#go \"Sign in\"."},
        {{{"action", "click"}, {"x", 1}, {"y", 2}}, {{"ok", true}}, "Clicked it."},
        {{{"action", "type"}, {"text", "Ada"}, {"submit", true}}, {{"ok", true}, {"what", "input#name"}},
            "Typed into input#name and submitted."},
        {{{"action", "type"}, {"text", "Ada"}}, {{"ok", true}}, "Typed into the field."},
    };
    for (const Case& example : cases) {
        SCOPED_TRACE(example.parameters.dump());
        // A new page for each case, so that the count of evaluations below belongs to this action
        // alone.
        PageFixture page;
        page.answerScripts(example.answer);
        const auto step = vosk::testing::finished(page.act(example.parameters));
        ASSERT_TRUE(step->value) << step->errorText();
        EXPECT_EQ(step->value->note, QString::fromUtf8(example.note));
        // Unset, not an empty text: these actions have no page text to hand over.
        EXPECT_EQ(step->value->details, std::nullopt);
        // The action and the viewport numbers have to come from one script run. A second run could
        // see the page after it had moved on.
        ASSERT_EQ(page.engine->evaluations.size(), 1u);
        // The isolated world keeps the script's variables and functions apart from those of the
        // page's own scripts.
        EXPECT_EQ(page.engine->evaluations[0].world, WebPageWorld::isolated);
    }
}

// What the model wrote travels as named arguments beside the script and is not pasted into its
// source, so quotes or code in it stay plain data.
TEST(BrowsePageActionsTest, ScriptsGetTheirNamedArgumentsAndThePartSizeAsTheirLimit)
{
    PageFixture page;
    page.answerScripts(QVariantMap{{"ok", true}});
    vosk::testing::finished(page.act({{"action", "type"}, {"target", "Email"}, {"text", "a@b.c"}}));
    ASSERT_EQ(page.engine->evaluations.size(), 1u);
    const FakeWebPageEngine::Evaluation& typed = page.engine->evaluations[0];
    // The body must equal the fixed script for the action, which also shows that no value was
    // written into it.
    EXPECT_EQ(typed.body, BrowseScripts::script(BrowseAction::type));
    EXPECT_TRUE(typed.body.contains(QStringLiteral("function within(items, separator, limit)")));
    // Arguments the call left out are still sent, an absent selector as an empty string and submit
    // as false, so the script finds each name defined. The limit is the part size handed over in
    // act().
    EXPECT_EQ(typed.arguments,
        (QVariantMap{{"selector", QString()}, {"target", "Email"}, {"value", "a@b.c"}, {"submit", false},
            {"limit", qint64(200)}}));
}

// Follows a page's text from the script's answer into a body with TEXT and LINKS, and from there
// into parts. Offsets count through the whole body, headings included, and not through the page
// text alone.
TEST(BrowsePageActionsTest, ReadGivesTheTextAndLinksAsDetailsInParts)
{
    PageFixture page;
    QString text;
    // Each line is 20 characters with its break, so the trimmed text has 599. With 6 for "TEXT:"
    // and its break, 9 for the blank line and "LINKS:", and 30 for the link line, the body comes
    // to 644.
    for (int line = 0; line < 30; ++line)
        text += QStringLiteral("Line %1 of the page\n").arg(line, 2, 10, QChar(u'0'));
    page.answerScripts(QVariantMap{{"ok", true}, {"text", text.trimmed()},
        {"links", QVariantList{"Home -> https://example.com/"}}, {"y", 0}, {"height", 900}, {"viewportHeight", 800}});
    const auto first = vosk::testing::finished(page.act({{"action", "read"}}));
    ASSERT_TRUE(first->value) << first->errorText();
    EXPECT_EQ(first->value->note, QStringLiteral("Read the page; the viewport shows 0 to 800 of the page's 900 points."));
    // Line breaks fall at places 25, 45 and so on up to 185, then 205. The last one inside a part
    // of 200 is at 185, and the part includes it, so it ends at 186.
    EXPECT_TRUE(first->value->details->startsWith(
        QStringLiteral("PART: characters 0 to 186 of 644. This page is too long to come back at once for this model: "
                       "call read again with offset 186 for the next part.\n\nTEXT:\nLine 00 of the page\n")))
        << first->value->details->toStdString();
    // The text ends at place 605 of the body, so a part from 600 begins with the five characters "
    // page" and then runs through the links.
    const auto last = vosk::testing::finished(page.act({{"action", "read"}, {"offset", 600}}));
    ASSERT_TRUE(last->value) << last->errorText();
    EXPECT_EQ(*last->value->details,
        QStringLiteral("PART: characters 600 to 644 of 644, the last.\n\n page\n\nLINKS:\n- Home -> https://example.com/"));
}

// Two kinds of failure are kept apart. An answer that is not a dictionary is a failed script, a
// WebPageFailure. A dictionary whose "ok" is not true is a refusal, a ToolFailure with the
// script's own sentence, or a standard one if it gave none.
TEST(BrowsePageActionsTest, AnAnswerThatIsNotADoneDictionaryIsAFailureOrTheScriptsRefusal)
{
    const QString unreadable = QStringLiteral("The page answered with something the browser could not read.");
    // The last case has "ok" as the text "true". Only a real boolean counts as done, although
    // QVariant would turn that text into true if asked for a bool.
    const std::vector<std::pair<QVariant, QString>> cases{
        {QVariant(), unreadable},
        {QVariant(QStringLiteral("ok")), unreadable},
        {QVariantList{true}, unreadable},
        {QVariantMap{{"ok", false}, {"error", "Nothing matches the selector #go."}}, "Nothing matches the selector #go."},
        {QVariantMap{{"ok", false}}, "The page refused the action."},
        {QVariantMap{{"ok", "true"}}, "The page refused the action."},
    };
    for (const auto& [answer, expected] : cases) {
        SCOPED_TRACE(expected.toStdString());
        PageFixture page;
        page.answerScripts(answer);
        const auto step = vosk::testing::finished(page.act({{"action", "look"}}));
        ASSERT_TRUE(step->error);
        // The expected sentence decides which kind of error to look for, as the cases do not carry
        // the kind themselves.
        if (expected == unreadable) {
            EXPECT_EQ(step->errorAs<WebPageFailure>(), WebPageFailure::scriptFailed(unreadable));
        } else {
            ASSERT_TRUE(step->errorAs<ToolFailure>());
            EXPECT_EQ(step->errorAs<ToolFailure>()->message(), expected);
        }
    }
}

TEST(BrowsePageActionsTest, TimeLimitsEndScriptsLoadsAndGoingBackWithThePagesMode)
{
    PageFixture page;
    // Parking the page is what makes the failure below name the static mode. No script answer has
    // been set yet, so the script is still waiting when its limit runs out.
    page.engine->park();
    const auto script = vosk::testing::finished(page.act({{"action", "look"}}, timeRunsOut));
    EXPECT_EQ(script->errorAs<WebPageFailure>(), WebPageFailure::scriptTimedOut(WebPageMode::staticPage));

    // Back on a stage the page is in full mode, which the next two failures have to name.
    page.engine->placeInStage(QSize(1280, 800));
    // Nobody finishes this load, so only the time limit can end the action.
    const auto opening = vosk::testing::finished(page.act({{"action", "open"}, {"url", "example.com/next"}}, timeRunsOut));
    EXPECT_EQ(opening->errorAs<WebPageFailure>(), WebPageFailure::loadTimedOut(WebPageMode::full));

    page.answerScripts(QVariantMap{{"ok", true}});
    // This load is begun by hand and stands for one that a click sets off. It has to be under way
    // before the click, because the action waits for a load only after its script has answered.
    page.engine->load(QUrl("https://example.com/slow"));
    // With timeRunsOut the script's limit would be over too. This timing leaves the script its
    // whole time, so the failure can only come from waiting for the load.
    const BrowsePageActions::Timing loadTimeRunsOut{loadLimitEndsAtOnce};
    const auto click = vosk::testing::finished(page.act({{"action", "click"}, {"selector", "a"}}, loadTimeRunsOut));
    EXPECT_EQ(click->errorAs<WebPageFailure>(), WebPageFailure::loadTimedOut(WebPageMode::full))
        << "the load under way after the click did not end";
}

TEST(BrowsePageActionsTest, OpenLoadsTheGivenAddressAndNamesTheCheckedOneWithoutItsQuery)
{
    PageFixture page;
    // Puts an entry in the log by the same handler a page's messages come in on, so that there is
    // something for the open to clear.
    page.session->log().didReceiveMessage(duzudevi::AppRuntimeLogBridge::handlerName.toString(),
        QVariantMap{{"level", "error"}, {"message", "old page's error"}});
    // The address that is loaded differs from the one in the call. The engine must get this one
    // with its query whole, while the note must show only the checked address, here without
    // "?id=7#top".
    const QUrl signedLink("https://preview.example.com/?token=abc&page=shop");
    const auto opening
        = page.act({{"action", "open"}, {"url", "https://shop.example.com/cart?id=7#top"}}, {}, signedLink);
    // The start page is the first load, so a count of two means the action has begun its own.
    // Without this wait the checks below could run before the task got that far.
    ASSERT_TRUE(testsupport::waitUntil([&] { return page.engine->loads.size() == 2; }));
    EXPECT_EQ(page.engine->loads.back(), signedLink);
    EXPECT_TRUE(page.session->log().entries().empty()) << "the next result reports only the new page's log";
    // Checked before finishLoad, since afterwards a finished outcome would prove nothing.
    EXPECT_FALSE(opening->finished) << "open waits for the load";
    page.engine->finishLoad();
    vosk::testing::finished(opening);
    ASSERT_TRUE(opening->value) << opening->errorText();
    EXPECT_EQ(opening->value->note, QStringLiteral("Opened https://shop.example.com/cart."));

    const auto failing = page.act({{"action", "open"}, {"url", "example.com/gone"}});
    ASSERT_TRUE(testsupport::waitUntil([&] { return page.engine->loads.size() == 3; }));
    // The engine's own sentence has to reach the failure unchanged.
    page.engine->failLoad(QStringLiteral("The server could not be found."));
    vosk::testing::finished(failing);
    EXPECT_EQ(failing->errorAs<WebPageFailure>(), WebPageFailure::loadFailed(QStringLiteral("The server could not be found.")));
}

TEST(BrowsePageActionsTest, BackWaitsForTheEarlierPageOrFailsWithoutOne)
{
    PageFixture page;
    // The fixture has loaded one page, so there is nothing before it, and the action fails without
    // waiting for a load.
    const auto nothingBefore = vosk::testing::finished(page.act({{"action", "back"}}));
    EXPECT_EQ(nothingBefore->errorAs<WebPageFailure>(),
        WebPageFailure::loadFailed(QStringLiteral("There is no earlier page to go back to.")));

    page.engine->load(QUrl("https://example.com/second"));
    page.engine->finishLoad();
    const auto back = page.act({{"action", "back"}});
    // The load must have begun before it is finished by hand. Finishing it too early would leave
    // the action waiting for a load that nobody ends.
    ASSERT_TRUE(testsupport::waitUntil([&] { return page.engine->isLoading(); }));
    page.engine->finishLoad();
    vosk::testing::finished(back);
    ASSERT_TRUE(back->value) << back->errorText();
    EXPECT_EQ(back->value->note, QStringLiteral("Went back."));
    // The note alone would not show where the page went, so the address is checked as well.
    EXPECT_EQ(page.engine->url(), QUrl("https://example.com/start"));
}

TEST(BrowsePageActionsTest, ACancelledCallOrAnEndedPageStopsTheAction)
{
    PageFixture page;
    // Copies of a token share one state, which is why cancelling this one reaches the copy given
    // to act().
    const duzudevi::CancellationToken cancellation;
    const auto looking = page.act({{"action", "look"}}, {}, {}, cancellation);
    // Waits until the script is running, so that the cancel meets an action in the middle of its
    // wait and not one that has yet to start. No answer is set, so nothing else could end it.
    ASSERT_TRUE(testsupport::waitUntil([&] { return page.engine->evaluations.size() == 1; }));
    cancellation.cancel();
    vosk::testing::finished(looking);
    EXPECT_TRUE(looking->errorAs<duzudevi::CancelledError>()) << looking->errorText();

    // foreground passes the check of the parameters but has no script or load here, so act() turns
    // it down with a ToolFailure.
    const auto foreground = vosk::testing::finished(page.act({{"action", "foreground"}, {"message", "Open it"}}));
    ASSERT_TRUE(foreground->errorAs<ToolFailure>());
    EXPECT_EQ(foreground->errorAs<ToolFailure>()->message(), QStringLiteral("foreground does not act on the page."));
}

} // namespace
