/*
 * Starts the whole app on an X server and looks at its first screen from outside: the window's
 * size, its pixels, the files on disk and the requests that reach the fake model server. One
 * fixture launches signed in with a project folder, the other signed out. Much of the app's work
 * finishes after launch, so the tests poll with waitUntil() before they judge, and they stop at a
 * null window or list before using it.
 */
#include "Screens/ScreenTest.h"

#include "AppShell/SceneWindow.h"
#include "Backend/VoskAuth.h"
#include "Home/ProjectListView.h"
#include "Models/OneShotModelClient.h"

#include "ChatGPTAuth/AIProviderSettings.h"
#include "Storage/ProjectLocations.h"

#include "RunTask.h"

#include <QDir>
#include <QFile>
#include <QListWidget>

namespace vosk::screens {
namespace {

// Passes itself to the base template, which gives the base access to the static launchOptions() of
// this class.
class SignedInHomeScreenTest : public ScreenTest<SignedInHomeScreenTest> {
public:
    static inline const QString projectName = QStringLiteral("Orchard");

    static ScreenSession::Options launchOptions()
    {
        // Leaves signedIn at its default, so this session has an account; the other fixture turns
        // it off.
        return {.prepare = [](ScreenSession& session) { session.makeProjectFolder(projectName); }};
    }

protected:
    // Returns null if the home view does not appear in time or has no list, so callers must check
    // before use.
    static QListWidget* projectList()
    {
        auto* home = waitFor<ProjectListView>();
        return home ? home->findChild<QListWidget*>() : nullptr;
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

    QListWidget* list = projectList();
    ASSERT_TRUE(list);
    // The folder is listed some time after the window appears; on failure the count tells none
    // from too many.
    ASSERT_TRUE(waitUntil([&] { return list->count() == 1; })) << list->count();
    EXPECT_EQ(list->item(0)->text(), projectName);
    // The folder became a project in the registry the app keeps on disk.
    QFile registry(QDir(app().appFolder()).filePath(QStringLiteral("ZRMeta/") + duzudevi::ProjectLocations::fileName));
    ASSERT_TRUE(registry.open(QIODevice::ReadOnly)) << registry.fileName().toStdString();
    // Searches the raw bytes for the project's relative path, so the check does not depend on the
    // rest of the registry's format.
    EXPECT_TRUE(registry.readAll().contains(QStringLiteral("UserProjects/%1").arg(projectName).toUtf8()));

    // The X server itself shows the window, at the size the home screen takes.
    std::optional<QRect> shown;
    // The frame stays empty until the server shows the window. The assignment inside the condition
    // keeps the value that ended the wait.
    ASSERT_TRUE(waitUntil([&] { return (shown = ScreenDisplay::shownFrame(window)).has_value(); }));
    EXPECT_EQ(shown->size(), window->size()) << "one device pixel per pixel";
    EXPECT_EQ(window->devicePixelRatio(), 1.0);
    EXPECT_NE(window->size(), QSize(420, 600)) << "the welcome screen's size, with someone signed in";
}

TEST_F(SignedInHomeScreenTest, TheProjectsRowIsDrawnWithItsNameAndTheListBelowItStaysBlank)
{
    QListWidget* list = projectList();
    ASSERT_TRUE(list);
    ASSERT_TRUE(waitUntil([&] { return list->count() == 1; }));
    QWidget* viewport = list->viewport();
    const QRect row = list->visualItemRect(list->item(0));
    // Two rows down, which leaves a whole row between, so nothing drawn at the first row's edge
    // can reach the area.
    const QRect below = row.translated(0, 2 * row.height());
    ASSERT_TRUE(viewport->rect().contains(below)) << "the list is too short to show a blank row";
    const QColor text = list->palette().color(QPalette::Text);
    const QColor base = list->palette().color(QPalette::Base);

    // The first frames may still be on their way to the server.
    int namePixels = 0;
    // The result of the wait is ignored on purpose: the check on namePixels below reports a
    // timeout together with a saved screenshot.
    waitUntil([&] { return (namePixels = Screenshot::of(viewport).countNear(viewport, row, text, 64)) >= 20; });
    // Taken after the name has been drawn, so a blank area here is not just a window that has yet
    // to be painted.
    const Screenshot shot = Screenshot::of(viewport);
    EXPECT_GE(namePixels, 20) << "the name is not drawn in its row: " << shot.save(QStringLiteral("project-row")).toStdString();
    // The wide tolerance of 64 also catches the softened edges of letters.
    EXPECT_EQ(shot.countNear(viewport, below, text, 64), 0) << shot.save(QStringLiteral("project-row")).toStdString();
    // Every pixel must match, so the count is compared with the full area. This relies on one
    // device pixel per pixel.
    EXPECT_EQ(shot.countNear(viewport, below, base, 8), below.width() * below.height())
        << "the list below its only row is plain: " << shot.save(QStringLiteral("project-row")).toStdString();
}

TEST_F(SignedInHomeScreenTest, TheAppsProviderIsTheFakeModelServerWithTheKeyFromTheKeychain)
{
    using namespace vosk::OneShotModelClient;
    const duzudevi::AIProvider provider = duzudevi::AIProviderSettings::selectedProvider();
    // Blocks until the task ends or screenWait runs out.
    const Credentials credentials = testsupport::runTask(
        oneShotCredentials(provider, duzudevi::AIProviderSettings::selectedModel(provider)), screenWait);
    EXPECT_EQ(credentials.baseURL, app().modelServer().baseURL());
    EXPECT_EQ(credentials.apiKey, ScreenSession::apiKey);

    // The answer has to be queued before the request that consumes it.
    app().scriptTextAnswer(QStringLiteral("Ripe by Thursday."));
    const QString answer = testsupport::runTask(responses(credentials, QStringLiteral("Be brief."), QStringLiteral("When?"), 64), screenWait);
    EXPECT_EQ(answer, QStringLiteral("Ripe by Thursday."));
    const QList<testsupport::HttpRequest> requests = app().modelRequests();
    // Exactly one, so the app itself must not have called the model during launch.
    ASSERT_EQ(requests.size(), 1);
    // The key must arrive in the header as sent, not merely be present in the credentials.
    EXPECT_EQ(requests[0].header("authorization"), "Bearer " + ScreenSession::apiKey.toUtf8());
    EXPECT_TRUE(app().modelServer().unexpectedRequests().isEmpty());
}

TEST_F(FreshStartScreenTest, OpensOnTheWelcomeScreenAtItsSizeWhenNobodyIsSignedIn)
{
    auto* window = waitFor<SceneWindow>();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->home()->showsWelcome());
    // Checked beside the welcome screen, so a stored account that the window failed to show would
    // be noticed.
    EXPECT_FALSE(VoskAuth::currentAccount().has_value());
    std::optional<QRect> shown;
    ASSERT_TRUE(waitUntil([&] { return (shown = ScreenDisplay::shownFrame(window)).has_value(); }));
    // The size comes from the server's frame, not from what the widget reports about itself.
    EXPECT_EQ(shown->size(), QSize(420, 600));
}

} // namespace vosk::screens
