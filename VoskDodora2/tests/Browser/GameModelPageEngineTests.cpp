// A generated model in the Three.js game template on the real web engine:
// the game set up by create_game, a static and an animated model installed
// as generate_3d_models installs them, a library clip fitted into the
// character, and the page's models.js loading, sizing and playing them
// without an error.

#include "BrowserPage.h"

#include "Core/Application/AppResources.h"
#include "Core/GameModelTools/ModelAnimations.h"
#include "Core/GameModels/GameModelInstallation.h"
#include "Core/GameModels/GameModelLibrary.h"
#include "Core/GameTemplate/GameSetUp.h"
#include "Core/LocalRuns/LocalFileServer.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Support/ModelFiles.h"
#include "Support/ScopedProjectsEnvironment.h"

#include "GitCommandLine.h"
#include "RunTask.h"
#include "ScopedEnvironmentVariable.h"
#include "TestLocations.h"

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

class GameModelPageTest : public ::testing::Test {
protected:
    // Creates the repository, marks it as a game, then runs the set-up on it; returns its path. A
    // failed set-up is recorded but the path still comes back, because gtest's ASSERT macros work
    // only in functions that return void.
    QString setUpGame()
    {
        const QString arcade = environment.projectFolder("Arcade");
        const QString game = testsupport::initRepository(environment.temp, "projects/Arcade/Game");
        RunConfigurationStore::setRepoType(RepoType::game, "Game", arcade);
        // The name is relative to the agent's scope below: "Game" within the Arcade folder is the
        // repository made at projects/Arcade/Game.
        const duzudevi::Json parameters = {{"repository", "Game"}, {"engine", "three"}};
        const PackToolOutcome outcome
            = testsupport::runTask(GameSetUp::setUpTemplate(parameters, duzudevi::AgentScope(arcade)));
        EXPECT_TRUE(outcome.success) << outcome.message.toStdString();
        return game;
    }

    tests::ScopedProjectsEnvironment environment;
    testsupport::ScopedEnvironmentVariable resources{AppResources::overrideVariable, TARNWICK_RESOURCES_FOLDER "/tarnwick"};
};

TEST_F(GameModelPageTest, TheGamesModelsLoadSizeAndPlayInThePage)
{
    const QString game = setUpGame();
    // With no second set of bytes the crate is the static model; the knight's install passes a
    // second, rigged set there.
    GameModelLibrary::install(modelBytes({{2, 4, 1}, true, {}}), std::nullopt, "crate", "A crate.", std::nullopt, game);
    GameModelLibrary::install(riggedBytes(), riggedBytes({1, true, {{"Armature|Walking|BaseLayer", 0.5}}}), "knight",
                              "A knight.", std::nullopt, game);
    // A library clip fitted from a pack already in the game's pack cache.
    environment.temp.writeFile(GameModelLibrary::stateDirectory(game).mid(environment.temp.path().size() + 1)
                                   + "/animations/wave.glb",
                               packBytes("wave", 2));
    // The knight's files are looked up by name as the arguments are built, so its install has to
    // come first.
    const QStringList added = testsupport::runTask(
        ModelAnimations::add(ProxyModelClient(), {"wave"}, "knight", ModelAnimations::files("knight", game), game));
    ASSERT_EQ(added, QStringList{"wave"});
    // Declared before the page, so that when an ASSERT leaves the test early the page is destroyed
    // before the server it loads from.
    std::unique_ptr<LocalFileServer> server = testsupport::runTask(LocalFileServer::start(game));
    BrowserPage page;
    page.open(QUrl(QStringLiteral("http://127.0.0.1:%1/index.html").arg(server->port())));

    // Modules are imported by full address, as the script has no base address of its own.
    // Preloading is awaited because createModel returns its model at once. The updateModels calls
    // move playback on by hand, by 0.25 and then 5, so both clips are really stepped without
    // waiting for the page's frames.
    const QString placed = QStringLiteral(
        "const THREE = await import('three');"
        "const models = await import(new URL('src/models.js', location.href).href);"
        "await models.preloadModels(['crate', 'knight']);"
        "const crate = models.createModel('crate', { height: 1 });"
        "const knight = models.createModel('knight', { height: 3, animation: 'running' });"
        "knight.userData.play('walking', { speed: 2 });"
        "models.updateModels(0.25);"
        "knight.userData.play('wave', { once: true });"
        "models.updateModels(5);"
        "const box = new THREE.Box3().setFromObject(crate);"
        "return [box.min.y, box.max.y, box.max.x - box.min.x, knight.userData.clips.join(','),"
        "        knight.userData.clipDuration('walking')];");
    // A result that is no list converts to an empty one, so the size is asserted before any
    // element is read. The crate is made 2 wide and 4 high; height 1 scales it by 1/4, so it must
    // stand from 0 to 1 and be 2 / 4 = 0.5 wide.
    const QVariantList measured = page.evaluate(placed, {}, WebPageWorld::main).toList();
    ASSERT_EQ(measured.size(), 5) << page.session->log().report(20).toStdString();
    EXPECT_NEAR(measured[0].toDouble(), 0, 1e-6);
    EXPECT_NEAR(measured[1].toDouble(), 1, 1e-6);
    EXPECT_NEAR(measured[2].toDouble(), 0.5, 1e-6);
    EXPECT_EQ(measured[3].toString(), "running,wave,walking");
    EXPECT_NEAR(measured[4].toDouble(), 1, 1e-6);

    // The log is read only after this wait, so errors that arrive during it count too. Uncaught
    // entries count whatever their level.
    testsupport::runTask(page.session->settle());
    QStringList errors;
    for (const duzudevi::RuntimeLogEntry& entry : page.session->log().entries())
        if (entry.isUncaught || entry.level == duzudevi::RuntimeLogEntry::Level::error)
            errors.append(entry.message);
    EXPECT_EQ(errors, QStringList()) << page.session->log().report(20).toStdString();
    server->stop();
}

} // namespace
} // namespace vosk::testing
