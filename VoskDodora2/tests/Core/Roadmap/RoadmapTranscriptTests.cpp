/*
 * Records roadmap starts, changes and turn snapshots for a chat and checks that they can be found
 * again, both in the same transcript and in a fresh one reading the chat's roadmap.json. Records
 * are looked up by time with a tolerance of about a millisecond, and merging uses the same
 * closeness to tell new records from known ones. The remaining tests cover the file itself: none
 * is made by reading, a corrupt one is kept aside, and a failed save leaves the records in memory.
 */
#include "Core/Roadmap/RoadmapTranscript.h"

#include "Json/JsonText.h"

#include "Support/RoadmapFiles.h"
#include "Support/ScopedProjectsEnvironment.h"

#include <QFile>
#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using duzudevi::Date;
using Start = RoadmapTranscript::Start;
using Change = RoadmapTranscript::Change;

Date at(double seconds)
{
    return Date::fromSecondsSinceReference(seconds);
}

class RoadmapTranscriptTests : public ::testing::Test {
protected:
    QString chatsFolder() const { return environment.temp.filePath(QStringLiteral("app/ZRChats")); }
    QString fileOf(const QString& chatID) const { return chatsFolder() + "/" + chatID + "/roadmap.json"; }
    // Parses the file directly, without the transcript, so tests can check the stored form as well
    // as what the transcript reads back.
    duzudevi::Json storedFile(const QString& chatID) const
    {
        QFile file(fileOf(chatID));
        // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return duzudevi::JsonText::parse(file.readAll());
    }
    qsizetype savesLogged() const { return environment.logger->eventsWithAction("save_roadmap_transcript").size(); }

    // Must be declared before transcript, whose initialiser asks chatsFolder() and so needs the
    // temporary folder.
    tests::ScopedProjectsEnvironment environment;
    RoadmapTranscript transcript{chatsFolder()};
};

TEST_F(RoadmapTranscriptTests, ReadingAChatWithoutAFileCreatesNothing)
{
    EXPECT_FALSE(transcript.start(QStringLiteral("chat-1"), at(100)));
    EXPECT_FALSE(transcript.turnStart(QStringLiteral("chat-1")));
    // Ending a turn that never began has nothing to remove, so it must not write a file or make
    // the chat's folder either.
    transcript.endTurn(QStringLiteral("chat-1"));
    EXPECT_FALSE(QFile::exists(fileOf(QStringLiteral("chat-1"))));
    EXPECT_FALSE(QFile::exists(chatsFolder() + "/chat-1"));
}

TEST_F(RoadmapTranscriptTests, RecordsAreFoundWithinAMillisecondOfTheirTime)
{
    transcript.recordStart(QStringLiteral("chat-1"), {at(100.0), QStringLiteral("t3"), QStringLiteral("Settings screen")});
    transcript.recordChange(QStringLiteral("chat-1"), {at(200.0), {1, 0, 2, 0}});
    // The two outer times are 0.9 ms after and before the recorded 100.0 and still match. 100.002
    // is 2 ms away and does not.
    for (const double near : {100.0, 100.0009, 99.9991})
        EXPECT_EQ(transcript.start(QStringLiteral("chat-1"), at(near))->itemID, QStringLiteral("t3")) << near;
    EXPECT_FALSE(transcript.start(QStringLiteral("chat-1"), at(100.002)));
    EXPECT_EQ(transcript.change(QStringLiteral("chat-1"), at(200.0005))->summary, (RoadmapChangeSummary{1, 0, 2, 0}));
    // A start was recorded at 100.0, but starts and changes are looked up separately.
    EXPECT_FALSE(transcript.change(QStringLiteral("chat-1"), at(100.0)));

    // Compact, with dates as seconds since 2001, readable by a fresh transcript.
    const duzudevi::Json stored = storedFile(QStringLiteral("chat-1"));
    EXPECT_EQ(stored["starts"][0]["at"].get<double>(), 100.0);
    EXPECT_EQ(stored["changes"][0]["summary"]["finished"].get<int>(), 2);
    // Without a snapshot the key is left out altogether, not written as null.
    EXPECT_FALSE(stored.contains("turnStart"));
    // A new instance has nothing in memory, so this answer can only come from the file.
    RoadmapTranscript relaunched(chatsFolder());
    EXPECT_EQ(relaunched.start(QStringLiteral("chat-1"), at(100.0))->title, QStringLiteral("Settings screen"));
}

TEST_F(RoadmapTranscriptTests, TheTurnSnapshotKeepsEverythingButTheDrawnGlyphs)
{
    RoadmapItem map = tests::roadmapTicket(QStringLiteral("t1"), QStringLiteral("Map"), RoadmapItemStatus::done);
    map.glyph = QStringLiteral("map");
    map.glyphImage = QByteArray("png bytes");
    map.mockups = {{QStringLiteral("m1"), QStringLiteral("Map screen"), QStringLiteral("Beds"), QStringLiteral("img")}};
    transcript.recordTurnStart(QStringLiteral("chat-1"), tests::roadmapOf({map}));

    // Only the drawn image is taken away. The glyph's words, the mockup and the mockup's image id
    // must survive.
    RoadmapItem expected = map;
    expected.glyphImage.reset();
    EXPECT_EQ(transcript.turnStart(QStringLiteral("chat-1")), tests::roadmapOf({expected}));
    const duzudevi::Json stored = storedFile(QStringLiteral("chat-1"));
    EXPECT_FALSE(stored["turnStart"]["items"][0].contains("glyphImage"));
    EXPECT_EQ(stored["turnStart"]["items"][0]["createdAt"].get<double>(), 780'000'000.0);
    // The same comparison as above, now through a new instance, so the snapshot is also shown to
    // survive the trip through the file.
    EXPECT_EQ(RoadmapTranscript(chatsFolder()).turnStart(QStringLiteral("chat-1")), tests::roadmapOf({expected}));

    // Ending the turn has to clear the snapshot both in memory and in the file.
    transcript.endTurn(QStringLiteral("chat-1"));
    EXPECT_FALSE(transcript.turnStart(QStringLiteral("chat-1")));
    EXPECT_FALSE(storedFile(QStringLiteral("chat-1")).contains("turnStart"));
}

TEST_F(RoadmapTranscriptTests, ACorruptFileIsSetAsideAndReplacedByWhatWasRecordedSince)
{
    // JSON cut off in the middle. Reading it yields no records instead of an error, and the next
    // record goes into a new file.
    environment.temp.writeFile(QStringLiteral("app/ZRChats/chat-1/roadmap.json"), "{\"starts\": [");
    EXPECT_FALSE(transcript.start(QStringLiteral("chat-1"), at(1)));
    transcript.recordChange(QStringLiteral("chat-1"), {at(300.0), {0, 1, 0, 0}});

    const duzudevi::Json stored = storedFile(QStringLiteral("chat-1"));
    EXPECT_EQ(stored["starts"].size(), 0u);
    EXPECT_EQ(stored["changes"].size(), 1u);
    const QStringList aside = QDir(chatsFolder() + "/chat-1").entryList({QStringLiteral("roadmap.json.unreadable-*")});
    ASSERT_EQ(aside.size(), 1) << "the corrupt file is kept beside the new one";
}

TEST_F(RoadmapTranscriptTests, AChatWhoseFolderCannotBeWrittenKeepsItsRecordsForTheRun)
{
    // A plain file takes the name of the chat's folder, so the folder can't be made and each save
    // fails.
    environment.temp.writeFile(QStringLiteral("app/ZRChats/chat-1"), "a file where the folder should be");
    transcript.recordStart(QStringLiteral("chat-1"), {at(100.0), QStringLiteral("t1"), QStringLiteral("Map")});
    transcript.recordTurnStart(QStringLiteral("chat-1"), Roadmap::empty());
    // Two records, two failed saves: each failure is logged, and neither stops the next attempt.
    EXPECT_EQ(savesLogged(), 2);
    EXPECT_EQ(environment.logger->eventsWithAction("save_roadmap_transcript").first().message,
              QStringLiteral("A chat's roadmap marks could not be saved"));
    // Nothing reached the disk, so these answers come from the transcript's memory and would be
    // gone in a new instance.
    EXPECT_TRUE(transcript.start(QStringLiteral("chat-1"), at(100.0)));
    EXPECT_EQ(transcript.turnStart(QStringLiteral("chat-1")), Roadmap::empty());
}

TEST_F(RoadmapTranscriptTests, MergingAddsOnlyRecordsOfNewTimesAndKeepsTheSnapshot)
{
    transcript.recordStart(QStringLiteral("chat-1"), {at(100.0), QStringLiteral("t1"), QStringLiteral("Map")});
    transcript.recordTurnStart(QStringLiteral("chat-1"), Roadmap::empty());
    // The first is 0.8 ms from the stored 100.0 and is dropped, so t1 stays. The second is new and
    // is added. The third is 0.2 ms from the second and is dropped too, so closeness also counts
    // within the incoming list. That leaves two starts.
    const std::vector<Start> starts{{at(100.0008), QStringLiteral("t9"), QStringLiteral("Twin")},
                                    {at(150.0), QStringLiteral("t2"), QStringLiteral("Log")},
                                    {at(150.0002), QStringLiteral("t3"), QStringLiteral("Echo")}};
    const std::vector<Change> changes{{at(160.0), {1, 0, 0, 0}}};

    // Takes the chat's own folder, unlike the constructor, which takes the folder holding all
    // chats.
    RoadmapTranscript::merge(starts, changes, chatsFolder() + "/chat-1");
    const QByteArray once = environment.temp.readFile(QStringLiteral("app/ZRChats/chat-1/roadmap.json"));
    // Merging the same records again must leave the file byte for byte the same, so a repeated
    // merge does no harm.
    RoadmapTranscript::merge(starts, changes, chatsFolder() + "/chat-1");
    EXPECT_EQ(environment.temp.readFile(QStringLiteral("app/ZRChats/chat-1/roadmap.json")), once);

    // merge() is called without the fixture's transcript, so a new instance is used to see what
    // the file holds now.
    RoadmapTranscript reread(chatsFolder());
    EXPECT_EQ(reread.start(QStringLiteral("chat-1"), at(100.0))->itemID, QStringLiteral("t1"));
    EXPECT_EQ(reread.start(QStringLiteral("chat-1"), at(150.0))->itemID, QStringLiteral("t2"));
    EXPECT_TRUE(reread.change(QStringLiteral("chat-1"), at(160.0)));
    EXPECT_EQ(storedFile(QStringLiteral("chat-1"))["starts"].size(), 2u);
    EXPECT_EQ(reread.turnStart(QStringLiteral("chat-1")), Roadmap::empty());
}

} // namespace
} // namespace vosk::testing
