/*
 * Runs the two image tools, generate_mockup and generate_app_icon, as an agent would call them,
 * with a fake image service behind them. A drawing travels from the service's answer through
 * decoding and fitting to a file, and the tests check that file's size, the roadmap or asset
 * catalog that points to it, the message for the agent and the analytics events. Failures get as
 * much room as successes: whatever goes wrong, the roadmap's bytes and the icon set must stay as
 * they were. The last test checks the fitting to 6:13 by itself.
 */
#include "Core/AppImages/AppImageTools.h"

#include "Core/Application/AppNotifications.h"
#include "Core/Roadmap/ImageService.h"
#include "Core/Roadmap/RoadmapStore.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Json/JsonText.h"
#include "Support/FakeImageService.h"
#include "Support/RecordingAnalyticsClient.h"
#include "Support/RoadmapFiles.h"
#include "Support/ScopedProjectsEnvironment.h"

#include "GitCommandLine.h"
#include "RunTask.h"

#include <QDir>
#include <QSignalSpy>
#include <QImage>
#include <QImageReader>
#include <QScopeGuard>
#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using duzudevi::Json;

// Starts from a project Garden whose roadmap has one ticket, t1, with one mockup that has a title
// and a brief but no picture yet.
class AppImageToolsTests : public ::testing::Test {
protected:
    AppImageToolsTests()
    {
        RoadmapItem ticket = tests::roadmapTicket(QStringLiteral("t1"), QStringLiteral("Plants"));
        ticket.mockups = {{QStringLiteral("m1"), QStringLiteral("Plant list"), QStringLiteral("Rows of plants."), std::nullopt}};
        tests::writeProjectRoadmap(project, tests::roadmapOf({ticket}));
    }

    // Hands the call to AppImageTools the way an agent's tool call arrives, by name and JSON
    // parameters, and waits for the task to finish.
    PackToolOutcome run(const QString& name, const Json& parameters) const
    {
        duzudevi::AgentTool tool;
        tool.name = name;
        tool.parameters = parameters;
        tool.invocationID = QStringLiteral("call-1");
        return testsupport::runTask(AppImageTools::run(tool, duzudevi::AgentScope(project), {}));
    }
    // The raw bytes, so that comparing before and after shows even a rewrite with equal content
    // but another layout.
    QByteArray file() const { return environment.temp.readFile(QStringLiteral("app/ZRMeta/Garden/roadmap.json")); }
    // Names in the order the events were recorded. Some arrive only after run has returned, so
    // tests wait for those with waitUntil.
    QStringList eventNames()
    {
        QStringList names;
        for (const auto& event : analytics.client().events())
            names.append(event.name);
        return names;
    }
    // An iOS app repository whose source folder has the template's asset catalog.
    QString appWithIconSet()
    {
        testsupport::initRepository(environment.temp, QStringLiteral("projects/Garden/App"));
        environment.temp.writeFile(QStringLiteral("projects/Garden/App/App.xcodeproj/project.pbxproj"), "// !$*UTF8*$!\n");
        environment.temp.writeFile(QStringLiteral("projects/Garden/App/App/Assets.xcassets/AppIcon.appiconset/Contents.json"),
                                   "{}\n");
        // The repository is marked as an iOS app explicitly; the icon tool accepts no other kind.
        RunConfigurationStore::setRepoType(RepoType::iOSApp, QStringLiteral("App"), project);
        return project + QStringLiteral("/App/App/Assets.xcassets/AppIcon.appiconset");
    }

    tests::ScopedProjectsEnvironment environment;
    ScopedRecordingAnalytics analytics;
    FakeImageService service;
    QString project = environment.projectFolder(QStringLiteral("Garden"));
};

TEST_F(AppImageToolsTests, AMockupIsDrawnAsAPortraitScreenUnderRoadmapMockups)
{
    // A square picture, so the size checked below can only result from fitting.
    service.answerImage(pngOfSize(600, 600));
    // The title is written in lower case and still finds "Plant list". No brief is given, so the
    // stored one has to be sent.
    const PackToolOutcome outcome = run(QStringLiteral("generate_mockup"), {{"item_id", "t1"}, {"title", "plant list"}});
    ASSERT_TRUE(outcome.success) << outcome.message.toStdString();
    EXPECT_EQ(outcome.message, QStringLiteral("Drew the mockup \"Plant list\" of the ticket t1. It is saved with the "
                                              "ticket; do not save a copy yourself."));
    const RoadmapStore store(project);
    const RoadmapMockup mockup = store.read().items[0].mockups[0];
    // Guards the dereference of the picture's path below.
    ASSERT_TRUE(mockup.imageID);
    const QString path = *store.mockupPicturePath(mockup);
    EXPECT_TRUE(path.startsWith(environment.stateFolder(QStringLiteral("Garden")) + QStringLiteral("/roadmap-mockups/")));
    // 600 x 600 is too wide for 6:13, so the height stays and the width becomes 600 * 6 / 13 =
    // 276.9, cut down to 276.
    EXPECT_EQ(QImage(path).size(), QSize(276, 600)) << "fitted to 6:13";
    EXPECT_TRUE(service.requests()[0].body.contains("Rows of plants."));
    // Events are delivered in the background, so the test waits instead of looking once.
    EXPECT_TRUE(testsupport::waitUntil([this] { return eventNames().contains(QStringLiteral("mockup_generated")); }));
    EXPECT_EQ(eventNames().first(), QStringLiteral("mockup_requested"));
}

TEST_F(AppImageToolsTests, ANewTitleWithABriefAddsTheMockupAndOneWithoutIsRefused)
{
    // A good picture is ready from the start, so the two refusals can't be due to the service.
    service.answerImage(pngOfSize(130, 600));
    const QByteArray before = file();
    EXPECT_EQ(run(QStringLiteral("generate_mockup"), {{"item_id", "t1"}, {"title", "Calendar"}}).message,
              QStringLiteral("The ticket has no mockup titled Calendar: give a brief to add it."));
    EXPECT_EQ(run(QStringLiteral("generate_mockup"), {{"item_id", "t9"}, {"title", "Calendar"}}).message,
              QStringLiteral("No roadmap item has the id t9."));
    // Both refusals come before the service is asked, so they cost no drawing.
    EXPECT_TRUE(service.requests().isEmpty());
    service.answer(503, R"({"error":{"message":"busy"}})");
    EXPECT_FALSE(run(QStringLiteral("generate_mockup"),
                     {{"item_id", "t1"}, {"title", "Calendar"}, {"brief", "A month of sowing days."}})
                     .success);
    // Shows the order inside the tool: the new mockup is entered in the roadmap only once its
    // picture is there.
    EXPECT_EQ(file(), before) << "a mockup whose drawing failed is not added";

    service.answerImage(pngOfSize(130, 600));
    ASSERT_TRUE(run(QStringLiteral("generate_mockup"),
                    {{"item_id", "t1"}, {"title", "Calendar"}, {"brief", "A month of sowing days."}})
                    .success);
    const RoadmapItem item = RoadmapStore(project).read().items[0];
    ASSERT_EQ(item.mockups.size(), 2u);
    EXPECT_EQ(item.mockups[1].brief, QStringLiteral("A month of sowing days."));
    // 130 x 600 is too tall this time, so the width stays and the height becomes 130 * 13 / 6 =
    // 281.7, cut down to 281.
    EXPECT_EQ(QImage(*RoadmapStore(project).mockupPicturePath(item.mockups[1])).size(), QSize(130, 281));
}

// A refused or failed drawing, or one too large to decode, answers the icon
// failure text, sends its event and stores nothing.
TEST_F(AppImageToolsTests, RefusedAndFailedMockupsAnswerTheFailureTexts)
{
    struct Case {
        int status;
        QByteArray body;
        QString start;
        QString reason;
    };
    // The outcomes differ in what the agent may do next: after a refused prompt it may try once
    // more, after a server error it may not. The last two answers have status 200 but a picture
    // that can't be used, and count as server failures all the same.
    const std::vector<Case> cases{
        {400, R"({"error":{"code":"content_filter","message":"Not that."}})",
         QStringLiteral("The icon could not be generated: Not that. The service and the account are fine, so do not say "
                        "to try again later or to sign in. You may call generate_mockup one more time"),
         QStringLiteral("refused")},
        {503, R"({"error":{"message":"busy"}})",
         QStringLiteral("The icon could not be generated: busy Do not call generate_mockup again this turn, and do not "
                        "make a substitute icon."),
         QStringLiteral("server:503")},
        {200, R"({"b64_png":"bm90IGFuIGltYWdl"})",
         QStringLiteral("The icon could not be generated: "), QStringLiteral("server:ImageError")},
        // 6000 x 6000 at four bytes a pixel needs 137 MB to decode: over the 128 MB allowed.
        {200, "{\"b64_png\":\"" + pngOfSize(6000, 6000).toBase64() + "\"}",
         QStringLiteral("The icon could not be generated: "), QStringLiteral("server:ImageError")},
    };
    // Qt's limit is one for the whole process, and images sent to a model
    // raise it to 512 MB: a drawing keeps its own limit all the same.
    const int processLimit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(512);
    // Puts the limit back even if an ASSERT leaves the test early; otherwise tests later in the
    // same process would run with 512 MB.
    const auto restoreLimit = qScopeGuard([processLimit] { QImageReader::setAllocationLimit(processLimit); });
    const QByteArray before = file();
    for (qsizetype index = 0; index < qsizetype(cases.size()); ++index) {
        const Case& c = cases[std::size_t(index)];
        service.answer(c.status, c.body);
        const PackToolOutcome outcome = run(QStringLiteral("generate_mockup"), {{"item_id", "t1"}, {"title", "Plant list"}});
        EXPECT_FALSE(outcome.success);
        EXPECT_TRUE(outcome.message.startsWith(c.start)) << outcome.message.toStdString();
        EXPECT_EQ(outcome.analytics["reason"], c.reason.toStdString());
        // Events add up over the cases, so after case number index there have to be index + 1
        // failures. Waiting for that count also makes sure that last() below is this case's event
        // and not the one before.
        ASSERT_TRUE(testsupport::waitUntil(
            [this, index] { return eventNames().count(QStringLiteral("mockup_failed")) == index + 1; }));
        EXPECT_EQ(analytics.client().events().last().properties.value(QStringLiteral("reason")), c.reason);
        EXPECT_EQ(eventNames().count(QStringLiteral("mockup_requested")), index + 1);
    }
    EXPECT_EQ(file(), before);
    // Not even an empty folder is left behind, so the folder is made only when there is a picture
    // to store.
    EXPECT_FALSE(QDir(*RoadmapStore(project).mockupsFolder()).exists());
}

TEST_F(AppImageToolsTests, TheAppIconIsInstalledAt1024PxIntoTheAssetCatalog)
{
    const QString iconSet = appWithIconSet();
    // The repositories on offer are listed in the tool's schema itself, so the model picks from
    // them.
    EXPECT_EQ(AppImageTools::generateAppIconTool({QStringLiteral("App")})[0]["input_schema"]["properties"]["repository"]["enum"],
              Json::array({"App"}));
    // A schema doesn't stop a model from sending something else, so repository and prompt are
    // checked again when the tool runs.
    EXPECT_EQ(run(QStringLiteral("generate_app_icon"), {{"repository", "Nope"}, {"prompt", "A fern."}}).message,
              QStringLiteral("Nope is not an iOS app repository of this chat."));
    EXPECT_EQ(run(QStringLiteral("generate_app_icon"), {{"repository", "App"}}).message,
              QStringLiteral("prompt is required: two or three sentences on what the app is."));

    service.answer(503, R"({"error":{"message":"busy"}})");
    EXPECT_EQ(run(QStringLiteral("generate_app_icon"), {{"repository", "App"}, {"prompt", "A fern."}}).message,
              QStringLiteral("The icon could not be generated: busy Do not call generate_app_icon again this turn, and "
                             "do not make a substitute icon."));
    // The failed drawing must leave the icon set as the template made it.
    EXPECT_FALSE(QFile::exists(iconSet + QStringLiteral("/AppIcon.png")));

    service.answerImage(pngOfSize(512, 512));
    // A spy records only from its construction on, so it has to exist before the run. Set up after
    // the failed calls, it counts nothing but the install.
    QSignalSpy iconChanges(&AppNotifications::shared(), &AppNotifications::projectIconStoreDidChange);
    const PackToolOutcome outcome = run(QStringLiteral("generate_app_icon"), {{"repository", "App"}, {"prompt", "A fern."}});
    ASSERT_TRUE(outcome.success) << outcome.message.toStdString();
    // Has to be an assertion, because the next line indexes into the list.
    ASSERT_EQ(iconChanges.size(), 1);
    EXPECT_EQ(iconChanges[0][0].toString(), project + QStringLiteral("/App"));
    // The 512 x 512 picture is scaled up to the size the asset catalog entry states.
    EXPECT_EQ(QImage(iconSet + QStringLiteral("/AppIcon.png")).size(), QSize(1024, 1024));
    const Json contents = duzudevi::JsonText::parse(environment.temp.readFile(
        QStringLiteral("projects/Garden/App/App/Assets.xcassets/AppIcon.appiconset/Contents.json")));
    EXPECT_EQ(contents["images"][0]["filename"], "AppIcon.png");
    EXPECT_EQ(contents["images"][0]["size"], "1024x1024");
    EXPECT_EQ(contents["images"].size(), 3u) << "the project's one icon install writes the dark and tinted slots too";
}

TEST(ImageServiceFitting, PicturesAreCutToTheMockupsProportions)
{
    struct Case {
        QSize picture;
        QSize fitted;
    };
    // 1300 x 1300 keeps its height and gets 1300 * 6 / 13 = 600 as width; 600 x 2000 keeps its
    // width and gets 600 * 13 / 6 = 1300 as height. 600 x 1300 fits already and stays whole. For 1
    // x 1 the width would come to 6 / 13 and be cut down to 0, an empty image, so a side never
    // goes below one pixel.
    for (const Case& c : {Case{{600, 1300}, {600, 1300}}, Case{{1300, 1300}, {600, 1300}}, Case{{600, 2000}, {600, 1300}},
                          Case{{1, 1}, {1, 1}}}) {
        QImage picture(c.picture, QImage::Format_RGB32);
        // A new QImage holds uninitialised pixels, so it is filled before use.
        picture.fill(Qt::white);
        EXPECT_EQ(ImageService::fittedToMockup(picture).size(), c.fitted) << c.picture.width() << "x" << c.picture.height();
    }
}

} // namespace
} // namespace vosk::testing
