/*
 * Exercises RoadmapStore on the roadmap.json of one temporary project. Most tests put a known file
 * in place, call one store method, and compare the roadmap it returns with the file, the mockup
 * pictures beside it and the error it throws. Two rules run through them: a read turns an unusable
 * file into the empty roadmap, while a refused edit throws and leaves the file byte for byte as it
 * was. Picture ids are closely guarded, since they become file names that the store later deletes.
 * The last test covers the small queries on a roadmap and needs no file.
 */
#include "Core/Roadmap/RoadmapStore.h"

#include "Core/Application/AppNotifications.h"
#include "Json/JsonText.h"

#include "Support/RoadmapFiles.h"
#include "Support/ScopedProjectsEnvironment.h"

#include "RunTask.h"

#include <QDir>
#include <QFile>
#include <QUuid>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

// Holds the variety the tests rely on: t1 has a glyph, a picture, one drawn and one undrawn mockup
// and a date with a time zone offset, while t2 has no glyph and the status spelled "in_progress".
// The date 2025-03-01T10:00:00Z stands in three places, so replacing it in the text alters all
// three.
const QByteArray storedRoadmap = R"({
  "version": 2,
  "items": [
    {"id": "t1", "title": "Garden map", "description": "A map of the beds.", "status": "done",
     "glyph": "map", "glyphImage": "iVBORw0KGgo=",
     "mockups": [{"id": "m1", "title": "Map screen", "brief": "The beds from above.", "imageID": "img-1"},
                 {"id": "m2", "title": "Legend", "brief": "What the colours mean."}],
     "createdAt": "2025-03-01T10:00:00Z", "updatedAt": "2025-03-02T11:30:15+02:00"},
    {"id": "t2", "title": "Watering log", "description": "When each bed was watered.", "status": "in_progress",
     "mockups": [], "createdAt": "2025-03-01T10:00:00Z", "updatedAt": "2025-03-01T10:00:00Z"}
  ]
})";

class RoadmapStoreTests : public ::testing::Test {
protected:
    // Puts the bytes in place without going through the store, so a test can supply contents the
    // store would not write itself.
    QString writeFile(const QByteArray& contents) const
    {
        return environment.temp.writeFile(QStringLiteral("app/ZRMeta/Garden/roadmap.json"), contents);
    }

    // The order of the three members matters: the environment provides the folder, and the store
    // is built from that folder.
    tests::ScopedProjectsEnvironment environment;
    QString project = environment.projectFolder(QStringLiteral("Garden"));
    RoadmapStore store{project};
};

TEST_F(RoadmapStoreTests, ReadsTheProjectsRoadmapWithItsISODatesStatusesAndMockups)
{
    EXPECT_EQ(*store.fileURL(), environment.stateFolder(QStringLiteral("Garden")) + QStringLiteral("/roadmap.json"));
    writeFile(storedRoadmap);

    const Roadmap roadmap = store.read();
    EXPECT_EQ(roadmap.version, 2);
    ASSERT_EQ(roadmap.items.size(), 2u);
    const RoadmapItem& map = roadmap.items[0];
    EXPECT_EQ(map.status, RoadmapItemStatus::done);
    EXPECT_EQ(roadmap.items[1].status, RoadmapItemStatus::inProgress);
    EXPECT_EQ(map.glyph, QStringLiteral("map"));
    EXPECT_EQ(map.glyphImage, QByteArray::fromBase64("iVBORw0KGgo="));
    EXPECT_EQ(map.createdAt.unixSeconds(), QDateTime::fromString("2025-03-01T10:00:00Z", Qt::ISODate).toSecsSinceEpoch());
    // 11:30:15 at +02:00 is 09:30:15 in UTC, so the offset has to be applied and not dropped.
    EXPECT_EQ(map.updatedAt.unixSeconds(), QDateTime::fromString("2025-03-02T09:30:15Z", Qt::ISODate).toSecsSinceEpoch());
    // Of the two mockups just m1 has an imageID, and that is what makes a mockup count as drawn.
    ASSERT_EQ(map.drawnMockups().size(), 1u);
    EXPECT_EQ(map.drawnMockups()[0].title, QStringLiteral("Map screen"));
    EXPECT_EQ(roadmap.item(QStringLiteral("t2"))->title, QStringLiteral("Watering log"));
    EXPECT_FALSE(roadmap.item(QStringLiteral("t9")));
}

TEST_F(RoadmapStoreTests, AMissingOrUnusableFileIsTheEmptyRoadmap)
{
    EXPECT_EQ(store.read(), Roadmap::empty());
    // The empty roadmap has version 1 and the stored sample version 2, so the two cannot be
    // mistaken for each other.
    EXPECT_EQ(store.read().version, 1);
    QByteArray fractionalDate = storedRoadmap;
    fractionalDate.replace("2025-03-01T10:00:00Z", "2025-03-01T10:00:00.5Z");
    QByteArray unknownStatus = storedRoadmap;
    unknownStatus.replace("\"in_progress\"", "\"inProgress\"");
    // Broken JSON, JSON that is no object, a date with fractions of a second, and a status in the
    // wrong spelling. One bad value in one ticket is enough to give up the whole file; no partial
    // roadmap comes back.
    for (const QByteArray& contents : {QByteArray("{not json"), QByteArray("[]"), fractionalDate, unknownStatus}) {
        SCOPED_TRACE(contents.left(40).toStdString());
        writeFile(contents);
        EXPECT_EQ(store.read(), Roadmap::empty());
    }
}

TEST_F(RoadmapStoreTests, UpdatingAStatusRewritesTheFileSortedWithISODatesAndAnnouncesIt)
{
    writeFile(storedRoadmap);
    QSignalSpy announced(&AppNotifications::shared(), &AppNotifications::roadmapStoreDidChange);
    const duzudevi::Date before = duzudevi::Date::now();

    // Names the one field to change; fields left out of the update keep their stored values, as
    // the title shows below.
    const Roadmap stored = store.updateItem(QStringLiteral("t2"), {.status = RoadmapItemStatus::done});

    EXPECT_EQ(stored, store.read());
    const RoadmapItem& log = stored.items[1];
    EXPECT_EQ(log.status, RoadmapItemStatus::done);
    EXPECT_EQ(log.title, QStringLiteral("Watering log"));
    // Stored dates are whole seconds, so the new one may lie slightly before the moment noted
    // above. With a start at 100.7 the limit is 100 - 1 = 99, and a stored 100 passes where a
    // direct comparison with 100.7 would fail.
    EXPECT_GE(log.updatedAt.secondsSinceReference(), std::floor(before.secondsSinceReference()) - 1);
    EXPECT_EQ(stored.items[0].glyphImage, QByteArray::fromBase64("iVBORw0KGgo="));
    const QByteArray written = environment.temp.readFile(QStringLiteral("app/ZRMeta/Garden/roadmap.json"));
    EXPECT_TRUE(written.contains("\"status\": \"done\""));
    EXPECT_TRUE(written.contains("\"createdAt\": \"2025-03-01T10:00:00Z\"")) << written.toStdString();
    EXPECT_LT(written.indexOf("\"createdAt\""), written.indexOf("\"description\"")) << "keys sorted";
    // This has to be checked before anything lets the event loop run, since the wait on the next
    // line is what delivers the announcement.
    EXPECT_TRUE(announced.isEmpty()) << "announced later, on the main thread";
    ASSERT_TRUE(testsupport::waitUntil([&] { return !announced.isEmpty(); }));
    EXPECT_EQ(announced.first().first().toString(), project);
}

TEST_F(RoadmapStoreTests, AnUpdateOfAnUnknownTicketOrWithNothingToChangeLeavesTheFile)
{
    writeFile(storedRoadmap);
    // Turns the thrown error into a value that can be compared; an empty optional means nothing
    // was thrown. The last return spells out its type because all returns of a lambda without a
    // declared result type must agree.
    const auto kindOf = [&](const QString& id, const RoadmapStore::ItemUpdate& update) {
        try {
            store.updateItem(id, update);
        } catch (const RoadmapStore::MutationError& error) {
            return std::make_optional(error.kind());
        }
        return std::optional<RoadmapStore::MutationError::Kind>();
    };
    EXPECT_EQ(kindOf(QStringLiteral("t9"), {.status = RoadmapItemStatus::done}),
              RoadmapStore::MutationError::Kind::unknownItem);
    // A title of blanks counts as no title, which leaves this update without a single change.
    EXPECT_EQ(kindOf(QStringLiteral("t1"), {.title = QStringLiteral("   ")}),
              RoadmapStore::MutationError::Kind::nothingToChange);
    EXPECT_EQ(environment.temp.readFile(QStringLiteral("app/ZRMeta/Garden/roadmap.json")), storedRoadmap);
}

TEST_F(RoadmapStoreTests, ANewGlyphDropsTheDrawnOne)
{
    writeFile(storedRoadmap);
    // The stored picture was drawn for the old glyph "map", so it must go when the glyph changes.
    // The blanks around the new word are trimmed.
    const Roadmap stored = store.updateItem(QStringLiteral("t1"), {.glyph = QStringLiteral(" compass ")});
    EXPECT_EQ(stored.items[0].glyph, QStringLiteral("compass"));
    EXPECT_FALSE(stored.items[0].glyphImage);
    // An update that does not mention the glyph leaves it alone.
    const Roadmap same = store.updateItem(QStringLiteral("t1"), {.title = QStringLiteral("Bed map")});
    EXPECT_EQ(same.items[0].glyph, QStringLiteral("compass"));
}

TEST_F(RoadmapStoreTests, AddedTicketsComeLastAsPendingWithNewIdsAndNeedTheirWords)
{
    writeFile(storedRoadmap);
    // The second draft leaves out its glyph, which is optional; title and description are not.
    const Roadmap stored = store.addItems({{QStringLiteral(" Seed list "), QStringLiteral("What to sow."), QStringLiteral("seed")},
                                           {QStringLiteral("Harvest"), QStringLiteral("When to pick.")}});
    ASSERT_EQ(stored.items.size(), 4u);
    EXPECT_EQ(stored.items[2].title, QStringLiteral("Seed list"));
    EXPECT_EQ(stored.items[2].status, RoadmapItemStatus::pending);
    EXPECT_EQ(stored.items[2].glyph, QStringLiteral("seed"));
    EXPECT_NE(stored.items[2].id, stored.items[3].id);
    EXPECT_EQ(store.read(), stored);

    const QByteArray before = environment.temp.readFile(QStringLiteral("app/ZRMeta/Garden/roadmap.json"));
    // One draft has a blank title, the other an empty description, and each has its own kind of
    // error, so a caller can tell which words are missing.
    for (const auto& [draft, kind] : {std::pair{RoadmapStore::ItemDraft{QStringLiteral(" "), QStringLiteral("Words")},
                                                RoadmapStore::MutationError::Kind::emptyTitle},
                                      std::pair{RoadmapStore::ItemDraft{QStringLiteral("Title"), QString()},
                                                RoadmapStore::MutationError::Kind::emptyDescription}}) {
        try {
            store.addItems({draft});
            // Reached just when no error was thrown; without it, a store that accepted the draft
            // would pass unnoticed.
            ADD_FAILURE() << "a draft without words is refused";
        } catch (const RoadmapStore::MutationError& error) {
            EXPECT_EQ(error.kind(), kind);
        }
    }
    EXPECT_EQ(environment.temp.readFile(QStringLiteral("app/ZRMeta/Garden/roadmap.json")), before);
}

TEST_F(RoadmapStoreTests, RemovingATicketRemovesItsMockupPicturesAndNothingOutsideTheirFolder)
{
    writeFile(storedRoadmap);
    tests::writeMockupPicture(project, QStringLiteral("img-1"));
    // No ticket refers to this picture. It must survive, so removal goes by the ids of the removed
    // ticket and does not sweep the folder.
    tests::writeMockupPicture(project, QStringLiteral("img-other"));
    const QString outside = environment.temp.writeFile(QStringLiteral("app/ZRMeta/Garden/secret.png"), "keep");
    // From the mockups folder this id would lead to the secret.png written above. That file
    // exists, so the empty result comes from the id itself and not from a missing file.
    EXPECT_FALSE(store.mockupPicturePath({QStringLiteral("m"), QString(), QString(), QStringLiteral("../secret")}));
    EXPECT_FALSE(store.mockupPicturePath({QStringLiteral("m"), QString(), QString(), std::nullopt}));

    const Roadmap stored = store.removeItems({QStringLiteral("t1")});
    ASSERT_EQ(stored.items.size(), 1u);
    EXPECT_EQ(stored.items[0].id, QStringLiteral("t2"));
    EXPECT_FALSE(environment.temp.exists(QStringLiteral("app/ZRMeta/Garden/roadmap-mockups/img-1.png")));
    EXPECT_TRUE(environment.temp.exists(QStringLiteral("app/ZRMeta/Garden/roadmap-mockups/img-other.png")));
    EXPECT_TRUE(QFile::exists(outside));

    // t2 could be removed, but t9 is unknown, and one unknown id refuses the whole call.
    EXPECT_THROW(store.removeItems({QStringLiteral("t2"), QStringLiteral("t9")}), RoadmapStore::MutationError);
    EXPECT_EQ(store.read().items.size(), 1u) << "an unknown id removes nothing";
}

TEST_F(RoadmapStoreTests, ANewOrderNamesEveryTicketOnce)
{
    writeFile(storedRoadmap);
    EXPECT_EQ(store.reorder({QStringLiteral("t2"), QStringLiteral("t1")}).items[0].id, QStringLiteral("t2"));
    // Three ways to miss a complete order: too few ids, the right number with one repeated, and an
    // extra unknown id. The second shows that comparing lengths is not enough.
    for (const QStringList& wrong : {QStringList{QStringLiteral("t2")}, QStringList{QStringLiteral("t2"), QStringLiteral("t2")},
                                     QStringList{QStringLiteral("t1"), QStringLiteral("t2"), QStringLiteral("t3")}})
        EXPECT_THROW(store.reorder(wrong), RoadmapStore::MutationError) << wrong.join(u',').toStdString();
    EXPECT_EQ(store.read().items[0].id, QStringLiteral("t2"));
}

TEST_F(RoadmapStoreTests, NewMockupsReplaceTheOldAndKeepOnlyTheirOwnPictures)
{
    writeFile(storedRoadmap);
    tests::writeMockupPicture(project, QStringLiteral("img-1"));
    tests::writeMockupPicture(project, QStringLiteral("img-other"));
    // m1 names the picture it already has and may keep it. m3 names one that exists on disk but
    // belongs to no mockup of this ticket, so it is stored without a picture. Otherwise a later
    // removal of m3 could delete a picture that was not its own.
    const std::vector<RoadmapMockup> mockups{
        {QStringLiteral("m1"), QStringLiteral("Map screen"), QStringLiteral("Seen from above."), QStringLiteral("img-1")},
        {QStringLiteral("m3"), QStringLiteral("Stolen"), QStringLiteral("Points at a picture it never had."),
         QStringLiteral("img-other")}};
    const Roadmap kept = store.updateItem(QStringLiteral("t1"), {.mockups = mockups});
    ASSERT_EQ(kept.items[0].mockups.size(), 2u);
    EXPECT_EQ(kept.items[0].mockups[0].brief, QStringLiteral("Seen from above."));
    EXPECT_EQ(kept.items[0].mockups[0].imageID, QStringLiteral("img-1"));
    EXPECT_FALSE(kept.items[0].mockups[1].imageID) << "a picture id is never taken from the caller";
    EXPECT_TRUE(environment.temp.exists(QStringLiteral("app/ZRMeta/Garden/roadmap-mockups/img-1.png")));

    // An empty list is a change, unlike a list left out: it removes all mockups and with them the
    // picture they owned. The other picture stays, since its id was not taken over.
    const Roadmap replaced = store.updateItem(QStringLiteral("t1"), {.mockups = std::vector<RoadmapMockup>{}});
    EXPECT_TRUE(replaced.items[0].mockups.empty());
    EXPECT_FALSE(environment.temp.exists(QStringLiteral("app/ZRMeta/Garden/roadmap-mockups/img-1.png")));
    EXPECT_TRUE(environment.temp.exists(QStringLiteral("app/ZRMeta/Garden/roadmap-mockups/img-other.png")));
}

TEST_F(RoadmapStoreTests, GlyphsAreStoredForKnownTicketsOnly)
{
    writeFile(storedRoadmap);
    const Roadmap stored = store.setGlyphs({{QStringLiteral("t2"), QByteArray("png-2")}});
    EXPECT_EQ(stored.items[1].glyphImage, QByteArray("png-2"));
    EXPECT_EQ(store.read(), stored);
    const QByteArray before = environment.temp.readFile(QStringLiteral("app/ZRMeta/Garden/roadmap.json"));
    // The first ticket is known and the second is not. Nothing is stored for either, so t2 keeps
    // the picture from the call before.
    EXPECT_THROW(store.setGlyphs({{QStringLiteral("t2"), QByteArray("x")}, {QStringLiteral("t9"), QByteArray("y")}}),
                 RoadmapStore::MutationError);
    EXPECT_EQ(environment.temp.readFile(QStringLiteral("app/ZRMeta/Garden/roadmap.json")), before);
}

TEST_F(RoadmapStoreTests, AMockupPictureGetsANewIdAndReplacesTheOldPicture)
{
    writeFile(storedRoadmap);
    tests::writeMockupPicture(project, QStringLiteral("img-1"));
    const Roadmap stored = store.storeMockupPicture(QStringLiteral("t1"), QStringLiteral("m1"), QByteArray("new png"));
    const std::optional<QString> imageID = stored.items[0].mockups[0].imageID;
    ASSERT_TRUE(imageID);
    // The new id is a fresh UUID and not the old one used again, so a changed picture also gets a
    // changed file name.
    EXPECT_FALSE(QUuid::fromString(*imageID).isNull());
    EXPECT_EQ(QFile(*store.mockupPicturePath(stored.items[0].mockups[0])).exists(), true);
    EXPECT_FALSE(environment.temp.exists(QStringLiteral("app/ZRMeta/Garden/roadmap-mockups/img-1.png")));

    const QByteArray before = environment.temp.readFile(QStringLiteral("app/ZRMeta/Garden/roadmap.json"));
    EXPECT_THROW(store.storeMockupPicture(QStringLiteral("t1"), QStringLiteral("m9"), QByteArray("png")),
                 RoadmapStore::MutationError);
    EXPECT_EQ(environment.temp.readFile(QStringLiteral("app/ZRMeta/Garden/roadmap.json")), before);
    // The old picture was deleted above and the new one is the single file left. A second file
    // would be the picture of the refused call, stored for a mockup that does not exist.
    EXPECT_EQ(QDir(*store.mockupsFolder()).entryList(QDir::Files).size(), 1) << "the refused picture is not left behind";
}

TEST_F(RoadmapStoreTests, AddedMockupsStartUndrawn)
{
    // There is no roadmap file here, so adding starts from the empty roadmap. The mockup comes
    // with an empty id and a picture id of its own; the store gives it a new id and drops the
    // picture id.
    const Roadmap stored = store.addItems({{QStringLiteral("Seeds"), QStringLiteral("What to sow."), std::nullopt,
                                            {{QString(), QStringLiteral("List"), QStringLiteral("The seeds."),
                                              QStringLiteral("../../escape")}}}});
    ASSERT_EQ(stored.items[0].mockups.size(), 1u);
    EXPECT_FALSE(stored.items[0].mockups[0].id.isEmpty());
    EXPECT_FALSE(stored.items[0].mockups[0].imageID);
}

// The ticket being worked on, the done ones and the drawn pictures, as the views read them.
TEST(RoadmapHelpers, WorkingFinishedAndPictureIds)
{
    using S = RoadmapItemStatus;
    const auto roadmap = [](std::vector<S> statuses) {
        std::vector<RoadmapItem> items;
        // The position serves as the id, so an expected "2" below means the third ticket.
        for (std::size_t index = 0; index < statuses.size(); ++index)
            items.push_back(tests::roadmapTicket(QString::number(index), QStringLiteral("T"), statuses[index]));
        return tests::roadmapOf(items);
    };
    struct Case {
        std::vector<S> statuses;
        std::optional<QString> working;
        std::size_t finished;
    };
    // A ticket in progress wins over a pending one that stands earlier; without one, the first
    // pending ticket is taken, as in the last case, where "1" is chosen over "2". With no tickets,
    // or all of them done, there is none.
    for (const Case& c : std::vector<Case>{{{}, std::nullopt, 0},
                                           {{S::done, S::done}, std::nullopt, 2},
                                           {{S::done, S::pending, S::inProgress}, QStringLiteral("2"), 1},
                                           {{S::done, S::pending, S::pending}, QStringLiteral("1"), 1}}) {
        const Roadmap r = roadmap(c.statuses);
        const std::optional<RoadmapItem> working = r.workingItem();
        EXPECT_EQ(working ? std::optional(working->id) : std::nullopt, c.working);
        EXPECT_EQ(r.finishedItems().size(), c.finished);
    }
    // Picture p1 is used in both tickets and appears once in the set; the mockup without a picture
    // adds nothing. The done ticket counts as well, since p2 comes from it alone.
    Roadmap drawn = roadmap({S::pending, S::done});
    drawn.items[0].mockups = {{QStringLiteral("a"), QString(), QString(), QStringLiteral("p1")},
                              {QStringLiteral("b"), QString(), QString(), std::nullopt}};
    drawn.items[1].mockups = {{QStringLiteral("c"), QString(), QString(), QStringLiteral("p1")},
                              {QStringLiteral("d"), QString(), QString(), QStringLiteral("p2")}};
    EXPECT_EQ(drawn.mockupImageIDs(), (QSet<QString>{QStringLiteral("p1"), QStringLiteral("p2")}));
}

} // namespace
} // namespace vosk::testing
