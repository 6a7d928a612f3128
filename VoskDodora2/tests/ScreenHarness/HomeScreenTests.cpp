#include "ScreenHarness/ScreenTest.h"

#include "AppShell/SceneWindow.h"
#include "Core/Accounts/FreeSips.h"
#include "Core/Backend/VoskAuth.h"
#include "Screens/HomeGreeting/HomeGreetingBottle.h"
#include "Screens/HomeGreeting/HomeGreetingCover.h"
#include "Screens/Home/ProjectListView.h"
#include "Screens/NoltBottle/NoltSloshMotion.h"
#include "Screens/NoltBottle/VoskBottleNoltView.h"
#include "Views/Animation/FrameTicker.h"
#include "Views/Decorations/MorphingIdeas.h"
#include "Views/Decorations/MorphingIdeasTiming.h"
#include "Screens/Sidebar/SidebarContent.h"
#include "Screens/Sidebar/ThreadListView.h"
#include "ScreenHarness/ChatStarting.h"
#include "ScreenHarness/ScreenClock.h"
#include "Screens/Sidebar/ThreadGroupHeader.h"
#include "Core/Models/OneShotModelClient.h"

#include "ChatGPTAuth/AIProviderSettings.h"
#include "Storage/ProjectLocations.h"

#include "RunTask.h"

#include <QDir>
#include <QFile>

#include <functional>

namespace vosk::screens {
namespace {

using namespace std::chrono_literals;

class SignedInHomeScreenTest : public ScreenTest<SignedInHomeScreenTest> {
public:
    static inline const QString projectName = QStringLiteral("Orchard");

    static ScreenSession::Options launchOptions()
    {
        return {.prepare = [](ScreenSession& session) { session.makeProjectFolder(projectName); }};
    }

};

class FreshStartScreenTest : public ScreenTest<FreshStartScreenTest> {
public:
    static ScreenSession::Options launchOptions() { return {.signedIn = false}; }
};

} // namespace

TEST_F(SignedInHomeScreenTest, OpensOnTheXServerSignedInAsTheTestsAccountWithTheProjectFolderListed)
{
    auto* window = waitFor<SceneWindow>();
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->home()->showsWelcome());
    const std::optional<VoskAccount> account = VoskAuth::currentAccount();
    ASSERT_TRUE(account.has_value());
    EXPECT_EQ(account->email, QStringLiteral("ada@example.com"));

    ThreadGroupHeader* header = projectHeader(projectName);
    ASSERT_TRUE(header);
    EXPECT_EQ(findAll<ThreadGroupHeader>().size(), 1) << "one project, one group";
    // The folder became a project in the registry the app keeps on disk.
    QFile registry(QDir(app().appFolder()).filePath(QStringLiteral("ZRMeta/") + duzudevi::ProjectLocations::fileName));
    ASSERT_TRUE(registry.open(QIODevice::ReadOnly)) << registry.fileName().toStdString();
    EXPECT_TRUE(registry.readAll().contains(QStringLiteral("UserProjects/%1").arg(projectName).toUtf8()));

    // The X server itself shows the window, at the size the home screen takes.
    std::optional<QRect> shown;
    ASSERT_TRUE(waitUntil([&] { return (shown = ScreenDisplay::shownFrame(window)).has_value(); }));
    EXPECT_EQ(shown->size(), window->size()) << "one device pixel per pixel";
    EXPECT_EQ(window->devicePixelRatio(), 1.0);
    EXPECT_NE(window->size(), QSize(420, 600)) << "the welcome screen's size, with someone signed in";
}

TEST_F(SignedInHomeScreenTest, TheProjectsGroupHeaderIsDrawnWithItsName)
{
    ThreadGroupHeader* header = projectHeader(projectName);
    ASSERT_TRUE(header);
    QWidget* title = header->titleButton();
    const QColor text = title->palette().color(QPalette::WindowText);
    // The first frames may still be on their way to the server.
    int namePixels = 0;
    waitUntil([&] { return (namePixels = Screenshot::of(title).countNear(title, title->rect(), text, 64)) >= 20; });
    EXPECT_GE(namePixels, 20) << "the name is not drawn in its header: "
                              << Screenshot::of(title).save(QStringLiteral("project-header")).toStdString();
}

TEST_F(SignedInHomeScreenTest, TheBottleIsDrawnWholeAboveTheListedProjects)
{
    ASSERT_TRUE(projectHeader(projectName));
    auto* content = find<SidebarContent>();
    ASSERT_TRUE(content && content->list()->isVisible()) << "the list shows no project";
    ASSERT_EQ(content->greetingCover().progress(), 0) << "the list covers the greeting";
    const VoskBottleNoltView* bottle = content->greetingBottle()->bottle();
    ASSERT_TRUE(bottle->isVisible());
    const QRect upperHalf(0, 0, bottle->width(), bottle->height() / 2);
    const QRect lowerHalf(0, bottle->height() / 2, bottle->width(), bottle->height() / 2);
    ASSERT_GT(upperHalf.height(), 20);

    // Its glass and outline stand out from the sidebar's ground in both halves.
    const QColor ground = content->palette().color(QPalette::Window);
    const auto drawn = [&](QColor pixel) { return !Screenshot::isNear(pixel, ground, 12); };
    int upper = 0;
    int lower = 0;
    waitUntil([&] {
        const Screenshot shot = Screenshot::of(content);
        upper = shot.count(bottle, upperHalf, drawn);
        lower = shot.count(bottle, lowerHalf, drawn);
        return upper > upperHalf.width() * upperHalf.height() / 4;
    });
    EXPECT_GT(lower, lowerHalf.width() * lowerHalf.height() / 4) << "the bottle's foot is not drawn: " << lower;
    EXPECT_GT(upper, upperHalf.width() * upperHalf.height() / 4)
        << "its upper half is covered: " << upper << " of " << upperHalf.width() * upperHalf.height()
        << " pixels drawn, " << lower << " below";
}

namespace {

// The drink's pixels down the middle of the bottle, where its surface shows.
std::vector<QRgb> drinkColumn(const VoskBottleNoltView* bottle)
{
    const Screenshot shot = Screenshot::of(bottle);
    std::vector<QRgb> column;
    for (int y = 0; y < bottle->height(); y += 2)
        column.push_back(shot.pixel(bottle, QPoint(bottle->width() / 2, y)).rgb());
    return column;
}

// Moves the screens' clock on a frame at a time until the condition holds,
// for at most the span; tells whether it came to hold.
bool advanceUntil(ScreenClock& clock, const std::function<bool()>& condition, std::chrono::milliseconds span)
{
    const std::chrono::milliseconds end = clock.elapsed() + span;
    while (!condition()) {
        if (clock.elapsed() >= end)
            return false;
        clock.advance(std::chrono::milliseconds(16));
    }
    return true;
}

} // namespace

TEST_F(SignedInHomeScreenTest, TheHomeBottlePoursAfterLaunchThenSettlesAndTheFramesStop)
{
    ASSERT_TRUE(projectHeader(projectName));
    auto* content = find<SidebarContent>();
    ASSERT_TRUE(content);
    const VoskBottleNoltView* bottle = content->greetingBottle()->bottle();
    ASSERT_TRUE(bottle->isVisible());
    ASSERT_TRUE(bottle->motion());
    EXPECT_TRUE(bottle->motion()->isConfigured());
    EXPECT_EQ(bottle->motion()->viewers(), 1);
    // The balance the launch asked the backend for sets the drink's level,
    // which moves it again: a loaded machine may bring it after the kick.
    ASSERT_TRUE(waitUntil([] { return FreeSips::shared().balance().has_value(); })) << "the balance never came";

    // The launch opens an empty chat beside the list, whose ideas cycle
    // without end and take frames for each morph; a loaded machine may show
    // it after the bottle settles. The screens' clock in the test's hands
    // then tells the bottle's frames apart from theirs, whatever the load.
    const MorphingIdeas* ideas = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (ideas = find<MorphingIdeas>()) && ideas->isVisible(); }))
        << "the home screen shows no empty chat beside the list";
    ScreenClock clock(duzudevi::Date::now());
    FrameTicker& ticker = FrameTicker::shared();

    // The pour may be under way or over when the test starts; a kick moves the drink either way.
    const std::vector<QRgb> before = drinkColumn(bottle);
    bottle->motion()->kick(0.8);
    EXPECT_TRUE(advanceUntil(clock, [&] { return drinkColumn(bottle) != before; }, 2s)) << "the drink never moved on screen";
    EXPECT_TRUE(advanceUntil(clock, [&] { return !bottle->motion()->isTicking(); }, 30s)) << "the drink never settled";
    const std::vector<QRgb> settled = drinkColumn(bottle);

    // Over a whole morph of the ideas and the stillness after it, the bottle
    // stays as it settled, and the ticker stops once the ideas hold.
    const auto ideasMoving = [&] { return !MorphingIdeasTiming::stillUntil(ticker.now().secondsSince(ideas->start())); };
    ASSERT_TRUE(advanceUntil(clock, ideasMoving, 3s)) << "the ideas never morph";
    ASSERT_TRUE(advanceUntil(clock, [&] { return !ticker.isRunning(); }, 3s)) << "a settled home screen still takes frames";
    const std::optional<double> stillUntil = MorphingIdeasTiming::stillUntil(ticker.now().secondsSince(ideas->start()));
    ASSERT_TRUE(stillUntil) << "the ticker stopped while the ideas move";
    const duzudevi::Date nextMorph = ideas->start().addingSeconds(*stillUntil);
    const std::int64_t frames = ticker.deliveredFrames();
    EXPECT_TRUE(advanceUntil(clock, [&] { return !(ticker.now().addingSeconds(0.016) < nextMorph); }, 3s));
    EXPECT_EQ(ticker.deliveredFrames(), frames) << "frames while the bottle and the ideas stand still";
    EXPECT_FALSE(ticker.isRunning());
    EXPECT_EQ(drinkColumn(bottle), settled) << "the still drink changed";
}

TEST_F(SignedInHomeScreenTest, TheAppsProviderIsTheFakeModelServerWithTheKeyFromTheKeychain)
{
    using namespace vosk::OneShotModelClient;
    const duzudevi::AIProvider provider = duzudevi::AIProviderSettings::selectedProvider();
    const Credentials credentials = testsupport::runTask(
        oneShotCredentials(provider, duzudevi::AIProviderSettings::selectedModel(provider)), screenWait);
    EXPECT_EQ(credentials.baseURL, app().modelServer().baseURL());
    EXPECT_EQ(credentials.apiKey, ScreenSession::apiKey);

    app().scriptTextAnswer(QStringLiteral("Ripe by Thursday."));
    const QString answer = testsupport::runTask(responses(credentials, QStringLiteral("Be brief."), QStringLiteral("When?"), 64), screenWait);
    EXPECT_EQ(answer, QStringLiteral("Ripe by Thursday."));
    const QList<testsupport::HttpRequest> requests = app().modelRequests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].header("authorization"), "Bearer " + ScreenSession::apiKey.toUtf8());
    EXPECT_TRUE(app().modelServer().unexpectedRequests().isEmpty());
}

TEST_F(FreshStartScreenTest, OpensOnTheWelcomeScreenAtItsSizeWhenNobodyIsSignedIn)
{
    auto* window = waitFor<SceneWindow>();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->home()->showsWelcome());
    EXPECT_FALSE(VoskAuth::currentAccount().has_value());
    std::optional<QRect> shown;
    ASSERT_TRUE(waitUntil([&] { return (shown = ScreenDisplay::shownFrame(window)).has_value(); }));
    EXPECT_EQ(shown->size(), QSize(420, 600));
}

} // namespace vosk::screens
