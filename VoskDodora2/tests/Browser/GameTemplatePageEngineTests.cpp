// The shipped game templates on the real web engine: each set up by
// create_game in a game repository, served by the app's own web server as a
// run serves it, and loaded in a page that must start the game cleanly.

#include "BrowserPage.h"

#include "Core/Application/AppResources.h"
#include "Core/GameTemplate/GameSetUp.h"
#include "Core/LocalRuns/LocalFileServer.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Support/ScopedProjectsEnvironment.h"

#include "GitCommandLine.h"
#include "RunTask.h"
#include "ScopedEnvironmentVariable.h"
#include "TestLocations.h"

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

// The entries the page printed as errors, or threw and did not catch.
QStringList errorsOf(WebPageSession& session)
{
    QStringList errors;
    for (const duzudevi::RuntimeLogEntry& entry : session.log().entries()) {
        if (entry.isUncaught || entry.level == duzudevi::RuntimeLogEntry::Level::error)
            errors.append(entry.message);
    }
    return errors;
}

class GameTemplatePageTest : public ::testing::TestWithParam<const char*> {
protected:
    // The repository "Arcade/Game", set up in the engine.
    QString setUpGame(const char* engine)
    {
        const QString arcade = environment.projectFolder("Arcade");
        const QString game = testsupport::initRepository(environment.temp, "projects/Arcade/Game");
        RunConfigurationStore::setRepoType(RepoType::game, "Game", arcade);
        const duzudevi::Json parameters = {{"repository", "Game"}, {"engine", engine}};
        const PackToolOutcome outcome
            = testsupport::runTask(GameSetUp::setUpTemplate(parameters, duzudevi::AgentScope(arcade)));
        EXPECT_TRUE(outcome.success) << outcome.message.toStdString();
        return game;
    }

    tests::ScopedProjectsEnvironment environment;
    testsupport::ScopedEnvironmentVariable resources{AppResources::overrideVariable, TARNWICK_RESOURCES_FOLDER "/tarnwick"};
};

TEST_P(GameTemplatePageTest, TheTemplatePageStartsItsEngineWithoutAnError)
{
    const std::string engine = GetParam();
    const QString game = setUpGame(GetParam());
    std::unique_ptr<LocalFileServer> server = testsupport::runTask(LocalFileServer::start(game));
    BrowserPage page;
    page.open(QUrl(QStringLiteral("http://127.0.0.1:%1/index.html").arg(server->port())));

    // The game draws into a canvas of its own once its module ran.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return page.evaluate(QStringLiteral("return document.querySelectorAll('canvas').length;"), {},
                             WebPageWorld::main).toInt() > 0;
    })) << page.session->log().report(20).toStdString();
    EXPECT_EQ(page.session->title(), "Game");

    if (engine == "phaser") {
        EXPECT_EQ(page.evaluate(QStringLiteral("return typeof Phaser === 'object' ? Phaser.VERSION : null;"), {},
                                WebPageWorld::main),
                  QVariant(QStringLiteral("4.2.1")));
    } else {
        EXPECT_EQ(page.evaluate(QStringLiteral("return (await import('three')).REVISION;"), {}, WebPageWorld::main),
                  QVariant(QStringLiteral("187")));
        EXPECT_EQ(page.evaluate(QStringLiteral("return document.getElementById('hud').textContent;"), {},
                                WebPageWorld::main),
                  QVariant(QStringLiteral("Game")));
    }
    testsupport::runTask(page.session->settle());
    EXPECT_EQ(errorsOf(*page.session), QStringList()) << page.session->log().report(20).toStdString();
    server->stop();
}

INSTANTIATE_TEST_SUITE_P(BothEngines, GameTemplatePageTest, ::testing::Values("phaser", "three"));

} // namespace
} // namespace vosk::testing
