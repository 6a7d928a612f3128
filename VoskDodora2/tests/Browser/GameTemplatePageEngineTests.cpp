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

    EXPECT_EQ(page.session->title(), "Game");
    if (engine == "phaser") {
        // The starting scene ran and made its textures from the symbol set.
        const QString started = QStringLiteral(
            "const { game } = await import(new URL('src/main.js', location.href).href);"
            "return game.scene.isActive('MainScene') && game.textures.exists('player')"
            "    && game.textures.exists('icon:star:40:#ffd34d');");
        ASSERT_TRUE(testsupport::waitUntil([&] { return page.evaluate(started, {}, WebPageWorld::main).toBool(); }))
            << page.session->log().report(20).toStdString();
        EXPECT_EQ(page.evaluate(QStringLiteral("return Phaser.VERSION;"), {}, WebPageWorld::main),
                  QVariant(QStringLiteral("4.2.1")));
    } else {
        // Scripts run from the test have no base address of their own, so
        // modules are named by their full addresses.
        // The game draws into a canvas of its own, or says on the page that
        // the browser offers no WebGL 2 (as the offscreen engine here does).
        const QString started = QStringLiteral(
            "return document.querySelector('canvas') !== null"
            "    || document.getElementById('hud').textContent.includes('WebGL 2');");
        ASSERT_TRUE(testsupport::waitUntil([&] { return page.evaluate(started, {}, WebPageWorld::main).toBool(); }))
            << page.session->log().report(20).toStdString();
        EXPECT_EQ(page.evaluate(QStringLiteral("return (await import('three')).REVISION;"), {}, WebPageWorld::main),
                  QVariant(QStringLiteral("187")));
        const QString icon = QStringLiteral(
            "const { iconTexture } = await import(new URL('src/icons.js', location.href).href); return iconTexture('star').image.width;");
        EXPECT_EQ(page.evaluate(icon, {}, WebPageWorld::main).toInt(), 128);
    }
    testsupport::runTask(page.session->settle());
    EXPECT_EQ(errorsOf(*page.session), QStringList()) << page.session->log().report(20).toStdString();
    server->stop();
}

INSTANTIATE_TEST_SUITE_P(BothEngines, GameTemplatePageTest, ::testing::Values("phaser", "three"));

} // namespace
} // namespace vosk::testing
