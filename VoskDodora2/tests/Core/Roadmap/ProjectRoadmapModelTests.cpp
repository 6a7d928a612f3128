/*
 * Runs the roadmap model of a project folder against real files in a temporary projects
 * environment. A test writes a roadmap, asks for the folder's shared model, waits for its
 * background read to finish, edits through the model, and then compares three views: the model's
 * memory, the file as RoadmapStore reads it, and the signals, log entries or analytics events that
 * came out. Because reads and glyph drawing go on beside the test, nearly every step is bracketed
 * by a wait. The models outlive a single test body, so the fixture records them and waits for
 * their reads before its environment is torn down.
 */
#include "Core/Roadmap/ProjectRoadmapModel.h"

#include "Core/Application/AppNotifications.h"
#include "Core/Roadmap/RoadmapGlyphJobs.h"
#include "Core/Probes/RoadmapSwitch.h"
#include "Support/FakeImageService.h"

#include "Support/RecordingAnalyticsClient.h"
#include "Support/RoadmapFiles.h"
#include "Support/RoadmapProjects.h"
#include "Support/ScopedProjectsEnvironment.h"

#include "RunTask.h"

#include <QBuffer>
#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using tests::roadmapOf;
using tests::roadmapTicket;

class ProjectRoadmapModelTests : public ::testing::Test {
protected:
    // The body of a destructor runs before the members are destroyed, so the environment still
    // stands while this waits.
    ~ProjectRoadmapModelTests() override
    {
        // Nothing of the model may still read once the environment goes.
        for (ProjectRoadmapModel* model : used)
            testsupport::waitUntil([model] { return !model->isReloading(); });
    }

    // Tests should get their models through here: one fetched straight from shared() would be
    // missing from the list that the destructor waits for. Asking twice for one folder records the
    // same pointer twice, which merely repeats a wait that is already over.
    ProjectRoadmapModel& sharedModel(const QString& folder)
    {
        ProjectRoadmapModel& model = ProjectRoadmapModel::shared(folder);
        used.push_back(&model);
        return model;
    }
    // Gives false when the model is still reloading as the wait ends, so callers assert the result
    // before they look at the roadmap.
    static bool settle(ProjectRoadmapModel& model)
    {
        // The store's announcement is delivered later through the event loop. Handling pending
        // events first lets a reload that it causes begin; otherwise isReloading() could be false
        // simply because the reload had not started.
        QCoreApplication::processEvents();
        return testsupport::waitUntil([&model] { return !model.isReloading(); });
    }

    tests::ScopedProjectsEnvironment environment;
    // Plain pointers to models that shared() handed out by reference; the fixture does not own or
    // delete them.
    std::vector<ProjectRoadmapModel*> used;
};

TEST_F(ProjectRoadmapModelTests, OneModelPerFolderHoweverItsPathIsWritten)
{
    const QString folder = environment.projectFolder(QStringLiteral("Garden"));
    ProjectRoadmapModel& model = sharedModel(folder);
    // A trailing slash and a "/./" must lead to the same address, not to an equal copy: two models
    // on one folder would each hold their own roadmap and landing count.
    EXPECT_EQ(&sharedModel(folder + "/"), &model);
    EXPECT_EQ(&sharedModel(folder + "/./"), &model);
    EXPECT_EQ(model.projectLocation(), folder);
    EXPECT_NE(&sharedModel(environment.projectFolder(QStringLiteral("Orchard"))), &model);
    EXPECT_TRUE(ProjectRoadmapModel::inert().isInert());
}

TEST_F(ProjectRoadmapModelTests, AProjectWithoutARoadmapFileShowsTheEmptyRoadmapAndNoLanding)
{
    ProjectRoadmapModel& model = sharedModel(environment.projectFolder(QStringLiteral("Garden")));
    ASSERT_TRUE(settle(model));
    EXPECT_EQ(model.roadmap(), Roadmap::empty());
    EXPECT_EQ(model.landings(), 0);
    // Without a roadmap file the probe is an empty optional, which differs from a probe whose
    // fields are false.
    EXPECT_FALSE(model.probe());
}

TEST_F(ProjectRoadmapModelTests, SetStatusStoresAndPublishesAtOnce)
{
    const QString folder = environment.projectFolder(QStringLiteral("Garden"));
    tests::writeProjectRoadmap(folder, roadmapOf({roadmapTicket(QStringLiteral("t1"), QStringLiteral("Map"))}));
    ProjectRoadmapModel& model = sharedModel(folder);
    ASSERT_TRUE(settle(model));
    // The spy is attached after the first read has settled, so the count below starts at zero and
    // holds just what the edit publishes.
    QSignalSpy published(&model, &ProjectRoadmapModel::roadmapChanged);

    EXPECT_TRUE(model.setStatus(QStringLiteral("t1"), RoadmapItemStatus::inProgress));
    EXPECT_EQ(published.size(), 1);
    // Memory and file are both checked before any waiting, which pins that setStatus() has updated
    // the two by the time it returns.
    EXPECT_EQ(model.roadmap().items[0].status, RoadmapItemStatus::inProgress);
    EXPECT_EQ(RoadmapStore(folder).read().items[0].status, RoadmapItemStatus::inProgress);
    ASSERT_TRUE(settle(model));
    EXPECT_EQ(published.size(), 1) << "the store's announcement reads an equal roadmap, which is not published again";

    // No ticket has the id t9. The edit returns false, leaves one log entry under its action name
    // and keeps the status set before.
    EXPECT_FALSE(model.setStatus(QStringLiteral("t9"), RoadmapItemStatus::done));
    const auto failures = environment.logger->eventsWithAction("set_roadmap_item_status");
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures.first().message, QStringLiteral("A roadmap edit failed"));
    EXPECT_EQ(model.roadmap().items[0].status, RoadmapItemStatus::inProgress);

    EXPECT_FALSE(ProjectRoadmapModel::inert().setStatus(QStringLiteral("t1"), RoadmapItemStatus::done));
    EXPECT_EQ(environment.logger->eventsWithAction("set_roadmap_item_status").size(), 1) << "the inert model says nothing";
}

TEST_F(ProjectRoadmapModelTests, AnEditDuringTheFirstReadIsNeverUndoneByThatRead)
{
    // Whether the edit overtakes the read is a matter of timing, so the race is run five times.
    // Every attempt has its own folder, Garden0 to Garden4, because a folder used before would
    // hand back a model whose first read is long over.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const QString folder = environment.projectFolder(QStringLiteral("Garden%1").arg(attempt));
        tests::writeProjectRoadmap(folder, roadmapOf({roadmapTicket(QStringLiteral("t1"), QStringLiteral("Map"))}));
        // Most often the first read is still under way here.
        ProjectRoadmapModel& model = sharedModel(folder);
        QList<RoadmapItemStatus> published;
        // Notes the status at the moment of each signal, so a stale read that put "pending" back
        // for an instant would show up even if a later read repaired it. The lambda refers to
        // locals of this loop pass while the model lives on, hence the disconnect before the pass
        // ends.
        const auto connection = QObject::connect(&model, &ProjectRoadmapModel::roadmapChanged, [&] {
            published.append(model.roadmap().items.at(0).status);
        });
        ASSERT_TRUE(model.setStatus(QStringLiteral("t1"), RoadmapItemStatus::inProgress));
        ASSERT_TRUE(settle(model));
        QObject::disconnect(connection);
        // Exactly one entry is wanted: the edit itself. A list of pending then inProgress would
        // mean the file's old state was published first, and inProgress then pending that the read
        // undid the edit.
        EXPECT_EQ(published, QList<RoadmapItemStatus>{RoadmapItemStatus::inProgress}) << "attempt " << attempt;
    }
}

TEST_F(ProjectRoadmapModelTests, TicketsArrivingInAProjectWithARoadmapCountAsOneLanding)
{
    tests::makeRoadmapApply(environment.temp, QStringLiteral("projects/Studio"));
    const QString folder = environment.temp.filePath(QStringLiteral("projects/Studio"));
    ProjectRoadmapModel& model = sharedModel(folder);
    ASSERT_TRUE(settle(model));
    // The probe already has a value although there are no tickets yet; that starting point is what
    // lets their arrival count as a landing.
    EXPECT_EQ(model.probe(), (RoadmapProbe{false, true}));
    EXPECT_EQ(model.landings(), 0);

    tests::writeProjectRoadmap(folder, roadmapOf({roadmapTicket(QStringLiteral("t1"), QStringLiteral("Level one"))}));
    // The folder is announced with a trailing slash, so the model has to match it by location and
    // not by comparing the text.
    AppNotifications::shared().postRoadmapStoreDidChange(folder + "/");
    // Waiting for the ticket comes first: settle() alone could return before the reload had begun.
    // The second wait lets the reload finish before the landings are read.
    ASSERT_TRUE(testsupport::waitUntil([&] { return model.roadmap().items.size() == 1; }));
    ASSERT_TRUE(settle(model));
    EXPECT_EQ(model.landings(), 1);

    // The list goes from one ticket to one ticket here, unlike the step from none to one above, so
    // the count stays at 1.
    EXPECT_TRUE(model.setStatus(QStringLiteral("t1"), RoadmapItemStatus::done));
    ASSERT_TRUE(settle(model));
    EXPECT_EQ(model.landings(), 1) << "a roadmap that keeps its tickets lands once";
}

// Encodes a picture of 8 by 8 pixels in one colour. QBuffer writes straight into the byte array it
// was given, so the array is complete once save() returns, and it must be declared before the
// buffer that points to it.
QByteArray pngBytes(Qt::GlobalColor colour)
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST_F(ProjectRoadmapModelTests, GlyphsAreDecodedOnceAndTheSameImagesAreNotPublishedAgain)
{
    const QString folder = environment.projectFolder(QStringLiteral("Garden"));
    RoadmapItem map = roadmapTicket(QStringLiteral("t1"), QStringLiteral("Map"));
    map.glyphImage = pngBytes(Qt::darkGreen);
    RoadmapItem broken = roadmapTicket(QStringLiteral("t2"), QStringLiteral("Log"));
    broken.glyphImage = QByteArray("not a picture");
    // Three kinds of ticket side by side: t1 with a valid picture, t2 with bytes that are no
    // picture, t3 with none. The glyph map is to hold t1 alone; bytes that cannot be decoded leave
    // no entry and do not spoil the others.
    tests::writeProjectRoadmap(folder, roadmapOf({map, broken, roadmapTicket(QStringLiteral("t3"), QStringLiteral("Seeds"))}));
    ProjectRoadmapModel& model = sharedModel(folder);
    ASSERT_TRUE(settle(model));
    ASSERT_EQ(model.glyphs().keys(), QList<QString>{QStringLiteral("t1")});
    EXPECT_EQ(model.glyphs().value(QStringLiteral("t1")).pixelColor(2, 2), QColor(Qt::darkGreen));
    // QImage's cacheKey() identifies the image data itself. The same key after the edit shows that
    // the decoded image was kept, where comparing pixels would also pass for a second decoding.
    const qint64 firstImage = model.glyphs().value(QStringLiteral("t1")).cacheKey();
    QSignalSpy glyphsPublished(&model, &ProjectRoadmapModel::glyphsChanged);

    // The edit touches a ticket without a picture, so the roadmap changes while the set of glyphs
    // does not.
    ASSERT_TRUE(model.setStatus(QStringLiteral("t3"), RoadmapItemStatus::done));
    ASSERT_TRUE(settle(model));
    EXPECT_TRUE(glyphsPublished.isEmpty());
    EXPECT_EQ(model.glyphs().value(QStringLiteral("t1")).cacheKey(), firstImage);

    map.glyphImage.reset();
    // The new roadmap drops t2 and t3 and leaves t1 without its picture. There is no wait before
    // the checks, so write() has to publish the emptied glyphs before it returns.
    model.write(roadmapOf({map}));
    EXPECT_EQ(glyphsPublished.size(), 1);
    EXPECT_TRUE(model.glyphs().isEmpty());
}

TEST_F(ProjectRoadmapModelTests, SwitchingTheRoadmapOffIsHeardByTheModel)
{
    tests::makeRoadmapApply(environment.temp, QStringLiteral("projects/Studio"));
    const QString folder = environment.temp.filePath(QStringLiteral("projects/Studio"));
    ProjectRoadmapModel& model = sharedModel(folder);
    ASSERT_TRUE(settle(model));
    ASSERT_TRUE(model.probe());

    // The switch is given the folder, not the model; the model has to learn of it by itself and
    // empty its probe, which may take a while, hence the wait.
    RoadmapSwitch::setOff(folder, true);
    EXPECT_TRUE(testsupport::waitUntil([&] { return !model.probe().has_value(); }));
    ASSERT_TRUE(settle(model));
}

TEST_F(ProjectRoadmapModelTests, EditsByHandAreCountedAsSubmissionsFromTheRoadmap)
{
    // The recorder has to stand before the first edit. As a local it goes at the end of the test
    // body, ahead of the fixture's own wait, which is why the body settles the model once more on
    // its last line.
    ScopedRecordingAnalytics analytics;
    const QString folder = environment.projectFolder(QStringLiteral("Garden"));
    tests::writeProjectRoadmap(folder, roadmapOf({roadmapTicket(QStringLiteral("t1"), QStringLiteral("Map"))}));
    ProjectRoadmapModel& model = sharedModel(folder);
    ASSERT_TRUE(settle(model));

    const std::optional<QString> added = model.addItem(QStringLiteral("Seed list"), QStringLiteral("What to sow."), std::nullopt);
    ASSERT_TRUE(added);
    EXPECT_EQ(model.roadmap().items.back().id, *added);
    // A new order names both tickets, the added one included. Added last, the ticket moves to the
    // front here, and t1 can then be removed.
    ASSERT_TRUE(model.reorder({*added, QStringLiteral("t1")}));
    EXPECT_EQ(model.roadmap().items.front().id, *added);
    ASSERT_TRUE(model.removeItem(QStringLiteral("t1")));
    EXPECT_EQ(RoadmapStore(folder).read(), model.roadmap());

    const auto submitted = analytics.client().events(QStringLiteral("chat_submitted"));
    // Three edits give three events, in the order of the edits: added, reordered, removed.
    ASSERT_EQ(submitted.size(), 3);
    EXPECT_EQ(submitted[0].properties.value(QStringLiteral("source")), QStringLiteral("roadmap_item_added"));
    EXPECT_EQ(submitted[0].properties.value(QStringLiteral("roadmap_item_id")), *added);
    // Zero although the ticket has a title and a description: words typed into a ticket are not
    // counted as a prompt.
    EXPECT_EQ(submitted[0].properties.value(QStringLiteral("prompt_length")), 0);
    EXPECT_FALSE(submitted[0].properties.contains(QStringLiteral("project_id"))) << "no projects manager knows it";
    // The reorder reports the whole list at that moment: t1 and the added ticket, before t1 is
    // removed.
    EXPECT_EQ(submitted[1].properties.value(QStringLiteral("roadmap_item_count")), 2);
    EXPECT_EQ(submitted[2].properties.value(QStringLiteral("source")), QStringLiteral("roadmap_item_deleted"));
    ASSERT_TRUE(settle(model));
}

TEST_F(ProjectRoadmapModelTests, ATicketAddedByHandWithGlyphWordsGetsItsGlyphDrawn)
{
    ScopedRecordingAnalytics analytics;
    FakeImageService service;
    service.answerImage(pngOfSize(64, 64));
    const QString folder = environment.projectFolder(QStringLiteral("Garden"));
    tests::writeProjectRoadmap(folder, roadmapOf({roadmapTicket(QStringLiteral("t1"), QStringLiteral("Map"))}));
    ProjectRoadmapModel& model = sharedModel(folder);
    ASSERT_TRUE(settle(model));

    const std::optional<QString> plain = model.addItem(QStringLiteral("Notes"), QStringLiteral("Jot it down."), std::nullopt);
    const std::optional<QString> drawn =
        model.addItem(QStringLiteral("Seed list"), QStringLiteral("What to sow."), QStringLiteral("seed packet"));
    ASSERT_TRUE(plain && drawn);
    // addItem() returns before the glyph exists. The file is read again on every turn of the wait,
    // since the picture reaches the ticket there once the drawing is done.
    ASSERT_TRUE(testsupport::waitUntil([&] { return RoadmapStore(folder).read().item(*drawn)->glyphImage.has_value(); }));
    QCoreApplication::processEvents();
    // Jobs are counted in one shared place, so the test waits for zero; a job still running could
    // otherwise reach into the next test.
    EXPECT_TRUE(testsupport::waitUntil([] { return RoadmapGlyphJobs::shared().running() == 0; }));
    EXPECT_FALSE(RoadmapStore(folder).read().item(*plain)->glyphImage) << "no words, no glyph";
    // Two tickets were added and one request was made, so the ticket without glyph words did not
    // reach the image service.
    ASSERT_EQ(service.requests().size(), 1);
    EXPECT_TRUE(service.requests()[0].body.contains("seed packet"));
    QCoreApplication::processEvents();
    for (const auto& event : analytics.client().events())
        EXPECT_FALSE(event.name.startsWith(QStringLiteral("roadmap_glyphs_"))) << event.name.toStdString();
    ASSERT_TRUE(settle(model));
}

TEST_F(ProjectRoadmapModelTests, AHandWrittenGlyphThatFailsIsLoggedAndReportsNoEvent)
{
    ScopedRecordingAnalytics analytics;
    FakeImageService service;
    // The service answers with HTTP status 503 and an error body, so the drawing fails after the
    // ticket has already been stored.
    service.answer(503, R"({"error":{"message":"busy"}})");
    const QString folder = environment.projectFolder(QStringLiteral("Garden"));
    tests::writeProjectRoadmap(folder, roadmapOf({roadmapTicket(QStringLiteral("t1"), QStringLiteral("Map"))}));
    ProjectRoadmapModel& model = sharedModel(folder);
    ASSERT_TRUE(settle(model));

    const std::optional<QString> added =
        model.addItem(QStringLiteral("Seed list"), QStringLiteral("What to sow."), QStringLiteral("seed packet"));
    ASSERT_TRUE(added);
    // A function and not a stored list, because the log has to be asked anew on each turn of the
    // wait below.
    const auto failures = [this] { return environment.logger->eventsWithAction(QStringLiteral("draw_roadmap_glyph")); };
    ASSERT_TRUE(testsupport::waitUntil([&] { return !failures().isEmpty(); }));
    ASSERT_EQ(failures().size(), 1);
    EXPECT_EQ(failures()[0].message, QStringLiteral("The glyph of a milestone written by hand was not drawn"));
    EXPECT_EQ(failures()[0].level, duzudevi::VidivLogLevel::warning);
    EXPECT_EQ(failures()[0].field(QStringLiteral("item_id")), *added);
    EXPECT_FALSE(failures()[0].field(QStringLiteral("error")).isEmpty());
    EXPECT_TRUE(testsupport::waitUntil([] { return RoadmapGlyphJobs::shared().running() == 0; }));
    QCoreApplication::processEvents();
    for (const auto& event : analytics.client().events())
        EXPECT_FALSE(event.name.startsWith(QStringLiteral("roadmap_glyphs_"))) << event.name.toStdString();
    // The ticket is still in the file, merely without a picture: a failed drawing does not take
    // back the added ticket.
    EXPECT_FALSE(RoadmapStore(folder).read().item(*added)->glyphImage);
    ASSERT_TRUE(settle(model));
}

TEST_F(ProjectRoadmapModelTests, AFailedOrInertEditChangesNothing)
{
    const QString folder = environment.projectFolder(QStringLiteral("Garden"));
    tests::writeProjectRoadmap(folder, roadmapOf({roadmapTicket(QStringLiteral("t1"), QStringLiteral("Map")),
                                                  roadmapTicket(QStringLiteral("t2"), QStringLiteral("Log"))}));
    ProjectRoadmapModel& model = sharedModel(folder);
    ASSERT_TRUE(settle(model));
    // A copy, not a reference, so that the comparison after the refused edit is against the
    // earlier state.
    const Roadmap before = model.roadmap();

    // One of two ids is no complete order, so the edit is refused and logged, and the list stays
    // as it was.
    EXPECT_FALSE(model.reorder({QStringLiteral("t2")}));
    const auto failures = environment.logger->eventsWithAction(QStringLiteral("reorder_roadmap"));
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures[0].message, QStringLiteral("A roadmap edit failed"));
    EXPECT_EQ(model.roadmap(), before);

    // The total number of log entries is compared, which catches an entry under any action name.
    // Title and description are both filled in, so the refusal below comes from the model being
    // inert and not from missing words.
    const qsizetype logged = environment.logger->events().size();
    EXPECT_FALSE(ProjectRoadmapModel::inert().addItem(QStringLiteral("Title"), QStringLiteral("Words"), std::nullopt));
    EXPECT_FALSE(QFile::exists(*ProjectRoadmapModel::inert().store().fileURL()));
    EXPECT_EQ(environment.logger->events().size(), logged);
}

} // namespace
} // namespace vosk::testing
