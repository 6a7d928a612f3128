/*
 * Drives the generate_website_icon tool from its JSON parameters to its outcome, with a fake image
 * service in place of the real one. The fixture builds a project with two repositories, call runs
 * the tool to its end, and the tests then compare the outcome, the request sent, the files in the
 * site, the log and the announced signal. The definition test needs none of this and looks only at
 * the schema offered for a given list of repositories.
 */
#include "Core/Application/AppNotifications.h"
#include "GitCommandLine.h"
#include "Json/JsonText.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "RunTask.h"
#include "Support/FakeImageService.h"
#include "Support/ScopedProjectsEnvironment.h"
#include "Core/WebsiteIcon/WebsiteIcon.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace vosk::WebsiteIcon {
namespace {

using namespace std::chrono_literals;
using duzudevi::Json;

// A project holding a web app with a public folder and a game.
class WebsiteIconToolTest : public ::testing::Test {
protected:
    // The project folder comes first, because the repository types are stored against root. Shop
    // itself is not made a repository, which the refusal of a call without "repository" depends
    // on. The public folder and the old icon link in Site decide where the icons go and what the
    // success message says.
    void SetUp() override
    {
        root = environment.projectFolder(QStringLiteral("Shop"));
        site = testsupport::initRepository(environment.temp, QStringLiteral("projects/Shop/Site"));
        testsupport::initRepository(environment.temp, QStringLiteral("projects/Shop/Game"));
        environment.temp.writeFile(QStringLiteral("projects/Shop/Site/index.html"),
                                   "<head>\n  <link rel=\"icon\" href=\"/logo.svg\">\n</head>\n");
        environment.temp.makeFolder(QStringLiteral("projects/Shop/Site/public"));
        RunConfigurationStore::setRepoType(RepoType::webApp, QStringLiteral("Site"), root);
        RunConfigurationStore::setRepoType(RepoType::game, QStringLiteral("Game"), root);
    }

    // The scope is the project's root, so parameters name a repository by its folder there, such
    // as "Site".
    PackToolOutcome call(const char* parameters) const
    {
        duzudevi::AgentTool tool{toolName, Json::parse(parameters), QStringLiteral("use-1"), QStringLiteral("inv-1")};
        return testsupport::runTask(run(std::move(tool), duzudevi::AgentScope(root)));
    }

    // Picks the refusals out of everything logged, so that other events don't disturb the count.
    QList<testsupport::CapturedEvent> refusalLines() const
    {
        QList<testsupport::CapturedEvent> lines;
        for (const testsupport::CapturedEvent& event : environment.logger->events()) {
            if (event.message == u"generate_website_icon refused the call")
                lines.append(event);
        }
        return lines;
    }

    // Declared before the service, so it is set up first and torn down last.
    tests::ScopedProjectsEnvironment environment;
    testing::FakeImageService service;
    QString root;
    QString site;
};

TEST_F(WebsiteIconToolTest, DrawsInstallsLinksAndAnnouncesTheIcon)
{
    const QByteArray drawing = testing::pngOfSize(512, 512);
    service.answerImage(drawing);
    // A spy records only what is emitted after it is made, so it has to stand before the call.
    QSignalSpy announced(&AppNotifications::shared(), &AppNotifications::projectIconStoreDidChange);

    // The blanks around the prompt are deliberate: the request body checked below holds it
    // trimmed.
    const PackToolOutcome outcome = call(R"({"repository":"Site","prompt":" A neighbourhood bakery. "})");

    EXPECT_TRUE(outcome.success);
    EXPECT_EQ(outcome.message,
              "The site's icon was generated and installed as public/favicon.png and public/apple-touch-icon.png, "
              "linked from index.html in place of the icon links it had. Do not create, edit or reference icon files yourself.");
    // The path starts from the project's root, so it carries the repository's name, unlike the
    // paths in the message.
    EXPECT_EQ(outcome.affectedFilePath, QStringLiteral("Site/public/favicon.png"));
    // The chat gets the drawing at its full 512x512, while the installed favicon is reduced to
    // 192x192.
    EXPECT_EQ(outcome.attachments, std::vector{duzudevi::ToolAttachment::image(drawing)});
    EXPECT_EQ(outcome.analytics, (Json{{"linked", true}, {"into_public", true}}));
    EXPECT_EQ(duzudevi::JsonText::parse(service.requests().value(0).body), (Json{{"prompt", "A neighbourhood bakery."}}));
    EXPECT_EQ(environment.temp.readFile(QStringLiteral("projects/Shop/Site/index.html")),
              "<head>\n    <link rel=\"icon\" type=\"image/png\" href=\"/favicon.png\">\n"
              "    <link rel=\"apple-touch-icon\" href=\"/apple-touch-icon.png\">\n</head>\n");
    EXPECT_EQ(QImage::fromData(environment.temp.readFile(QStringLiteral("projects/Shop/Site/public/favicon.png"))).size(),
              QSize(192, 192));
    ASSERT_EQ(announced.size(), 1);
    // The signal carries the repository's folder, not the project's.
    EXPECT_EQ(announced[0][0].toString(), site);
}

TEST_F(WebsiteIconToolTest, RefusalsBeforeTheServiceIsAsked)
{
    // A prompt of blanks counts as a missing one. Without "repository" the call falls back to the
    // project's folder, which is none here, so the message lists the choices, sorted by name.
    const std::vector<std::pair<const char*, PackToolOutcome>> cases{
        {R"({"repository":"Game","prompt":"x"})", PackToolOutcome::failure("Game is not tagged as a web app.")},
        {R"({"repository":"Site","prompt":"  "})",
         PackToolOutcome::failure("prompt is required: two or three sentences on what the site is.")},
        {R"({"repository":"Site"})", PackToolOutcome::failure("prompt is required: two or three sentences on what the site is.")},
        {R"({"prompt":"x"})",
         PackToolOutcome::failure("The project's folder is not a repository itself: pass repository, one of the "
                                  "repositories this chat reaches (Game, Site). A plain folder cannot be a website.")},
    };
    for (const auto& [parameters, expected] : cases)
        EXPECT_EQ(call(parameters), expected) << parameters;
    // Checked after all the cases: a refused call must not cost a request to the service.
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(WebsiteIconToolTest, ServiceFailuresAndUnusableDrawings)
{
    // The service's own message reaches both the outcome and the log line, while the analytics
    // hold only the general reason "refused".
    service.answer(400, R"({"error":{"code":"content_filter","message":"No brands."}})");
    const PackToolOutcome refused = call(R"({"repository":"Site","prompt":"x"})");
    EXPECT_FALSE(refused.success);
    EXPECT_TRUE(refused.message.startsWith("The icon could not be generated: No brands. The service and the account are fine"));
    EXPECT_EQ(refused.analytics, (Json{{"reason", "refused"}}));
    ASSERT_EQ(refusalLines().size(), 1);
    EXPECT_EQ(refusalLines()[0].field(QStringLiteral("reason")), QStringLiteral("No brands."));

    // The answer is well formed and its base64 decodes, but the bytes are no image, so the call
    // gets past the service and fails at installing. One answer serves both calls below.
    service.answer(200, "{\"b64_png\":\"" + QByteArray("not a picture").toBase64() + "\"}");
    EXPECT_EQ(call(R"({"repository":"Site","prompt":"x"})").analytics, (Json{{"reason", "install_failed"}}));
    EXPECT_EQ(call(R"({"repository":"Site","prompt":"x"})").message,
              "The icon was generated but could not be written into the site. Do not create one yourself; tell the user.");
    EXPECT_FALSE(environment.temp.exists(QStringLiteral("projects/Shop/Site/public/favicon.png")));
}

TEST(WebsiteIconDefinitionTests, RepositoryPropertyFollowsTheKeys)
{
    // "." is the project's own repository. As the only one it leaves nothing to choose, so the
    // schema has the prompt alone.
    const Json own = definition({QStringLiteral(".")});
    EXPECT_EQ(own["name"], "generate_website_icon");
    EXPECT_EQ(own["input_schema"]["required"], Json::array({"prompt"}));
    EXPECT_EQ(own["input_schema"]["properties"].size(), 1u);
    EXPECT_TRUE(QString::fromStdString(own["description"].get<std::string>())
                    .endsWith(QStringLiteral("do not make a substitute icon. Needs the Tarnwick account signed in.")));

    // With "." among several, "repository" is offered but stays optional, since leaving it out
    // means the project's own.
    const Json mixed = definition({QStringLiteral("."), QStringLiteral("web")});
    EXPECT_EQ(mixed["input_schema"]["properties"]["repository"],
              Json::parse(R"({"type": "string", "enum": [".", "web"], "description": "The website's repository. Left out, the project's own."})"));
    EXPECT_EQ(mixed["input_schema"]["required"], Json::array({"prompt"}));
    // Without "." there is no default to fall back on, so "repository" becomes required even when
    // only one could be named.
    EXPECT_EQ(definition({QStringLiteral("web")})["input_schema"]["required"], Json::array({"prompt", "repository"}));
}

} // namespace
} // namespace vosk::WebsiteIcon
