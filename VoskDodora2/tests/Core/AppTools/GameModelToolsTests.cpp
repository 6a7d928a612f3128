// The 3D model tools as the agent reaches them through the app's tool
// manager: a Three.js game set up by create_game in a real repository, the
// 3D model service faked on loopback behind the account's real proxy
// configuration, and the follow-up's five-second polls on a clock the test moves.

#include "Core/AppTools/AppToolManager.h"
#include "Core/Application/AppResources.h"
#include "Core/GameModelTools/ModelJobTiming.h"
#include "Core/GameModelTools/ModelToolFailures.h"
#include "Core/GameModelTools/ProxyModelClient.h"
#include "Core/GameModels/GameModelLibrary.h"
#include "Core/Backend/VoskAPIError.h"
#include "Core/Models/VoskProxy.h"
#include "Core/Packs/GamePack.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Json/JsonText.h"
#include "Support/FakeModelService.h"
#include "Support/ManualBootClock.h"
#include "Support/ManualMonotonicTime.h"
#include "Support/NoSecretsLogged.h"
#include "Support/ScopedProjectsEnvironment.h"
#include "Support/TaskOutcome.h"
#include "Support/VoskBackendFixture.h"

#include "GitCommandLine.h"
#include "ScopedEnvironmentVariable.h"
#include "TestLocations.h"
#include "TestToolManager.h"

#include <QFileInfo>

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using duzudevi::Json;
using namespace std::chrono_literals;

// Each test calls a tool by name and reads three things: the answer, the requests the fake service
// received, and the files in the game's folder. The calls are coroutines, which driven() runs to
// their end by moving the clock, so a job of many minutes costs no real waiting.
class GameModelToolsTest : public VoskBackendFixture {
protected:
    void SetUp() override
    {
        // The account's configuration names the fake service as the base URL and its token as the
        // key, so the proxy's usual lookup leads the model client to loopback.
        const QByteArray configs = "{\"apiKey\":\"" + FakeModelService::token + "\",\"baseUrl\":\""
            + service.baseURL().toUtf8() + "\"}";
        backend.setStandingAnswer("GET", "auth/configs", testsupport::FakeVoskBackend::Answer(200, configs));
        signIn();
        // The lambda holds its own shared pointer to the proxy and no pointer to the fixture. The
        // configuration is asked for through the proxy each time the source is called, not read
        // once here.
        ProxyModelClient::setCredentialsSource([proxy = proxy]() -> QCoro::Task<ProxyModelClient::Credentials> {
            const VoskProxy::Gateway gateway = co_await proxy->currentConfigs();
            co_return ProxyModelClient::Credentials{gateway.baseURL, gateway.key};
        });
        // The clock and the sleep are installed together: with one of them real, the polls and the
        // deadline would no longer move in step.
        ModelTools::ModelJobTiming::install({time.clock(), time.sleep()});

        // The project folder comes first because setUpGame reads it twice, for the repository's
        // type and through scope() for the create_game call.
        studio = environment.projectFolder("Studio");
        racer = setUpGame("Racer", "three");
        flappy = setUpGame("Flappy", "phaser");
    }
    void TearDown() override
    {
        // Both hooks are static and would outlive the fixture. They are emptied while the clock
        // and the proxy they use still exist, and so that the next test starts without them.
        ProxyModelClient::setCredentialsSource({});
        ModelTools::ModelJobTiming::install({});
    }

    // The repository must exist and be marked as a game before create_game is called on it.
    QString setUpGame(const QString& name, const char* engine)
    {
        const QString folder = testsupport::initRepository(environment.temp, "projects/Studio/" + name);
        RunConfigurationStore::setRepoType(RepoType::game, name, studio);
        const duzudevi::ToolExecutionResult setUp = call("create_game", {{"engine", engine}, {"repository", name.toStdString()}});
        // EXPECT and not ASSERT: gtest's ASSERT macros return without a value, which a function
        // that returns a QString cannot do.
        EXPECT_TRUE(setUp.success) << setUp.message.toStdString();
        return folder;
    }

    duzudevi::AgentScope scope() const { return duzudevi::AgentScope(studio); }

    // The task's end, with the clock moved on whenever every request has
    // been answered and the follow-up sleeps.
    template<class T>
    T driven(QCoro::Task<T> task)
    {
        const auto outcome = startTask(std::move(task));
        while (!outcome->finished) {
            // Either the task has ended or it sleeps between polls; moving the clock earlier could
            // let time pass while a request is still unanswered.
            EXPECT_TRUE(testsupport::waitUntil([&] { return outcome->finished || time.pendingSleeps() > 0; }));
            // With neither true the wait has timed out and its EXPECT has failed. Leaving the loop
            // ends the test there instead of waiting again and again.
            if (outcome->finished || time.pendingSleeps() == 0)
                break;
            // Five seconds is the interval between polls, so one step wakes the follow-up for one
            // more poll.
            time.advance(5s);
        }
        EXPECT_FALSE(outcome->error) << outcome->errorText();
        // A task that threw or did not end gives a default result, so the caller's own
        // expectations fail on it and no empty value is read.
        return outcome->value.value_or(T());
    }

    // The call through the manager.
    duzudevi::ToolExecutionResult call(const QString& name, Json parameters)
    {
        duzudevi::AgentTool tool{name, std::move(parameters), "use-" + name, "call-" + name};
        // runAppTool is static, so the call does not pass through the manager member, which the
        // tests use for the tool definitions and the status texts.
        return driven(AppToolManager::runAppTool(tool, scope(), {}));
    }

    // The call straight to the pack, for the analytics the manager sends on.
    PackToolOutcome packCall(const QString& name, Json parameters)
    {
        duzudevi::AgentTool tool{name, std::move(parameters), "use-" + name, "call-" + name};
        // The pack and the scope are temporaries that live until this whole expression ends, which
        // is after driven() has finished the coroutine that uses them.
        return driven(GamePack().run(tool, scope(), {}));
    }

    duzudevi::ToolExecutionResult generate(Json models)
    {
        return call("generate_3d_models", {{"repository", "Racer"}, {"models", std::move(models)}});
    }

    // The answer has a line for each model in the order asked for, so index 0 is the first model's
    // outcome.
    QStringList lines(const duzudevi::ToolExecutionResult& result) const { return result.message.split(u'\n'); }
    QByteArray racerFile(const QString& file) const { return environment.temp.readFile("projects/Studio/Racer/" + file); }
    // Gives the stages in the order they were logged, from every event of the test so far. A later
    // check in the same test therefore still counts what earlier calls logged.
    std::vector<QString> logged(const QString& message) const
    {
        std::vector<QString> stages;
        for (const testsupport::CapturedEvent& event : environment.logger->events())
            if (event.message == message)
                stages.push_back(event.field("stage"));
        return stages;
    }

    tests::ScopedProjectsEnvironment environment;
    // Points the app at the resources in the source tree while the fixture lives. The macro is a
    // string literal, joined with "/tarnwick" at compile time.
    testsupport::ScopedEnvironmentVariable shippedResources{AppResources::overrideVariable,
                                                            TARNWICK_RESOURCES_FOLDER "/tarnwick"};
    FakeModelService service;
    ManualBootClock clock;
    // Must follow the clock, whose source it is made from. That clock serves the proxy; the model
    // jobs run on the separate monotonic time below, so moving the polls on does not age the
    // proxy's configuration.
    std::shared_ptr<VoskProxy> proxy = VoskProxy::make(clock.source());
    ManualMonotonicTime time;
    std::shared_ptr<AppToolManager> manager
        = std::make_shared<AppToolManager>(std::make_shared<testsupport::IncrementalTestToolManager>());
    QString studio;
    QString racer;
    QString flappy;
};

// The tools' order and the order within each "required" list are compared as they stand, so
// reordering the definitions fails here too.
TEST_F(GameModelToolsTest, TheToolsAreOfferedForTheThreeJsGameAndRefusedForThePhaserOne)
{
    std::vector<Json> modelTools;
    for (const Json& tool : manager->toolDefinitions(scope()))
        if (QString::fromStdString(tool["name"]).contains("3d_model"))
            modelTools.push_back(tool);
    ASSERT_EQ(modelTools.size(), 5u);
    EXPECT_EQ(modelTools[0]["name"], "generate_3d_models");
    EXPECT_EQ(modelTools[1]["name"], "list_3d_models");
    EXPECT_EQ(modelTools[2]["name"], "search_3d_model_animations");
    EXPECT_EQ(modelTools[3]["name"], "add_3d_model_animations");
    EXPECT_EQ(modelTools[4]["name"], "remove_3d_model_animations");
    // The repositories on offer are the games that qualify: Flappy is in the same project and is
    // left out.
    for (const Json& tool : modelTools)
        EXPECT_EQ(tool["input_schema"]["properties"]["repository"]["enum"], Json::array({"Racer"}));
    EXPECT_EQ(modelTools[0]["input_schema"]["required"], Json::array({"models", "repository"}));
    EXPECT_EQ(modelTools[1]["input_schema"]["required"], Json::array({"repository"}));

    // The same parameters go to three tools, and generate_3d_models gets no models at all. It
    // still answers about the game, which shows that the repository is checked before the rest of
    // the request.
    for (const char* tool : {"list_3d_models", "generate_3d_models", "search_3d_model_animations"}) {
        const duzudevi::ToolExecutionResult refused = call(tool, {{"repository", "Flappy"}, {"query", "jump"}});
        EXPECT_FALSE(refused.success);
        EXPECT_EQ(refused.message, "Flappy is not the Game template with Three.js (it is a Phaser game, and 3D models "
                                   "are for Three.js games), so the 3D model tools do not apply to it.");
    }
    // The game is judged by the files it has when the call is made: deleting one vendored file is
    // enough to have Racer refused, though create_game set it up as a Three.js game.
    QFile::remove(racer + "/vendor/three/three.module.min.js");
    EXPECT_EQ(call("list_3d_models", {{"repository", "Racer"}}).message,
              "Racer is not the Game template with Three.js (it is missing vendor/three/three.module.min.js), so the 3D "
              "model tools do not apply to it.");
    EXPECT_TRUE(service.requests().isEmpty());

    // The last argument picks the wording for a call that runs (false) or is done (true). The
    // number comes from the length of the models list, and a missing list counts as 0.
    EXPECT_EQ(manager->statusText({"generate_3d_models", {{"models", Json::array({Json::object()})}}, {}, "x"}, false),
              "Generating a 3D model...");
    EXPECT_EQ(manager->statusText({"generate_3d_models", Json::object(), {}, "x"}, true), "Generated 0 3D models");
    // With no query the word "animations" stands in for it, hence the doubled word in this text.
    EXPECT_EQ(manager->statusText({"search_3d_model_animations", Json::object(), {}, "x"}, false),
              "Searching animations for animations...");
    EXPECT_EQ(manager->statusText({"list_3d_models", Json::object(), {}, "x"}, true), "Listed the 3D models");
}

TEST_F(GameModelToolsTest, AStaticAndAnAnimatedModelAreGeneratedInstalledAndListed)
{
    // The line break, the tab and the doubled space in the crate's description are there on
    // purpose: they must be collapsed to "A wooden crate, banded." in the request, in the manifest
    // and for the later reuse.
    const duzudevi::ToolExecutionResult result = generate(Json::array(
        {Json{{"name", "crate"}, {"description", "A wooden\n crate,\tbanded."}},
         Json{{"name", "knight"}, {"description", "A knight in silver armour."}, {"animated", true}}}));
    ASSERT_TRUE(result.success) << result.message.toStdString();
    // The third, empty line separates the models from the usage note. The sizes are given for
    // height 1 because createModel is told the height and the other two follow from it.
    EXPECT_EQ(lines(result).mid(0, 3),
              (QStringList{"- crate: ready at assets/models/crate.glb, 12 triangles, textured. At height 1 it is 0.5 wide (x) "
                           "and 0.5 long (z). createModel('crate', { height: 1 }).",
                           "- knight: ready at assets/models/knight.glb, 12 triangles, textured and animated (running, "
                           "walking). At height 1 it is 0.25 wide (x) and 0.13 long (z). createModel('knight', { height: 1, "
                           "animation: 'running' }).",
                           ""}));
    EXPECT_EQ(lines(result).last(), ModelTools::usageNote);
    // The note's length is pinned, so a change to its text must change this number as well. It has
    // no line break, or it could not equal the last line above.
    EXPECT_EQ(ModelTools::usageNote.size(), 1514);
    EXPECT_EQ(result.affectedFilePath, "Racer/src/models.js");

    // What the service was asked: the description on one line, each stage advanced, two clips.
    const QList<testsupport::HttpRequest> created = service.requests("POST", "/models/3d");
    // The crate was asked for first and is created first. The body is compared whole, so a field
    // sent without being asked for would fail here.
    ASSERT_EQ(created.size(), 2);
    EXPECT_EQ(Json::parse(created[0].body.toStdString()), (Json{{"prompt", "A wooden crate, banded."}, {"animated", false}}));
    // The crate is advanced once, from preview to texture, and the knight twice, to texture and
    // then to rig: 1 + 2 = 3.
    EXPECT_EQ(service.requests("POST", "/animate").size(), 3);
    QStringList clips;
    // The crate is downloaded without a clip, which reads as an empty name, and the knight once
    // for each of its two clips. The names are sorted so that the order of the downloads does not
    // matter.
    for (const testsupport::HttpRequest& download : service.requests("GET", "/glb"))
        clips.append(download.query.queryItemValue("animation"));
    std::sort(clips.begin(), clips.end());
    EXPECT_EQ(clips, (QStringList{"", "running", "walking"}));
    for (const testsupport::HttpRequest& request : service.requests())
        EXPECT_EQ(request.header("authorization"), "Bearer " + FakeModelService::token);

    EXPECT_EQ(racerFile("assets/models/crate.glb"), service.modelFor("texture", ""));
    // An animated model has its walking clip in a file of its own beside the main one, which holds
    // the running clip.
    EXPECT_EQ(racerFile("assets/models/knight.walking.glb"), service.modelFor("rig", "walking"));
    EXPECT_FALSE(racerFile("src/models.js").isEmpty());
    EXPECT_FALSE(racerFile("vendor/three/addons/loaders/GLTFLoader.js").isEmpty());
    // Finished models are entries and unfinished ones are jobs. Both jobs must be gone, or a later
    // call would try to collect them again.
    const GameModelLibrary::Manifest manifest = GameModelLibrary::readManifest(racer);
    EXPECT_EQ(manifest.models, (std::vector<GameModelLibrary::Entry>{{"crate", "A wooden crate, banded.", std::nullopt},
                                                                     {"knight", "A knight in silver armour.", std::nullopt}}));
    EXPECT_TRUE(manifest.jobs.empty());

    const duzudevi::ToolExecutionResult listed = call("list_3d_models", {{"repository", "Racer"}});
    EXPECT_TRUE(listed.success);
    // Checks the text as written, where JSON's slashes are escaped; after the parse below the path
    // would read the same with or without the escapes.
    EXPECT_TRUE(listed.message.contains("\"file\": \"assets\\/models\\/crate.glb\"")) << listed.message.toStdString();
    const Json answer = duzudevi::JsonText::parse(listed.message.toUtf8());
    EXPECT_EQ(answer["how_to_use"], ModelTools::usageNote.toStdString());
    EXPECT_EQ(answer["models"][1]["animations"], Json::array({"running", "walking"}));
    EXPECT_EQ(answer["models"][1]["size_at_height_1"]["length"], 0.13);

    // The same request again is reused at no cost.
    const int sent = service.requests().size();
    // The description is now written on one line, and it still matches the stored one because that
    // was collapsed before it was saved.
    const PackToolOutcome again = packCall(
        "generate_3d_models",
        {{"repository", "Racer"}, {"models", Json::array({Json{{"name", "crate"}, {"description", "A wooden crate, banded."}}})}});
    EXPECT_TRUE(again.message.split(u'\n')[0].contains("textured (already generated from this description, reused at no cost)."));
    EXPECT_EQ(service.requests().size(), sent);
    // Every count is sent even when it is 0, and a reused model is counted as reused and not as
    // ready as well.
    EXPECT_EQ(again.analytics, (Json{{"model_count", 1}, {"animated_count", 0}, {"ready_count", 0}, {"reused_count", 1},
                                     {"generating_count", 0}, {"out_of_credits_count", 0}, {"failed_count", 0}}));
    expectNoSecretLogged(*environment.logger, {QString::fromUtf8(FakeModelService::token)});
}

TEST_F(GameModelToolsTest, OutOfCreditsStopsTheStartsThatFollow)
{
    // One scripted answer is enough: after the 402 for "a" nothing is sent for "b" and "c", as the
    // single request at the end shows.
    service.scripted["create"] = {{402, R"({"error":{"message":"Pay up."}})"}};
    const duzudevi::ToolExecutionResult result = generate(Json::array(
        {Json{{"name", "a"}, {"description", "A."}}, Json{{"name", "b"}, {"description", "B."}},
         Json{{"name", "c"}, {"description", "C."}}}));
    EXPECT_FALSE(result.success);
    // The lines are compared as a whole, so this also says that no usage note follows when no
    // model is ready.
    EXPECT_EQ(lines(result), (QStringList{"- a: not generated, the user has no credits left. Build it from geometry.",
                                          "- b: not generated, the user has no credits left. Build it from geometry.",
                                          "- c: not generated, the user has no credits left. Build it from geometry."}));
    EXPECT_EQ(service.requests().size(), 1);
}

// A model whose file could not take its place (a link there, or where its
// folder goes) is refused before it is paid for, never lost after: nothing
// is asked of the service, the reason names the place in the game, and the
// other models are made.
TEST_F(GameModelToolsTest, AModelWhosePlaceIsALinkIsRefusedBeforeItIsPaidFor)
{
    // The link's target lies outside the game, so a write through the link would change a file
    // that is not the game's.
    environment.temp.writeFile("elsewhere/knight.glb", "someone else's");
    QDir().mkpath(racer + "/assets/models");
    // An ASSERT, since without the link the knight would simply be generated.
    ASSERT_TRUE(QFile::link(environment.temp.filePath("elsewhere/knight.glb"), racer + "/assets/models/knight.glb"));
    const duzudevi::ToolExecutionResult result = generate(Json::array(
        {Json{{"name", "knight"}, {"description", "A knight in silver armour."}},
         Json{{"name", "crate"}, {"description", "A wooden crate."}}}));
    // One model made is enough for the call to succeed; the refused knight is told in its own
    // line.
    EXPECT_TRUE(result.success) << result.message.toStdString();
    EXPECT_TRUE(lines(result)[0].startsWith(
        "- knight: could not be generated: assets/models/knight.glb is a symbolic link, which is not written through, so it "
        "was not generated."))
        << result.message.toStdString();
    // The reason names the place relative to the game, and the path of the folder on this machine
    // must not reach the model.
    EXPECT_FALSE(result.message.contains(environment.temp.path())) << result.message.toStdString();
    const QList<testsupport::HttpRequest> created = service.requests("POST", "/models/3d");
    ASSERT_EQ(created.size(), 1);
    EXPECT_EQ(Json::parse(created[0].body.toStdString())["prompt"], "A wooden crate.");
    EXPECT_EQ(environment.temp.readFile("elsewhere/knight.glb"), "someone else's");
}

// A link swapped in at the model's place while it generates makes its
// install fail once it is paid for: the download is kept in the game under
// a name of its own, and the reason says where.
TEST_F(GameModelToolsTest, AModelWhoseInstallFailsOnceItIsPaidForIsKeptInTheGame)
{
    const QString outside = environment.temp.writeFile("elsewhere/knight.glb", "someone else's");
    // The original function is kept before it is replaced, for the wrapper to call and for the
    // comparison below, which must not run the wrapper again.
    const auto served = service.modelFor;
    // The service asks for the bytes when a model is downloaded, so the link appears after the
    // place was checked and the job was started. That leaves the install as the step that fails.
    service.modelFor = [this, served, outside](const QString& stage, const QString& clip) {
        QDir().mkpath(racer + "/assets/models");
        QFile::link(outside, racer + "/assets/models/knight.glb");
        return served(stage, clip);
    };
    const duzudevi::ToolExecutionResult result
        = generate(Json::array({Json{{"name", "knight"}, {"description", "A knight in silver armour."}}}));
    EXPECT_FALSE(result.success);
    // Part of the kept file's name is not known beforehand, so it is found by pattern. Exactly one
    // match is wanted: none would mean that a paid model was lost.
    const QStringList kept = QDir(racer).entryList({"knight.kept-*.glb"}, QDir::Files);
    ASSERT_EQ(kept.size(), 1) << result.message.toStdString();
    EXPECT_EQ(racerFile(kept[0]), served("texture", ""));
    EXPECT_TRUE(result.message.contains("assets/models/knight.glb is a symbolic link, which is not written through. "
                                        "The generated files were kept in the game at " + kept[0] + "."))
        << result.message.toStdString();
    EXPECT_EQ(environment.temp.readFile("elsewhere/knight.glb"), "someone else's");
}

TEST_F(GameModelToolsTest, LaterStagesThatFailFallBackToTheEarlierModel)
{
    // Maps a stage to the reason the service gives for its failure; the empty reason for the rig
    // tests the wording used when there is none.
    service.failingStages = {{"texture", "The texture could not be painted."}, {"rig", ""}};
    const duzudevi::ToolExecutionResult result = generate(Json::array(
        {Json{{"name", "barrel"}, {"description", "A barrel."}},
         Json{{"name", "guard"}, {"description", "A guard."}, {"animated", true}}}));
    ASSERT_TRUE(result.success) << result.message.toStdString();
    // The plain model has no texture, so the suggested call carries a color, which the textured
    // models' calls do not have.
    EXPECT_EQ(lines(result)[0].toStdString(),
              "- barrel: ready at assets/models/barrel.glb, 12 triangles. At height 1 it is 0.5 wide (x) and 0.5 long (z). "
              "createModel('barrel', { height: 1, color: 0xd9d9d9 }). Note: it is not textured: The texture could not be "
              "painted. It is its plain white model: give it a color.");
    // The texture stage comes before the rig, so its failure costs the guard both, and the reason
    // given is the texture's.
    EXPECT_TRUE(lines(result)[1].endsWith(" Note: it is not textured or animated: The texture could not be painted. It "
                                          "is its plain white model, static: give it a color."))
        << result.message.toStdString();
    // The stage logged is the one fallen back to, not the one that failed: both models end as
    // previews.
    EXPECT_EQ(logged("3D model falls back to an earlier stage"), (std::vector<QString>{"preview", "preview"}));

    // A rig that fails without a reason gives the textured model, static.
    service.failingStages = {{"rig", ""}};
    // The same name and description as before, but the stored guard is not animated, so it is
    // generated again and replaced instead of being reused.
    const duzudevi::ToolExecutionResult rig = generate(Json::array(
        {Json{{"name", "guard"}, {"description", "A guard."}, {"animated", true}}}));
    EXPECT_TRUE(lines(rig)[0].endsWith(" Note: it is not animated: the rig stage failed. It is its textured model, static."
                                       " Note: it replaces the earlier 'guard' model, which was not animated."))
        << rig.message.toStdString();
    // A job that fell back to an earlier stage is finished, too, and must leave no entry to
    // collect.
    EXPECT_TRUE(GameModelLibrary::readManifest(racer).jobs.empty());
}

TEST_F(GameModelToolsTest, AdvancesAndPollsThatFailAreRetriedOrEndTheJob)
{
    // 500 on the first advance is tried again; 422 on the next ends at the textured model.
    service.scripted["animate"] = {{500, "{}"}};
    const duzudevi::ToolExecutionResult retried = generate(Json::array({Json{{"name", "lamp"}, {"description", "A lamp."}}}));
    EXPECT_TRUE(lines(retried)[0].startsWith("- lamp: ready at assets/models/lamp.glb, 12 triangles, textured."));
    // The stage is the one the job had reached when the advance failed, so the step from preview
    // to texture is logged as "preview".
    EXPECT_EQ(logged("3D model request failed; trying again"), std::vector<QString>{"preview"});

    // The first poll reports a finished texture at once, so the first advance of this job is the
    // one to the rig, and that is the one the 422 refuses. A refusal like this is not tried again,
    // unlike the 500 above.
    service.scripted["poll"] = {{200, R"({"id":"x","status":"succeeded","stage":"texture"})"}};
    service.scripted["animate"] = {{422, R"({"error":{"message":"Cannot rig this."}})"}};
    const duzudevi::ToolExecutionResult stopped = generate(Json::array(
        {Json{{"name", "hero"}, {"description", "A hero."}, {"animated", true}}}));
    EXPECT_TRUE(lines(stopped)[0].endsWith(" Note: it is not animated: Cannot rig this. It is its textured model, static."))
        << stopped.message.toStdString();

    // A job the service no longer knows has no earlier model to fall back to, so the call fails
    // and the service's own message becomes the reason.
    service.scripted["poll"] = {{404, R"({"error":{"message":"No such job."}})"}};
    const duzudevi::ToolExecutionResult lost = generate(Json::array({Json{{"name", "tree"}, {"description", "A tree."}}}));
    EXPECT_FALSE(lost.success);
    EXPECT_TRUE(lines(lost)[0].startsWith("- tree: could not be generated: No such job.")) << lost.message.toStdString();
    // One entry for the whole test: the lamp and the hero both ended with a model and logged
    // nothing here.
    EXPECT_EQ(logged("3D model job ended"), std::vector<QString>{"preview"});
}

TEST_F(GameModelToolsTest, AJobStillRunningAtTheDeadlineIsCollectedByTheNextCall)
{
    // At five seconds a poll, 1000 polls are 5000 seconds, which is past the deadline, so the call
    // gives up first. The clock is the test's, so this takes little real time.
    service.pollsUntilDone = 1000;
    const duzudevi::ToolExecutionResult first = generate(Json::array({Json{{"name", "ship"}, {"description", "A ship."}}}));
    EXPECT_FALSE(first.success);
    EXPECT_EQ(first.message, "- ship: still generating (preview stage). Call generate_3d_models again later with the same "
                             "name to collect it at no extra cost; build without it until then.");
    // The job stays in the manifest, and that is what lets a later call collect the model without
    // starting another.
    EXPECT_EQ(GameModelLibrary::readManifest(racer).jobs.size(), 1u);
    const Json listed = duzudevi::JsonText::parse(call("list_3d_models", {{"repository", "Racer"}}).message.toUtf8());
    EXPECT_EQ(listed["models"][0]["status"], "generating");

    service.pollsUntilDone = 0;
    // The description is changed on purpose: an unfinished job is found by its name alone, and the
    // new wording is reported back as not used.
    const duzudevi::ToolExecutionResult second
        = generate(Json::array({Json{{"name", "ship"}, {"description", "A pirate ship."}}}));
    ASSERT_TRUE(second.success) << second.message.toStdString();
    EXPECT_TRUE(lines(second)[0].endsWith(" Note: this name was already being generated from an earlier description "
                                          "(\"A ship.\"), and that model was collected instead of starting another; to "
                                          "change it, ask again now that it is done."))
        << second.message.toStdString();
    // Counted over both calls: the second one started nothing.
    EXPECT_EQ(service.requests("POST", "/models/3d").size(), 1);
    // The manifest keeps the description the model was really made from. With the new one stored,
    // a later request for a pirate ship would be taken for a reuse of this model.
    EXPECT_EQ(GameModelLibrary::readManifest(racer).models[0].description, "A ship.");
}

TEST_F(GameModelToolsTest, RequestsAreCheckedBeforeAnyJobAndSignedOutIsRefused)
{
    // Each request breaks one rule. The name's outer spaces are trimmed before it is quoted, and
    // 801 characters is one past the limit of 800. In the fourth case each model is valid by
    // itself, and the shared name alone has them refused.
    const struct {
        Json models;
        const char* message;
    } cases[] = {
        {Json::array(), "models must be a list of 1 to 4 objects, each with a name and a description, e.g. {\"models\": "
                        "[{\"name\": \"police-officer\", \"description\": \"...\"}]}."},
        {Json::array({Json{{"name", " Police-Officer "}, {"description", "A."}}}),
         "Model 1 of 1's name 'Police-Officer' is not valid: use lowercase letters, digits and single hyphens, starting "
         "with a letter, at most 40 characters, like 'police-officer'. Nothing was generated."},
        {Json::array({Json{{"name", "tree"}, {"description", std::string(801, 'x')}}}),
         "Model 1 of 1 ('tree') has a description of 801 characters; at most 800. Nothing was generated."},
        {Json::array({Json{{"name", "tree"}, {"description", "A."}}, Json{{"name", "tree"}, {"description", "B."}}}),
         "The name 'tree' is given to two models; every model needs its own name. Nothing was generated."},
        {Json::array({Json{{"name", "hero"}, {"description", "A."}, {"animated", true}, {"texture_resolution", "4k"}}}),
         "Model 1 of 1 ('hero'): an animated character is always textured at 2k; leave texture_resolution out. Nothing "
         "was generated."},
    };
    for (const auto& each : cases) {
        const duzudevi::ToolExecutionResult refused = generate(each.models);
        EXPECT_FALSE(refused.success);
        EXPECT_EQ(refused.message, each.message);
    }
    // Checked after all the cases: a request with one bad model is refused as a whole, before
    // anything is paid for.
    EXPECT_TRUE(service.requests().isEmpty());

    ProxyModelClient::setCredentialsSource([]() -> QCoro::Task<ProxyModelClient::Credentials> {
        throw VoskAPIError::signedOut();
        // Not reached, but needed: co_return makes the lambda a coroutine, so the error is thrown
        // when the task is awaited. Without it the error would leave the call to the source
        // itself.
        co_return ProxyModelClient::Credentials();
    });
    // Goes straight to the pack because the reason for the refusal is in the analytics, which the
    // manager's result does not carry.
    const PackToolOutcome signedOut = packCall(
        "generate_3d_models", {{"repository", "Racer"}, {"models", Json::array({Json{{"name", "tree"}, {"description", "A."}}})}});
    EXPECT_EQ(signedOut.analytics, (Json{{"reason", "signed_out"}}));
    EXPECT_EQ(signedOut.message, "3D models cannot be generated: The Tarnwick account is not signed in; the user signs in "
                                 "from Accounts on the project list. Build these objects from geometry instead, and do not "
                                 "call generate_3d_models again this turn.");
}

TEST_F(GameModelToolsTest, AnimationSearchesPageThroughTheLibrary)
{
    service.searchAnswer = R"({"animations":[{"id":"jump-1","name":"Jump","category":"BodyMovements","sub_category":"Jumps"},
        {"id":"hop","name":"Hop","category":"BodyMovements","sub_category":""}],"page":1,"per_page":20,"total":45})";
    // The query's spaces and line break collapse to "high jump", and the page -3 is raised to 1,
    // as the request below shows.
    const duzudevi::ToolExecutionResult found
        = call("search_3d_model_animations", {{"repository", "Racer"}, {"query", "  high \n jump "}, {"page", -3}});
    // Page 1 of 20 covers 20 of the 45 matches, so a further page is offered. The second entry has
    // an empty sub-category and is shown with its category alone.
    EXPECT_EQ(found.message, "45 animations match 'high jump' (page 1; ask for page 2 for more). Add one to an animated "
                             "character with add_3d_model_animations, by its id:\n- jump-1: Jump (BodyMovements / Jumps)\n"
                             "- hop: Hop (BodyMovements)");
    const testsupport::HttpRequest sent = service.requests().last();
    EXPECT_EQ(sent.target, "/proxy/models/3d/animations?query=high%20jump&page=1&per_page=20");

    // An empty page beyond the first is not reported as "no matches": the answer names the page
    // before it, 3 - 1 = 2, as the last that could hold some.
    service.searchAnswer = R"({"animations":[],"page":3,"per_page":20,"total":45})";
    EXPECT_EQ(call("search_3d_model_animations", {{"repository", "Racer"}, {"query", "jump"}, {"page", 3}}).message,
              "No more animations match 'jump' past page 2.");
    // Categories are compared with their case, so "fighting" is refused although "Fighting" is in
    // the list.
    EXPECT_EQ(call("search_3d_model_animations", {{"repository", "Racer"}, {"query", "jump"}, {"category", "fighting"}}).message,
              "category must be one of WalkAndRun, BodyMovements, DailyActions, Fighting, Dancing, or left out.");
    // The body carries no message, so the status stands in as the reason.
    service.scripted["search"] = {{500, "{}"}};
    EXPECT_EQ(call("search_3d_model_animations", {{"repository", "Racer"}, {"query", "jump"}}).message,
              "The animation library could not be searched: The 3D model service answered 500.");
}

TEST_F(GameModelToolsTest, LibraryAnimationsAreFittedIntoACharacterAndRemovedAgain)
{
    // Stands in for the default models so that the clips are known: the rig stage gives a
    // character, with the walking clip in a file of its own, and the earlier stages give a static
    // model.
    service.modelFor = [](const QString& stage, const QString& clip) {
        if (stage != u"rig")
            return modelBytes({{1, 2, 1}, stage != u"preview", {}});
        if (clip == u"walking")
            return riggedBytes({1, true, {{"Armature|Walking|BaseLayer", 0.5}}});
        return riggedBytes();
    };
    // The one pack the service has. Any other id, like "no-such" below, is answered as unknown.
    service.packs["regular-jump"] = packBytes("regular-jump");
    ASSERT_TRUE(generate(Json::array({Json{{"name", "hero"}, {"description", "A hero."}, {"animated", true},
                                           {"repository", "Racer"}}})).success);
    ASSERT_TRUE(generate(Json::array({Json{{"name", "crate"}, {"description", "A crate."}}})).success);
    // The rig's reference is kept in the game's state folder, apart from the assets, when the
    // character is generated.
    EXPECT_TRUE(QFileInfo::exists(GameModelLibrary::stateDirectory(racer) + "/rigs/hero.reference.glb"));
    const QByteArray generated = racerFile("assets/models/hero.glb");

    // The model's name is trimmed, an id given twice is added once, and an unknown id is reported
    // without stopping the others.
    const duzudevi::ToolExecutionResult added = call(
        "add_3d_model_animations",
        {{"repository", "Racer"}, {"model", " hero "}, {"animations", Json::array({"regular-jump", "regular-jump", "no-such"})}});
    ASSERT_TRUE(added.success) << added.message.toStdString();
    EXPECT_EQ(lines(added), (QStringList{"Added to 'hero': regular-jump. Play one with model.userData.play('regular-jump'); "
                                         "play('regular-jump', { once: true }) plays it once and holds its last frame.",
                                         "- no-such was not added: No such animation.",
                                         "'hero' now has: running, regular-jump, walking."}));
    EXPECT_EQ(added.affectedFilePath, "Racer/assets/models/hero.glb");
    // The new clip goes into the character's main file, so that file's bytes must change; walking
    // stays in its own file.
    EXPECT_NE(racerFile("assets/models/hero.glb"), generated);
    EXPECT_TRUE(QFileInfo::exists(GameModelLibrary::stateDirectory(racer) + "/animations/regular-jump.glb"));

    // Fitted again from the kept pack: nothing is fetched.
    ASSERT_TRUE(call("add_3d_model_animations",
                     {{"repository", "Racer"}, {"model", "hero"}, {"animations", Json::array({"regular-jump"})}})
                    .success);
    EXPECT_EQ(service.requests("GET", "/animations/regular-jump").size(), 1);
    const Json listed = duzudevi::JsonText::parse(call("list_3d_models", {{"repository", "Racer"}}).message.toUtf8());
    // The hero is second although it was generated before the crate, so this index does not follow
    // the order in which models were made.
    EXPECT_EQ(listed["models"][1]["animations"], Json::array({"running", "regular-jump", "walking"}));

    // The refusal lists the clips the model has, so that the next call can name a real one.
    EXPECT_EQ(call("remove_3d_model_animations", {{"repository", "Racer"}, {"model", "hero"}, {"animations", Json::array({"dance"})}})
                  .message,
              "The model has no animation dance; it has running, regular-jump, walking.");
    // Takes away one clip from each place: regular-jump from the main file, and walking, whose own
    // file must go with it.
    EXPECT_EQ(call("remove_3d_model_animations",
                   {{"repository", "Racer"}, {"model", "hero"}, {"animations", Json::array({"regular-jump", "walking"})}})
                  .message,
              "Removed from 'hero': regular-jump, walking. It now has: running.");
    EXPECT_FALSE(QFileInfo::exists(racer + "/assets/models/hero.walking.glb"));

    // The service has no pack named "wave", but the answer is about the model: that check comes
    // before any fetch.
    EXPECT_EQ(call("add_3d_model_animations", {{"repository", "Racer"}, {"model", "crate"}, {"animations", Json::array({"wave"})}})
                  .message,
              "'crate' is not an animated character: only a humanoid generated with animated: true can take animations.");
    // An id with a capital or a space is refused by its form, and the answer shows what a valid
    // one looks like.
    EXPECT_EQ(call("add_3d_model_animations", {{"repository", "Racer"}, {"model", "hero"}, {"animations", Json::array({"Regular Jump"})}})
                  .message,
              "animations must be a list of animation ids, like ['regular-jump'].");
    EXPECT_EQ(call("remove_3d_model_animations", {{"repository", "Racer"}, {"model", "ghost"}, {"animations", Json::array({"x"})}})
                  .message,
              "The game has no 3D model named 'ghost'. Call list_3d_models for the models it has.");
    // Every fetch failing fits nothing; signed out, nothing is asked at all.
    const PackToolOutcome none = packCall(
        "add_3d_model_animations", {{"repository", "Racer"}, {"model", "hero"}, {"animations", Json::array({"no-such"})}});
    // Unlike the mixed request above, where one clip was added, a call that adds nothing is a
    // failure, though it still lists what the character has.
    EXPECT_FALSE(none.success);
    EXPECT_EQ(none.message, "- no-such was not added: No such animation.\n'hero' now has: running.");
    EXPECT_EQ(none.analytics, (Json{{"requested_count", 1}, {"added_count", 0}, {"failed_count", 1}}));
    ProxyModelClient::setCredentialsSource([]() -> QCoro::Task<ProxyModelClient::Credentials> {
        throw VoskAPIError::signedOut();
        co_return ProxyModelClient::Credentials();
    });
    // The same missing sign-in as for generating, with advice that fits animations: the character
    // exists, so it is to be moved in code, not rebuilt from geometry.
    const PackToolOutcome signedOut = packCall(
        "add_3d_model_animations", {{"repository", "Racer"}, {"model", "hero"}, {"animations", Json::array({"wave"})}});
    EXPECT_EQ(signedOut.message, "Animations cannot be added: The Tarnwick account is not signed in; the user signs in from "
                                 "Accounts on the project list. Animate this character in code instead.");
    EXPECT_EQ(signedOut.analytics, (Json{{"reason", "signed_out"}}));
    EXPECT_EQ(manager->statusText({"add_3d_model_animations", {{"model", "hero"}}, {}, "x"}, false), "Animating hero...");
    // Without a model's name in the parameters the text says "a character", so a status can be
    // shown for an incomplete call.
    EXPECT_EQ(manager->statusText({"remove_3d_model_animations", Json::object(), {}, "x"}, true),
              "Removed animations from a character");
}

} // namespace
} // namespace vosk::testing
