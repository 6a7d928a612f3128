#include "Core/GameTemplate/GameIcon.h"

#include "Core/Application/AppNotifications.h"
#include "Core/Packs/GamePack.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Json/JsonText.h"
#include "Support/FakeImageService.h"
#include "Support/NoSecretsLogged.h"
#include "Support/ScopedProjectsEnvironment.h"

#include "GitCommandLine.h"
#include "RunTask.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace vosk::GameIcon {
namespace {

using duzudevi::Json;

const QByteArray page = "<!DOCTYPE html>\n<html>\n<head>\n  <title>Flappy</title>\n</head>\n<body></body>\n</html>\n";
const QByteArray linkedPage = "<!DOCTYPE html>\n<html>\n<head>\n  <title>Flappy</title>\n"
                              "<link rel=\"icon\" href=\"assets/icon.png\">\n</head>\n<body></body>\n</html>\n";
const QString linkedText = "The game's icon was generated and installed at assets/icon.png, linked from index.html. Do "
                           "not create, modify or reference icon files yourself.";

// A project with a Phaser game made from the template, "Flappy".
class GameIconTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        studio = environment.projectFolder("Studio");
        flappy = testsupport::initRepository(environment.temp, "projects/Studio/Flappy");
        RunConfigurationStore::setRepoType(RepoType::game, "Flappy", studio);
        environment.temp.writeFile("projects/Studio/Flappy/game.json", "{\"engine\": \"phaser\"}");
        for (const char* file : {"src/main.js", "src/haptics.js", "src/icons.js", "vendor/symbols.js", "vendor/phaser.min.js"})
            environment.temp.writeFile(QStringLiteral("projects/Studio/Flappy/") + file, "//\n");
        environment.temp.writeFile("projects/Studio/Flappy/index.html", page);
    }

    // A call on Flappy with these further arguments.
    PackToolOutcome call(Json parameters) const
    {
        parameters["repository"] = "Flappy";
        duzudevi::AgentTool tool{toolName, parameters, QStringLiteral("use-1"), QStringLiteral("inv-1")};
        return testsupport::runTask(GamePack().run(std::move(tool), duzudevi::AgentScope(studio), {}));
    }

    QByteArray file(const QString& relativePath) const
    {
        return environment.temp.readFile("projects/Studio/Flappy/" + relativePath);
    }

    tests::ScopedProjectsEnvironment environment;
    testing::FakeImageService service;
    QString studio;
    QString flappy;
};

TEST_F(GameIconTest, DrawsInstallsAndLinksTheIconOnceAcrossRuns)
{
    const QByteArray first = testing::pngOfSize(64, 64);
    service.answerImage(first);
    QSignalSpy announced(&AppNotifications::shared(), &AppNotifications::projectIconStoreDidChange);

    const PackToolOutcome outcome = call({{"prompt", "  A bird flapping through pipes.\n"}});
    PackToolOutcome expected = PackToolOutcome::plain(true, linkedText);
    expected.affectedFilePath = "Flappy/assets/icon.png";
    expected.attachments = {duzudevi::ToolAttachment::image(first)};
    EXPECT_EQ(outcome, expected);
    EXPECT_EQ(duzudevi::JsonText::parse(service.requests().value(0).body), (Json{{"prompt", "A bird flapping through pipes."}}));
    EXPECT_EQ(file("assets/icon.png"), first);
    EXPECT_EQ(file("index.html"), linkedPage);
    ASSERT_EQ(announced.size(), 1);
    EXPECT_EQ(announced[0][0].toString(), flappy);

    const QByteArray second = testing::pngOfSize(32, 32);
    service.answerImage(second);
    EXPECT_EQ(call({{"prompt", "Again."}}).message, linkedText);
    EXPECT_EQ(file("assets/icon.png"), second);
    EXPECT_EQ(file("index.html"), linkedPage);
    testing::expectNoSecretLogged(*environment.logger, {QString::fromUtf8(testing::FakeImageService::token)});
}

TEST_F(GameIconTest, APageThatNamesAnotherIconKeepsItAndTheAnswerSaysNoLink)
{
    const QByteArray ownIcon = "<title>Flappy</title>\n<link rel=\"icon\" href=\"bird.svg\">\n";
    environment.temp.writeFile("projects/Studio/Flappy/index.html", ownIcon);
    service.answerImage(testing::pngOfSize(16, 16));
    const PackToolOutcome outcome = call({{"prompt", "A bird."}});
    EXPECT_TRUE(outcome.success);
    EXPECT_EQ(outcome.message, "The game's icon was generated and installed at assets/icon.png. Do not create, modify or "
                               "reference icon files yourself.");
    EXPECT_EQ(file("index.html"), ownIcon);
}

TEST_F(GameIconTest, FailuresWriteNothingAndSayWhy)
{
    EXPECT_EQ(call({{"prompt", " \n "}}),
              PackToolOutcome::failure("prompt is required: two or three sentences on what the game is."));
    EXPECT_EQ(call(Json::object()),
              PackToolOutcome::failure("prompt is required: two or three sentences on what the game is."));
    EXPECT_TRUE(service.requests().isEmpty());

    service.answer(400, R"({"error":{"code":"content_filter","message":"No brands."}})");
    const PackToolOutcome refused = call({{"prompt", "A bird."}});
    EXPECT_FALSE(refused.success);
    EXPECT_TRUE(refused.message.startsWith("The icon could not be generated: No brands.")) << refused.message.toStdString();
    EXPECT_EQ(refused.analytics, (Json{{"reason", "refused"}}));
    bool logged = false;
    for (const testsupport::CapturedEvent& event : environment.logger->events()) {
        if (event.message == u"generate_game_icon refused the call") {
            logged = true;
            EXPECT_EQ(event.field("reason"), "No brands.");
        }
    }
    EXPECT_TRUE(logged);

    service.answer(200, "{\"b64_png\":\"" + QByteArray("not a picture").toBase64() + "\"}");
    PackToolOutcome notWritten = PackToolOutcome::failure(
        "The icon was generated but could not be written to assets/icon.png. Do not create one yourself; tell the user.");
    notWritten.analytics = {{"reason", "install_failed"}};
    EXPECT_EQ(call({{"prompt", "A bird."}}), notWritten);

    EXPECT_FALSE(environment.temp.exists("projects/Studio/Flappy/assets"));
    EXPECT_EQ(file("index.html"), page);
    testing::expectNoSecretLogged(*environment.logger, {QString::fromUtf8(testing::FakeImageService::token)});
}

TEST(GameFaviconTest, TheLinkGoesAfterTheFirstTitleUnlessThePageNamesAnIcon)
{
    const QByteArray link = "\n<link rel=\"icon\" href=\"assets/icon.png\">";
    const struct {
        const char* name;
        std::optional<QByteArray> page;
        std::optional<QByteArray> after;
        FaviconLink result;
    } cases[] = {
        {"a title", "<title>A</title>\n", "<title>A</title>" + link + "\n", FaviconLink::linked},
        {"two titles", "<title>A</title><title>B</title>", "<title>A</title>" + link + "<title>B</title>",
         FaviconLink::linked},
        {"a closing tag in capitals", "<TITLE>A</TITLE>", "<TITLE>A</TITLE>" + link, FaviconLink::linked},
        {"the link already there", "<title>A</title>" + link, std::nullopt, FaviconLink::linked},
        {"another icon", "<title>A</title><link rel=\"icon\" href=\"a.ico\">", std::nullopt, FaviconLink::notLinked},
        {"another icon in capitals", "<title>A</title><LINK REL=\"ICON\" HREF=\"a.ico\">", std::nullopt,
         FaviconLink::notLinked},
        {"no title", "<h1>A</h1>", std::nullopt, FaviconLink::notLinked},
        {"no page", std::nullopt, std::nullopt, FaviconLink::notLinked},
        {"a page that is not UTF-8", QByteArray("<title>\xff</title>"), std::nullopt, FaviconLink::notLinked},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        testsupport::TemporaryFolder repository;
        if (each.page)
            repository.writeFile("index.html", *each.page);
        EXPECT_EQ(linkFavicon(repository.path()), each.result);
        if (each.page)
            EXPECT_EQ(repository.readFile("index.html"), each.after.value_or(*each.page));
        else
            EXPECT_FALSE(repository.exists("index.html"));
    }
}

TEST(GameIconDefinitionTest, TheRepositoryPropertyFollowsTheTemplateRepositories)
{
    const Json own = definition({"."});
    EXPECT_EQ(own["name"], "generate_game_icon");
    EXPECT_EQ(own["input_schema"]["required"], Json::array({"prompt"}));
    EXPECT_EQ(own["input_schema"]["properties"].size(), 1u);
    EXPECT_TRUE(QString::fromStdString(own["description"].get<std::string>()).endsWith("Needs the Tarnwick account signed in."));
    EXPECT_EQ(definition({".", "Racer"})["input_schema"]["properties"]["repository"]["description"],
              "The game's repository: one made from the Game template. Left out, the project's own.");
    EXPECT_EQ(definition({"Racer"})["input_schema"]["required"], Json::array({"prompt", "repository"}));
}

} // namespace
} // namespace vosk::GameIcon
