/*
 * Runs the roadmap tools by name with JSON parameters, then compares their answers, the stored
 * roadmap and the analytics events with what is expected. The fixture gives each test a project
 * whose roadmap already holds the tickets t1 and t2. Glyph drawings start from the event loop
 * after a tool has answered, so tests that trigger one put a fake image service in place first,
 * run the tool, and wait for a stored image or an event. They let the drawings settle before they
 * count requests, as a late one would otherwise be missed.
 */
#include "Core/Roadmap/RoadmapTools.h"

#include "Core/Roadmap/RoadmapGlyphJobs.h"
#include "Core/Roadmap/RoadmapStore.h"
#include "Core/Probes/RoadmapSwitch.h"
#include "Support/FakeImageService.h"
#include "Support/RecordingAnalyticsClient.h"
#include "Support/RoadmapFiles.h"
#include "Support/ScopedProjectsEnvironment.h"

#include "RunTask.h"

#include <QCoreApplication>
#include <QImage>
#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using duzudevi::Json;

duzudevi::AgentTool call(const QString& name, const Json& parameters)
{
    duzudevi::AgentTool tool;
    tool.name = name;
    tool.parameters = parameters;
    tool.invocationID = QStringLiteral("call-1");
    return tool;
}

// The constructor body runs after all members are initialised, so the project folder already
// exists when the roadmap is written into it.
class RoadmapToolsTests : public ::testing::Test {
protected:
    RoadmapToolsTests()
    {
        // t1 sits at index 0 and t2 at index 1. Tests that add tickets rely on this and look for
        // the new ones from index 2 on.
        tests::writeProjectRoadmap(project, tests::roadmapOf({tests::roadmapTicket(QStringLiteral("t1"), QStringLiteral("Map")),
                                                              tests::roadmapTicket(QStringLiteral("t2"), QStringLiteral("Log"))}));
    }

    // Raw bytes rather than parsed tickets, so a comparison also notices a rewrite that changes
    // nothing but the formatting. The path has to match the project folder named Garden below.
    QByteArray file() const { return environment.temp.readFile(QStringLiteral("app/ZRMeta/Garden/roadmap.json")); }
    PackToolOutcome run(const QString& name, const Json& parameters) const
    {
        return RoadmapTools::run(call(name, parameters), duzudevi::AgentScope(project));
    }
    // After the drawings started so far (they start from the event loop) have ended.
    bool glyphsSettled() const
    {
        // Queued drawings must get their start first. Without this the running count could still
        // be 0 and the wait would end at once, before anything was drawn.
        QCoreApplication::processEvents();
        return testsupport::waitUntil([] { return RoadmapGlyphJobs::shared().running() == 0; });
    }

    // Names come in the order they were recorded, with repeats kept, so comparing the whole list
    // also catches a surplus or doubled event.
    QStringList eventNames()
    {
        QStringList names;
        for (const auto& event : analytics.client().events())
            names.append(event.name);
        return names;
    }

    // Must stay above project, whose initialiser calls it. Members are destroyed in reverse order,
    // so the environment also outlives the analytics recorder.
    tests::ScopedProjectsEnvironment environment;
    ScopedRecordingAnalytics analytics;
    QString project = environment.projectFolder(QStringLiteral("Garden"));
};

// Each refusal answers the reason and leaves "roadmap.json" as it was.
TEST_F(RoadmapToolsTests, RefusalsAnswerWhyAndLeaveTheFile)
{
    struct Case {
        QString tool;
        Json parameters;
        QString answer;
    };
    // A complete ticket, placed before a bad one in a case below: the unchanged file then shows
    // that one bad ticket keeps the whole list out, not just itself.
    const Json ticket = {{"title", "Seeds"}, {"description", "What to sow."}, {"glyph", "seed packet"}};
    // Blank text counts as missing: a title of two spaces is refused when adding, and in an update
    // a blank title leaves nothing to change. Removal is all or nothing, so t1 stays when it is
    // listed with the unknown t9. For ids, a value that is no list and a list holding a number get
    // different answers.
    const std::vector<Case> cases{
        {"add_roadmap_items", Json::object(), "items must be a non-empty list of tickets."},
        {"add_roadmap_items", {{"items", Json::array()}}, "items must be a non-empty list of tickets."},
        {"add_roadmap_items", {{"items", Json::array({ticket, {{"title", "  "}, {"description", "x"}}})}},
         "A roadmap item needs a title."},
        {"add_roadmap_items", {{"items", Json::array({{{"title", "Seeds"}, {"description", " "}}})}},
         "A roadmap item needs a description."},
        {"add_roadmap_items", {{"items", Json::array({{{"title", 4}, {"description", "x"}}})}}, "title must be a string."},
        {"add_roadmap_items",
         {{"items", Json::array({{{"title", "Seeds"}, {"description", "x"}, {"mockups", Json::array({{{"title", "A"}}})}}})}},
         "Each mockup needs a title and a brief."},
        {"update_roadmap_item", {{"title", "New"}}, "id is required: the ticket's id from the roadmap listing."},
        {"update_roadmap_item", {{"id", "t9"}, {"title", "New"}}, "No roadmap item has the id t9."},
        {"update_roadmap_item", {{"id", "t1"}, {"title", " "}}, "Nothing to change was given."},
        {"update_roadmap_item", {{"id", "t1"}, {"status", "finished"}}, "status must be one of pending, in_progress or done."},
        {"remove_roadmap_items", {{"ids", Json::array({"t1", "t9"})}}, "No roadmap item has the id t9."},
        {"remove_roadmap_items", {{"ids", "t1"}}, "ids must be a non-empty list of ticket ids."},
        {"remove_roadmap_items", {{"ids", Json::array({1})}}, "ids must be a list of ticket ids."},
    };
    // Read once, before the loop, so each case is held against the starting file and not against
    // what an earlier case left behind.
    const QByteArray before = file();
    for (const Case& c : cases) {
        const PackToolOutcome outcome = run(c.tool, c.parameters);
        EXPECT_FALSE(outcome.success) << c.answer.toStdString();
        EXPECT_EQ(outcome.message, c.answer);
        EXPECT_EQ(file(), before) << c.answer.toStdString();
    }
}

TEST_F(RoadmapToolsTests, AChangeAnswersTheRoadmapAsStored)
{
    struct Case {
        QString tool;
        Json parameters;
        QString answer;
    };
    // The cases build on one another and must keep this order. The first trims " Bed map " to "Bed
    // map", which the later answers repeat. The second raises the count to 1 of 2 done, and the
    // third removes the pending t2, which leaves 1 of 1.
    const std::vector<Case> cases{
        {"update_roadmap_item", {{"id", "t1"}, {"status", "in_progress"}, {"title", " Bed map "}},
         "Updated the ticket t1.\n\nRoadmap (0 of 2 done):\n- [t1] IN PROGRESS: Bed map\n- [t2] PENDING: Log"},
        {"update_roadmap_item", {{"id", "t1"}, {"status", "done"}},
         "Updated the ticket t1.\n\nRoadmap (1 of 2 done):\n- [t1] DONE: Bed map\n- [t2] PENDING: Log"},
        {"remove_roadmap_items", {{"ids", Json::array({"t2"})}},
         "Removed 1 ticket from the roadmap.\n\nRoadmap (1 of 1 done):\n- [t1] DONE: Bed map"},
    };
    for (const Case& c : cases) {
        const PackToolOutcome outcome = run(c.tool, c.parameters);
        EXPECT_TRUE(outcome.success);
        EXPECT_EQ(outcome.message, c.answer);
    }
    // Read back through a new store, so the check covers what was saved and not just the answer's
    // text.
    EXPECT_EQ(RoadmapStore(project).read().items.size(), 1u);
}

TEST_F(RoadmapToolsTests, AddedTicketsComeWithUndrawnMockupsAndGetTheirGlyphsInTheBackground)
{
    FakeImageService service;
    // Larger than the stored size on purpose: 512 px has to come back as 128 px further down.
    service.answerImage(pngOfSize(512, 512));
    // The mockup carries an imageID that the tool has to drop, while its title and brief are kept.
    const Json items = Json::array(
        {{{"title", "Seeds"}, {"description", "What to sow."}, {"glyph", "seed packet"},
          {"mockups", Json::array({{{"title", "Seed list"}, {"brief", "A list of seeds."}, {"imageID", "../../x"}}})}},
         {{"title", "Harvest"}, {"description", "When to pick."}, {"glyph", "basket"}}});
    const PackToolOutcome outcome = run(QStringLiteral("add_roadmap_items"), {{"items", items}});
    ASSERT_TRUE(outcome.success) << outcome.message.toStdString();
    // Only the beginning is compared, because the lines after it hold the new tickets' ids, which
    // the test does not know. The total of 4 is t1 and t2 plus the two added.
    EXPECT_TRUE(outcome.message.startsWith(QStringLiteral("Added 2 tickets to the roadmap.\n\nRoadmap (0 of 4 done):")));
    EXPECT_TRUE(outcome.message.contains(QStringLiteral(": Seeds (mockups: Seed list)")));

    // An image in the last ticket does not prove that the other drawing has ended, hence the wait
    // for all drawings that follows.
    ASSERT_TRUE(testsupport::waitUntil([this] { return RoadmapStore(project).read().items[3].glyphImage.has_value(); }));
    ASSERT_TRUE(glyphsSettled());
    const Roadmap roadmap = RoadmapStore(project).read();
    EXPECT_FALSE(roadmap.items[2].mockups[0].imageID) << "a picture id never comes from the model";
    // Indices 2 and 3 are the two added tickets.
    for (const std::size_t index : {2u, 3u}) {
        const QImage glyph = QImage::fromData(*roadmap.items[index].glyphImage);
        EXPECT_EQ(glyph.size(), QSize(128, 128)) << "glyphs are stored at most 128 px";
    }
    EXPECT_FALSE(roadmap.items[0].glyphImage);
    // One request for each added ticket and none for t1 or t2.
    ASSERT_EQ(service.requests().size(), 2);
    EXPECT_TRUE(service.requests()[0].body.contains("A single line icon of seed packet"));
    // The event is awaited separately, as the images can be stored before it is recorded. The
    // exact list then shows one request event and one result event for both tickets together.
    EXPECT_TRUE(testsupport::waitUntil([this] { return eventNames().contains(QStringLiteral("roadmap_glyphs_generated")); }));
    EXPECT_EQ(eventNames(), (QStringList{QStringLiteral("roadmap_glyphs_requested"), QStringLiteral("roadmap_glyphs_generated")}));
}

TEST_F(RoadmapToolsTests, AFailedGlyphDrawingStoresNothingAndSaysWhy)
{
    FakeImageService service;
    service.answer(503, R"({"error":{"message":"busy"}})");
    const Json items = Json::array({{{"title", "Seeds"}, {"description", "What to sow."}, {"glyph", "seed packet"}}});
    // The tool succeeds even though the drawing will fail: the ticket is stored first and its
    // glyph is a later extra.
    ASSERT_TRUE(run(QStringLiteral("add_roadmap_items"), {{"items", items}}).success);
    ASSERT_TRUE(testsupport::waitUntil([this] { return eventNames().contains(QStringLiteral("roadmap_glyphs_failed")); }));
    // The HTTP status becomes part of the reason, so 503 is reported as "server:503".
    EXPECT_EQ(analytics.client().events().last().properties.value(QStringLiteral("reason")), QStringLiteral("server:503"));
    ASSERT_TRUE(glyphsSettled());
    // Index 2 is the added ticket, which stays on the roadmap without an image.
    EXPECT_FALSE(RoadmapStore(project).read().items[2].glyphImage);
}

TEST_F(RoadmapToolsTests, NewGlyphWordsGetTheirGlyphDrawnAgain)
{
    FakeImageService service;
    service.answerImage(pngOfSize(64, 64));
    // t2 is at index 1, and new glyph words alone are enough of a change to start a drawing.
    ASSERT_TRUE(run(QStringLiteral("update_roadmap_item"), {{"id", "t2"}, {"glyph", "watering can"}}).success);
    ASSERT_TRUE(testsupport::waitUntil([this] { return RoadmapStore(project).read().items[1].glyphImage.has_value(); }));
    ASSERT_TRUE(glyphsSettled());
    ASSERT_EQ(service.requests().size(), 1);
    EXPECT_TRUE(service.requests()[0].body.contains("A single line icon of watering can"));

    // A change that leaves the glyph words alone must not start a drawing. Settling before the
    // count gives an unwanted one time to show up.
    ASSERT_TRUE(run(QStringLiteral("update_roadmap_item"), {{"id", "t2"}, {"status", "done"}}).success);
    ASSERT_TRUE(glyphsSettled());
    EXPECT_EQ(service.requests().size(), 1) << "a drawn glyph is not drawn again";
    EXPECT_TRUE(RoadmapStore(project).read().items[1].glyphImage);
}

TEST_F(RoadmapToolsTests, AGlyphForWordsChangedMeanwhileIsNotStored)
{
    FakeImageService service;
    service.answerImage(pngOfSize(64, 64));
    const Json items = Json::array({{{"title", "Seeds"}, {"description", "What to sow."}, {"glyph", "seed packet"}}});
    ASSERT_TRUE(run(QStringLiteral("add_roadmap_items"), {{"items", items}}).success);
    // The drawing starts from the event loop, so the person's edit comes first.
    RoadmapStore(project).updateItem(RoadmapStore(project).read().items[2].id, {.glyph = QStringLiteral("trowel")});
    ASSERT_TRUE(glyphsSettled());
    // The request still carries the words from when the ticket was added. When its picture arrives
    // the ticket says "trowel", so the picture is dropped. A count of 1 also shows that the edit
    // made through the store started no drawing of its own.
    ASSERT_EQ(service.requests().size(), 1);
    EXPECT_TRUE(service.requests()[0].body.contains("seed packet"));
    EXPECT_FALSE(RoadmapStore(project).read().items[2].glyphImage);
}

TEST_F(RoadmapToolsTests, ASwitchedOffRoadmapIsNotChanged)
{
    RoadmapSwitch::setOff(project, true);
    const QByteArray before = file();
    // t1 exists and the parameters are valid, so the switch is the only reason left to refuse.
    const PackToolOutcome outcome = run(QStringLiteral("remove_roadmap_items"), {{"ids", Json::array({"t1"})}});
    EXPECT_EQ(outcome.message, QStringLiteral("The roadmap is switched off for this project. Do not change it."));
    EXPECT_EQ(file(), before);
    // The parameters lack ids as well, so this answer shows that the project is checked before the
    // parameters.
    EXPECT_EQ(RoadmapTools::run(call(QStringLiteral("remove_roadmap_items"), Json::object()), duzudevi::AgentScope()).message,
              QStringLiteral("This chat has no project, so it has no roadmap."));
}

} // namespace
} // namespace vosk::testing
