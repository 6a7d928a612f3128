/*
 * Launches the app signed out and drives its welcome screen with clicks, links and typed text,
 * then checks the pixels drawn, the events recorded and the requests that reached the fake
 * servers. Two fixtures stand for the two ways past the screen: an Apple sign-in whose chats use a
 * hosted key, and the person's own OpenAI key. Within a fixture the tests share one running app
 * and depend on their order, since failures shown, pages opened, events and saved keys carry over
 * from one to the next. Each fixture's answers object is hooked to the model server at preparation
 * and given its texts just before a chat asks.
 */
#include "ScreenHarness/AgentRoundAnswers.h"
#include "ScreenHarness/ChatStarting.h"
#include "ScreenHarness/ScreenTest.h"
#include "ScreenHarness/SidebarListDriving.h"
#include "ScreenHarness/WelcomeDriving.h"

#include "Screens/Accounts/AccountsSheet.h"
#include "Core/Backend/BackendConfiguration.h"
#include "Core/Backend/VoskAuth.h"
#include "Views/Controls/FadingLine.h"
#include "Views/Controls/Wordmark.h"
#include "Screens/Sidebar/SidebarContent.h"
#include "Views/Symbols/StandardColor.h"
#include "Screens/NoltBottle/NoltSloshMotion.h"
#include "Screens/NoltBottle/VoskBottleNoltScene.h"
#include "Screens/NoltBottle/VoskBottleNoltView.h"
#include "Screens/NoltBottle/VoskBottleShape.h"
#include "Screens/Welcome/NoltWavePalette.h"

#include "ChatGPTAuth/AIProviderSettings.h"
#include "Settings/UserDefaults.h"

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include <chrono>
#include <optional>
#include <utility>

namespace vosk::screens {
namespace {

using namespace std::chrono_literals;
using testsupport::FakeVoskBackend;

// Both launches create a folder of this name, and the tests find the project's header and start
// their chats by it.
const QString orchardProject = QStringLiteral("Orchard");

// The names the welcome screen reports its steps under.
const QStringList welcomeEventNames = {QStringLiteral("onboarding_intro_viewed"),
    QStringLiteral("onboarding_sign_in_viewed"), QStringLiteral("sign_in_tapped"),
    QStringLiteral("onboarding_intro_continued"), QStringLiteral("onboarding_completed")};

// What a fresh installation has not chosen yet: which models its chats use.
void forgetTheProviderChoice()
{
    // The entries are removed, not overwritten with a default, so the app finds no stored choice.
    // The own-account test later reads both settings back to see that saving a key chose OpenAI
    // and the API-key mode.
    const auto settings = duzudevi::UserDefaults::shared();
    settings->remove(duzudevi::AIProviderSettings::providerKey);
    settings->remove(duzudevi::AIProviderSettings::authModeKey);
}

// A fresh start, nobody signed in, signing in with Apple through the
// backend's page; the hosted models' gateway the backend names is the fake
// model server. The tests follow each other in one launch: the entrance,
// failed attempts, the sign-in, then a chat.
class WelcomeSignInScreenTest : public ScreenTest<WelcomeSignInScreenTest> {
public:
    // The backend hands this key out in its configs, and the hosted chat's request must carry it
    // back as its bearer token.
    static inline const QString gatewayKey = QStringLiteral("hosted-gateway-key");
    // The angle brackets matter: a label that read this as rich text could take the bracketed part
    // for a tag and drop it. There are no quotes or backslashes in it, so it can go into a JSON
    // string unescaped.
    static inline const QString refusal = QStringLiteral("Sign-ins for <ada@example.com> are paused for now.");

    static ScreenSession::Options launchOptions()
    {
        return {.signedIn = false, .prepare = [](ScreenSession& session) {
                    session.makeProjectFolder(orchardProject);
                    forgetTheProviderChoice();
                    // Passing both values to one arg call fills %1 with the key and %2 with the
                    // server's address in a single pass, so a percent sign in the first value
                    // could not be mistaken for a placeholder.
                    const QString configs = QStringLiteral(R"({"apiKey":"%1","baseUrl":"%2"})")
                                                .arg(gatewayKey, session.modelServer().baseURL());
                    session.backend().setStandingAnswer(
                        "GET", QStringLiteral("auth/configs"), FakeVoskBackend::Answer(200, configs.toUtf8()));
                    hostedAnswers().answerOn(session.modelServer(), hostedFormat);
                }};
    }

protected:
    // The backend's one free model speaks the chat-completions format.
    static constexpr duzudevi::AIProviderRequestFormat hostedFormat
        = duzudevi::AIProviderRequestFormat::openAIChatCompletions;

    static AgentRoundAnswers& hostedAnswers()
    {
        // Built on the first call, which comes from the launch's preparation, and kept until the
        // process ends. The tests therefore push their texts onto the very object that was hooked
        // to the model server.
        static AgentRoundAnswers answers;
        return answers;
    }

    // Covers the launch so far, not one test: a test that expects two failures relies on none
    // having been recorded before it.
    static QList<testing::RecordingAnalyticsClient::Event> failedSignIns()
    {
        return app().analytics().events(QStringLiteral("user_authentication_failed"));
    }

    // The lightness of the window's menu bar where no title is drawn: at
    // its far end, beyond the last menu's title.
    static int menuBarGroundLightness(ProjectListView* home)
    {
        const QMenuBar* bar = qobject_cast<QMainWindow*>(home->window())->menuBar();
        // Reads one pixel, six in from the right edge at half height: on a bar 800 wide and 24
        // high that is (794, 12). Lightness runs from 0 for black to 255 for white.
        return Screenshot::of(bar).pixel(bar, QPoint(bar->width() - 6, bar->height() / 2)).lightness();
    }
};

// A fresh start, nobody signed in, taking the person's own OpenAI account
// with an API key; the OpenAI API is the fake model server. The key's
// removal follows its use.
class WelcomeOwnOpenAIAccountScreenTest : public ScreenTest<WelcomeOwnOpenAIAccountScreenTest> {
public:
    // It is typed into a sheet that refuses implausible keys, so a changed value must still have a
    // form the sheet accepts.
    static inline const QString ownKey = QStringLiteral("sk-own-account-0123456789abcdefghij");

    static ScreenSession::Options launchOptions()
    {
        return {.signedIn = false, .prepare = [](ScreenSession& session) {
                    session.makeProjectFolder(orchardProject);
                    forgetTheProviderChoice();
                    // The tests push answers and pick out the agent's rounds by this same format;
                    // another format here would leave the chat's request without its answer.
                    openAIAnswers().answerOn(session.modelServer(), session.requestFormat());
                }};
    }

protected:
    static AgentRoundAnswers& openAIAnswers()
    {
        static AgentRoundAnswers answers;
        return answers;
    }
};

} // namespace

// Must run first in its launch: it expects no Apple page opened and a single event recorded, and
// it has to look at the screen before the entrance is over.
TEST_F(WelcomeSignInScreenTest, ItsPanelTakesNoClicksUntilTheEntranceRevealsItOverABlackBackdrop)
{
    ProjectListView* home = shownHome();
    ASSERT_TRUE(home);
    // Taken straight from the window, because revealedWelcome would wait for the very reveal this
    // test has to precede.
    WelcomeView* welcome = home->welcome();
    ASSERT_TRUE(welcome && welcome->isVisible()) << "nobody is signed in";

    // The launch returns as the window shows, seconds before the panel's turn.
    ASSERT_FALSE(welcome->isShowingActions()) << "the panel was revealed before the test could look";
    EXPECT_FALSE(welcome->panel()->isVisible());
    QPushButton* apple = welcome->appleSignInButton();
    // The click goes to the screen at the spot where the button's centre lies, as a person's
    // would, and not to the hidden button itself.
    click(welcome, apple->mapTo(welcome, apple->rect().center()));
    click(welcome, welcome->panel()->geometry().center());
    // Asked again after the clicks: had the reveal come in between, they would have met a live
    // panel and the checks below would prove nothing about a hidden one.
    ASSERT_FALSE(welcome->isShowingActions()) << "the clicks came after the reveal";
    EXPECT_TRUE(app().analytics().events(QStringLiteral("sign_in_tapped")).isEmpty())
        << "a click reached a button of the hidden panel";
    EXPECT_EQ(applePagesOpened(app()), 0);
    EXPECT_EQ(recordedEvents(app().analytics(), welcomeEventNames), QStringList{"onboarding_intro_viewed"});

    // Comparing the pointers shows that the entrance kept the same screen, so the button fetched
    // before it is still the one on view.
    ASSERT_EQ(revealedWelcome(home), welcome);
    EXPECT_EQ(recordedEvents(app().analytics(), welcomeEventNames),
        QStringList({"onboarding_intro_viewed", "onboarding_sign_in_viewed"}));
    EXPECT_TRUE(welcome->isShowingBottle());
    EXPECT_TRUE(welcome->wordmark()->isVisible());
    EXPECT_TRUE(welcome->wordmark()->text().startsWith(QStringLiteral("Tarnwick")));
    ASSERT_TRUE(welcome->versionLine());
    EXPECT_TRUE(welcome->versionLine()->isVisible());
    // Without a known version the line is expected to be visible but empty.
    EXPECT_EQ(welcome->versionLine()->text(), VoskAPI::appVersion().value_or(QString()));
    EXPECT_EQ(apple->text(), QStringLiteral("Sign in with Apple"));
    EXPECT_TRUE(apple->isVisible() && apple->isEnabled());
    EXPECT_EQ(welcome->googleSignInButton()->text(), QStringLiteral("Sign in with Google"));
    EXPECT_TRUE(welcome->googleSignInButton()->isVisible());
    EXPECT_FALSE(welcome->googleSignInButton()->isEnabled()) << "this build names no Google client";
    EXPECT_EQ(welcome->ownAccountButton()->text(), QStringLiteral("Use Your Own OpenAI Account"));
    EXPECT_TRUE(welcome->ownAccountButton()->isVisible());
    EXPECT_FALSE(welcome->signInError()->isVisible());

    // The backdrop is black to the window's edges, and the name is drawn over it.
    const QColor backdrop = NoltWavePalette::dark().background.front();
    // Each corner square has 12 × 12 = 144 pixels, and all of them must match. On a screen 900 by
    // 600 the bottom right square starts at (888, 588).
    const int side = 12;
    const QList<QRect> corners = {QRect(0, 0, side, side), QRect(welcome->width() - side, 0, side, side),
        QRect(0, welcome->height() - side, side, side),
        QRect(welcome->width() - side, welcome->height() - side, side, side)};
    // Each try takes a fresh picture, as the backdrop may be painted later than the panel is
    // revealed. Forty light pixels within the wordmark are enough to show that letters are drawn
    // there.
    EXPECT_TRUE(waitUntil([&] {
        const Screenshot shot = Screenshot::of(welcome);
        for (const QRect& corner : corners) {
            if (shot.countNear(welcome, corner, backdrop, 6) != side * side)
                return false;
        }
        return shot.count(welcome->wordmark(), welcome->wordmark()->rect(), [](QColor pixel) {
            return pixel.lightness() > 160;
        }) >= 40;
    })) << "the backdrop's corners are not black or the name is not drawn: "
        << Screenshot::of(welcome).save(QStringLiteral("welcome-backdrop")).toStdString();
}

// The bottle's glass bends the backdrop and the drink behind it: with its
// bending taken away, pixels change inside the outline and nowhere else.
TEST_F(WelcomeSignInScreenTest, TheBottlesGlassBendsWhatLiesBehindItOnlyInsideItsOutline)
{
    WelcomeView* welcome = revealedWelcome(shownHome());
    ASSERT_TRUE(welcome);
    VoskBottleNoltScene* scene = welcome->scene();
    EXPECT_EQ(scene->refraction(), WelcomeView::bottleRefraction);
    VoskBottleNoltView* bottle = scene->bottle();
    ASSERT_TRUE(bottle->motion());
    // Every changed pixel below is put down to the glass, so the drink has to stand still first; a
    // moving surface would differ between two pictures by itself.
    ASSERT_TRUE(waitUntil([&] { return !bottle->motion()->isHeldEmpty() && !bottle->motion()->isTicking(); }))
        << "the poured drink never settled";
    // The bottle gives its rectangle in its own coordinates. Shifting it by the bottle's place on
    // the screen lets the outline and the screenshots' pixels be compared directly.
    const QRectF drawn = bottle->bottleRect(bottle->size()).translated(bottle->mapTo(welcome, QPoint()));
    const QPainterPath outline = VoskBottleShape::path(drawn);
    // The margin of 24 leaves pixels outside the outline to examine: a bottle of 200 by 400 gives
    // an area of 248 by 448. Clipping to the screen keeps every pixel read within the picture.
    const QRect around = drawn.toAlignedRect().adjusted(-24, -24, 24, 24).intersected(welcome->rect());
    const Screenshot bent = Screenshot::of(welcome);

    scene->setRefraction(0);
    // Kept outside the wait so that the check for changes outside the outline, and the saved
    // picture, use the last frame the wait examined.
    std::optional<Screenshot> straight;
    // Counts the pixels that differ from the bent picture, split by the outline. The test square
    // reaches one pixel to each side, so pixel (10, 20) is judged by the area from (9, 19) to (12,
    // 22), and a pixel just beyond the edge still counts as inside.
    const auto differing = [&](const Screenshot& other) {
        int inside = 0;
        int outside = 0;
        // QRect's bottom and right are the last row and column within it, hence the inclusive
        // bounds.
        for (int y = around.top(); y <= around.bottom(); ++y) {
            for (int x = around.left(); x <= around.right(); ++x) {
                if (bent.pixel(welcome, QPoint(x, y)) == other.pixel(welcome, QPoint(x, y)))
                    continue;
                // A pixel whose square the outline's antialiased edge crosses may go either way.
                const QRectF square(x - 1, y - 1, 3, 3);
                (outline.intersects(square) ? inside : outside) += 1;
            }
        }
        return std::pair(inside, outside);
    };
    EXPECT_TRUE(waitUntil([&] {
        straight = Screenshot::of(welcome);
        return differing(*straight).first > 500;
    })) << "the glass bends nothing: " << bent.save(QStringLiteral("welcome-bent")).toStdString();
    EXPECT_EQ(differing(*straight).second, 0) << "pixels changed outside the outline: "
                                              << straight->save(QStringLiteral("welcome-straight")).toStdString();
    // The later tests share this screen, so the bending is put back.
    scene->setRefraction(WelcomeView::bottleRefraction);
}

// The menu bar is drawn as dark as the welcome screen below it.
TEST_F(WelcomeSignInScreenTest, TheMenuBarIsAsDarkAsTheWelcomeScreen)
{
    ProjectListView* home = shownHome();
    ASSERT_TRUE(home);
    ASSERT_TRUE(revealedWelcome(home));
    int lightness = 0;
    // The assignment inside the condition keeps the last value measured for the failure message.
    // The limit of 80 here and of 180 once signed in lie far apart, so no in-between shade passes
    // both tests.
    EXPECT_TRUE(waitUntil([&] { return (lightness = menuBarGroundLightness(home)) < 80; }))
        << "the menu bar's ground has the lightness " << lightness << ": "
        << Screenshot::of(home).save(QStringLiteral("welcome-menu-bar")).toStdString();
}

// Makes two attempts overlap so that the older one fails last, then checks that the line still
// shows the newer one's refusal.
TEST_F(WelcomeSignInScreenTest, OnlyTheLatestSignInShowsItsFailureVerbatimOnARedLine)
{
    ProjectListView* home = shownHome();
    ASSERT_TRUE(home);
    WelcomeView* welcome = revealedWelcome(home);
    ASSERT_TRUE(welcome);
    QLabel* failureLine = welcome->signInError();
    // The first attempt's exchange fails late, after a second attempt began;
    // the backend refuses the second at once.
    app().backend().enqueue("POST", QStringLiteral("auth/apple"), FakeVoskBackend::Answer::delayed(500, "{}", 4s));
    const QByteArray refusalBody = QStringLiteral(R"({"detail":"%1"})").arg(refusal).toUtf8();
    // Queued answers go out in the order of the requests: the first exchange gets the delayed 500,
    // the second this 403.
    app().backend().enqueue("POST", QStringLiteral("auth/apple"), 403, refusalBody);

    click(welcome->appleSignInButton());
    ASSERT_TRUE(answerApplePage(app(), 1));
    // The first exchange must have reached the backend before the second attempt starts, or the
    // second could take the delayed answer meant for the first.
    ASSERT_TRUE(waitUntil([&] { return app().backend().count("POST", QStringLiteral("auth/apple")) == 1; }));
    // If the four seconds were already over, the attempts would not overlap and the test would say
    // nothing about a stale failure.
    ASSERT_TRUE(failedSignIns().isEmpty()) << "the first attempt ended before the second began";
    click(welcome->appleSignInButton());
    ASSERT_TRUE(answerApplePage(app(), 2));

    // Waiting for both failures means the late one has arrived too by the time the line is read.
    ASSERT_TRUE(waitUntil([&] { return failedSignIns().size() == 2; }));
    // Runs work still queued behind the last recorded failure, so a stale message about to replace
    // the line gets its chance to do so before the check.
    QCoreApplication::processEvents();
    EXPECT_TRUE(failureLine->isVisible());
    EXPECT_EQ(failureLine->text(), refusal) << "the stale attempt's failure took the line";
    EXPECT_EQ(failureLine->textFormat(), Qt::PlainText);
    EXPECT_EQ(app().analytics().events(QStringLiteral("sign_in_tapped")).size(), 2);

    // Once faded in, the line is drawn in the screen's red.
    const QColor red = standardColor(StandardColor::red, welcome->palette());
    // A half-faded line blends its red with the backdrop, and its pixels could fall outside the
    // colour tolerance used below.
    ASSERT_TRUE(waitUntil([&] { return welcome->signInErrorLine()->opacity() == 1.0; }));
    int redPixels = 0;
    EXPECT_TRUE(waitUntil([&] {
        redPixels = Screenshot::of(failureLine).countNear(failureLine, failureLine->rect(), red, 40);
        return redPixels >= 30;
    })) << redPixels
        << " red pixels: " << Screenshot::of(failureLine).save(QStringLiteral("welcome-failure")).toStdString();
}

// Depends on the failure test: its error must still be on view, and its two attempts make this
// one's page the third of the launch. No refusal is queued this time, so the exchange succeeds.
TEST_F(WelcomeSignInScreenTest, ALaterSignInClearsTheFailureAndTheWindowLeavesForTheSidebar)
{
    ProjectListView* home = shownHome();
    ASSERT_TRUE(home);
    WelcomeView* welcome = revealedWelcome(home);
    ASSERT_TRUE(welcome);
    ASSERT_TRUE(welcome->signInError()->isVisible()) << "left by the test before";

    click(welcome->appleSignInButton());
    // The line stops counting as shown at the click, while its label stays visible until the fade
    // is over; that is why the two are checked separately, the second with a wait.
    EXPECT_FALSE(welcome->signInErrorLine()->isShown()) << "a new attempt takes the old failure away at once";
    EXPECT_TRUE(waitUntil([&] { return !welcome->signInError()->isVisible(); })) << "the old failure faded out";
    ASSERT_TRUE(answerApplePage(app(), 3));
    ASSERT_TRUE(leftForTheSidebar(home));
    EXPECT_TRUE(projectHeader(orchardProject));
    const std::optional<VoskAccount> account = VoskAuth::currentAccount();
    ASSERT_TRUE(account);
    EXPECT_EQ(account->email, QStringLiteral("ada@example.com"));

    // The events of the whole launch: two taps come from the failed attempts and one from this
    // test. The entrance is reported once, and the clicks on the hidden panel added nothing.
    EXPECT_EQ(recordedEvents(app().analytics(), welcomeEventNames),
        QStringList({"onboarding_intro_viewed", "onboarding_sign_in_viewed", "sign_in_tapped", "sign_in_tapped",
            "sign_in_tapped", "onboarding_intro_continued", "onboarding_completed"}));
    for (const auto& tapped : app().analytics().events(QStringLiteral("sign_in_tapped")))
        EXPECT_EQ(tapped.properties, QVariantMap({{QStringLiteral("method"), QStringLiteral("apple")}}));
    for (const QString& step : {QStringLiteral("onboarding_intro_continued"), QStringLiteral("onboarding_completed")})
        EXPECT_TRUE(app().analytics().events(step).front().properties.isEmpty()) << step.toStdString();
}

// Signed in, the menu bar follows the desktop's light scheme again, as the sidebar does.
TEST_F(WelcomeSignInScreenTest, TheMenuBarTurnsLightWithTheSidebar)
{
    ProjectListView* home = shownHome();
    // The sidebar exists here only because the earlier sign-in succeeded.
    ASSERT_TRUE(home && home->sidebar()) << "the test before signed in";
    int lightness = 0;
    EXPECT_TRUE(waitUntil([&] { return (lightness = menuBarGroundLightness(home)) > 180; }))
        << "the menu bar's ground has the lightness " << lightness << ": "
        << Screenshot::of(home).save(QStringLiteral("signed-in-menu-bar")).toStdString();
}

TEST_F(WelcomeSignInScreenTest, AChatStartedAfterTheSignInIsAnsweredByTheHostedModel)
{
    // Pushed before the prompt is sent, so the text is ready when the model server is asked.
    hostedAnswers().pushText(hostedFormat, AgentRoundAnswers::finalAnswer(QStringLiteral("Pick them on Thursday.")));
    // It has to be a new chat: askInChat waits for exactly two entries, the prompt and its answer,
    // and reads the second.
    ChatScreen* screen = startNewChat(orchardProject);
    ASSERT_TRUE(screen);
    EXPECT_EQ(askInChat(screen, QStringLiteral("When are the pears ripe?")), QStringLiteral("Pick them on Thursday."));

    EXPECT_TRUE(hostedAnswers().allTaken());
    const QList<testsupport::HttpRequest> rounds = agentRounds(app().modelServer(), hostedFormat);
    // A final answer ends the turn at once, so one prompt makes one round.
    ASSERT_EQ(rounds.size(), 1);
    EXPECT_TRUE(rounds.front().body.contains("When are the pears ripe?"));
    EXPECT_EQ(rounds.front().header("authorization"), "Bearer " + gatewayKey.toUtf8());
    EXPECT_TRUE(app().modelServer().unexpectedRequests().isEmpty());
}

TEST_F(WelcomeOwnOpenAIAccountScreenTest, AKeySavedFromTheWelcomeScreenLeavesItAndItsChatsGoToOpenAIWithTheKey)
{
    ProjectListView* home = shownHome();
    ASSERT_TRUE(home);
    WelcomeView* welcome = revealedWelcome(home);
    ASSERT_TRUE(welcome);

    click(welcome->ownAccountButton());
    auto* sheet = waitFor<AccountsSheet>();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->entryPoint(), QStringLiteral("welcome"));
    click(sheet->apiKeyModeButton());
    // The key field is waited for because the mode just chosen decides whether it is on view.
    ASSERT_TRUE(waitUntil([&] { return sheet->keyField()->isVisible(); }));
    type(sheet->keyField(), ownKey);
    // A disabled button ignores clicks, so the press waits until the sheet accepts the typed key.
    ASSERT_TRUE(waitUntil([&] { return sheet->saveKeyButton()->isEnabled(); }));
    click(sheet->saveKeyButton());

    // The sheet may be deleted along with the welcome screen. A QPointer turns null then, where
    // the plain pointer would dangle, so the check holds for a sheet either deleted or merely
    // hidden.
    const QPointer<AccountsSheet> welcomesSheet = sheet;
    ASSERT_TRUE(leftForTheSidebar(home));
    EXPECT_TRUE(!welcomesSheet || !welcomesSheet->isVisible()) << "the welcome screen's sheet went with it";
    EXPECT_EQ(duzudevi::AIProviderSettings::selectedProvider(), duzudevi::AIProvider::openAI)
        << "the person's own account became the app's provider";
    EXPECT_EQ(duzudevi::AIProviderSettings::selectedOpenAIAuthMode(), duzudevi::OpenAIAuthMode::apiKey);
    // With nobody signed in to the backend, the chat below can only rest on the person's own key;
    // the next test needs this state as well.
    EXPECT_FALSE(VoskAuth::currentAccount().has_value());

    openAIAnswers().pushText(app().requestFormat(), AgentRoundAnswers::finalAnswer(QStringLiteral("On Thursday.")));
    ChatScreen* screen = startNewChat(orchardProject);
    ASSERT_TRUE(screen);
    EXPECT_EQ(askInChat(screen, QStringLiteral("When are the pears ripe?")), QStringLiteral("On Thursday."));
    const QList<testsupport::HttpRequest> rounds = agentRounds(app().modelServer(), app().requestFormat());
    ASSERT_EQ(rounds.size(), 1);
    EXPECT_TRUE(rounds.front().body.contains("When are the pears ripe?"));
    EXPECT_EQ(rounds.front().header("authorization"), "Bearer " + ownKey.toUtf8());
    EXPECT_TRUE(app().modelServer().unexpectedRequests().isEmpty());
}

// Starts from the state the test before left: a saved key, no account and the sidebar on view.
// Removing the key takes away the last thing that let the window past the welcome screen.
TEST_F(WelcomeOwnOpenAIAccountScreenTest, RemovingTheOnlyOpenAIKeyWithoutATarnwickAccountBringsTheWelcomeScreenBack)
{
    ProjectListView* home = shownHome();
    ASSERT_TRUE(home);
    ASSERT_TRUE(leftForTheSidebar(home)) << "the key was saved by the test before";

    ASSERT_TRUE(pickMoreMenuEntry(QStringLiteral("Account")));
    auto* sheet = waitFor<AccountsSheet>();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(waitUntil([&] { return sheet->removeKeyButton()->isVisible(); }));

    click(sheet->removeKeyButton());
    ASSERT_TRUE(cameBackToTheWelcomeScreen(home));
    EXPECT_FALSE(duzudevi::AIProviderSettings::hasAPIKey(duzudevi::AIProvider::openAI));
    // Asks the window for its screen afresh, since the earlier one was gone once the sidebar came,
    // and waits for the whole entrance, not just for a visible screen.
    EXPECT_TRUE(revealedWelcome(home)) << "the screen makes its entrance again";
}

} // namespace vosk::screens
