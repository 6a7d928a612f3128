/*
 * Checks how the roadmap of a legacy project is moved to the app's own store, and how roadmap
 * events in the legacy conversation become marks on the chat's entries. roadmapMarks turns parsed
 * entries into item starts and summed changes without touching the disk. migrateRoadmap reads the
 * project's ".vosk/roadmap.json", pictures and conversation, and writes the roadmap and the marks.
 * It returns false whenever it leaves things as they are, and it waits while the conversation
 * still needs a chat that has not been saved.
 */
#include "Core/Projects/VoskDodora2RoadmapMigration.h"

#include "Core/Projects/VoskDodora2LegacyConversation.h"
#include "Core/Projects/VoskDodora2MigrationFiles.h"
#include "Core/Roadmap/RoadmapStore.h"

#include "Storage/ChatStateStore.h"
#include "Storage/ProjectStateStore.h"

#include "Support/RoadmapFiles.h"
#include "Support/ScopedProjectsEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using duzudevi::Date;
using duzudevi::Json;
using namespace VoskDodora2Migration;
using Start = RoadmapTranscript::Start;
using Change = RoadmapTranscript::Change;

Date markAt(double seconds)
{
    return Date::fromSecondsSinceReference(seconds);
}

// Each element has to be a valid legacy entry, since the result of fromElement is dereferenced
// without a check.
std::vector<LegacyEntry> legacyEntries(const char* text)
{
    std::vector<LegacyEntry> entries;
    for (const Json& element : Json::parse(text))
        entries.push_back(*LegacyEntry::fromElement(element));
    return entries;
}

// One ticket whose mockup names the picture "map". The picture exists only in tests that write
// "map.png", so the same roadmap serves for both the found and the missing case.
constexpr const char* oneTicket = R"({"version": 2, "items": [
    {"id": "t1", "title": "Map", "description": "A map.", "status": "pending",
     "createdAt": "2025-09-20T10:00:00Z", "updatedAt": "2025-09-20T10:00:00Z",
     "mockups": [{"id": "m1", "title": "Map", "brief": "Pins", "imageID": "map"}]}]})";

class RoadmapMigrationTests : public ::testing::Test {
protected:
    QString project() const { return environment.temp.filePath(QStringLiteral("app/UserProjects/Garden")); }
    void writeProjectFile(const QString& relative, const QByteArray& bytes) const
    {
        environment.temp.writeFile("app/UserProjects/Garden/" + relative, bytes);
    }
    // The migrated roadmap's file, which is a different one from the project's
    // ".vosk/roadmap.json" that the migration reads.
    QString roadmapFile() const { return *RoadmapStore(project()).fileURL(); }
    qsizetype logged(const QString& message) const
    {
        qsizetype count = 0;
        for (const testsupport::CapturedEvent& event : environment.logger->eventsWithAction(logAction))
            count += event.message == message ? 1 : 0;
        return count;
    }

    // Comes first because the chat store below takes its path from it.
    tests::ScopedProjectsEnvironment environment;
    duzudevi::ChatStateStore chats{environment.temp.filePath(QStringLiteral("app/ZRChats"))};
};

// Changes count toward the nearest reply before them. The one at 1 has no reply yet and is
// dropped, and so is the item start at 7, which lacks an id.
TEST_F(RoadmapMigrationTests, ChangesAreSummedPerReplyAndStartsNeedAnIDAndATitle)
{
    const RoadmapMarks marks = roadmapMarks(legacyEntries(R"([
        {"type": "roadmapChange", "timestamp": 1, "added": 5},
        {"type": "userPrompt", "timestamp": 2},
        {"type": "roadmapItemStart", "timestamp": 3, "itemID": "t1", "itemTitle": "Map"},
        {"type": "agentResponse", "timestamp": 4},
        {"type": "roadmapChange", "timestamp": 5, "added": 1, "removed": 1.5},
        {"type": "roadmapChange", "timestamp": 6, "finished": 2, "edited": "3"},
        {"type": "roadmapItemStart", "timestamp": 7, "itemTitle": "No id"},
        {"type": "voskResponse", "timestamp": 8},
        {"type": "roadmapChange", "timestamp": 9, "added": 0},
        {"type": "userPrompt", "timestamp": 10},
        {"type": "voskResponse", "timestamp": 11},
        {"type": "roadmapChange", "timestamp": 12, "edited": 1}
    ])"));
    EXPECT_EQ(marks.starts, (std::vector<Start>{{markAt(3), QStringLiteral("t1"), QStringLiteral("Map")}}));
    // Fields are added, removed, finished and edited. Reply 4 collects the changes at 5 and 6; 1.5
    // and "3" are not whole numbers and count as 0, which gives 1, 0, 2, 0. Reply 8 gets no mark
    // because its only change adds 0. Reply 11 gets the one edit.
    EXPECT_EQ(marks.changes, (std::vector<Change>{{markAt(4), {1, 0, 2, 0}}, {markAt(11), {0, 0, 0, 1}}}));
}

// The steps build on each other on the same disk: each removes one reason for refusing, until the
// last attempt succeeds.
TEST_F(RoadmapMigrationTests, OnlyALegacyProjectWithoutARoadmapAndWithTicketsIsMigrated)
{
    writeProjectFile(QStringLiteral(".vosk/roadmap.json"), oneTicket);
    EXPECT_FALSE(migrateRoadmap(project(), chats)) << "no legacy folder";

    QDir().mkpath(project() + "/.vosk_meta");
    // A roadmap that is already in the store belongs to the user and must survive; the check of
    // the title shows that it was not overwritten.
    tests::writeProjectRoadmap(project(), tests::roadmapOf({tests::roadmapTicket("x", "Kept")}));
    EXPECT_FALSE(migrateRoadmap(project(), chats)) << "a roadmap exists";
    EXPECT_EQ(RoadmapStore(project()).read().items.at(0).title, QStringLiteral("Kept"));

    QFile::remove(roadmapFile());
    writeProjectFile(QStringLiteral(".vosk/roadmap.json"), R"({"version": 1, "items": []})");
    EXPECT_FALSE(migrateRoadmap(project(), chats)) << "no tickets";
    writeProjectFile(QStringLiteral(".vosk/roadmap.json"), R"({"version": 1})");
    EXPECT_FALSE(migrateRoadmap(project(), chats)) << "not a roadmap";
    // Only the text without "items" counts as unreadable. An empty list of items is a valid
    // roadmap with nothing to move, and is passed over without a message.
    EXPECT_EQ(logged(QStringLiteral("A VoskDodora2 roadmap could not be read")), 1);
    EXPECT_FALSE(QFileInfo::exists(roadmapFile()));

    // Without a chat or a moved legacy folder, the roadmap waits for the conversation's chat.
    writeProjectFile(QStringLiteral(".vosk/roadmap.json"), oneTicket);
    // A user prompt means that this conversation will become a chat. Moving the roadmap before
    // that chat exists would leave its marks with no chat to go to.
    writeProjectFile(QStringLiteral(".vosk_meta/.vosk_con_history.json"),
        R"([{"type": "userPrompt", "timestamp": 1, "content": "Plan a garden"}])");
    EXPECT_FALSE(migrateRoadmap(project(), chats)) << "the chat is not saved yet";

    // A conversation without chat entries does not hold it back; the picture is missing.
    writeProjectFile(QStringLiteral(".vosk_meta/.vosk_con_history.json"),
        R"([{"type": "roadmapChange", "timestamp": 1, "added": 1}])");
    EXPECT_TRUE(migrateRoadmap(project(), chats));
    const Roadmap migrated = RoadmapStore(project()).read();
    EXPECT_EQ(migrated.version, 2);
    EXPECT_FALSE(migrated.items.at(0).mockups.at(0).imageID);
    // A picture that does not exist only clears the mockup's imageID; it is not reported as a
    // failed copy.
    EXPECT_EQ(logged(QStringLiteral("A VoskDodora2 file could not be copied")), 0);
    EXPECT_EQ(logged(QStringLiteral("Migrated a VoskDodora2 roadmap")), 1);
    // The roadmap written by the successful call is itself what stops the next one.
    EXPECT_FALSE(migrateRoadmap(project(), chats)) << "done once";
}

TEST_F(RoadmapMigrationTests, TheMovedLegacyFolderServesAndTheChatGetsItsMarks)
{
    const duzudevi::ProjectStateStore state(QStringLiteral("Garden"));
    ASSERT_TRUE(state.save(duzudevi::ProjectMetadata::make(QStringLiteral("P-1"), markAt(1))));
    const QString chatID = legacyChatID(QStringLiteral("P-1"));
    // The chat has to be saved under the id derived from "P-1" before the migration runs, because
    // the marks are attached to that chat.
    ASSERT_TRUE(chats.saveThread(duzudevi::ChatThread::make(chatID, QStringLiteral("Garden"), markAt(1))));
    writeProjectFile(QStringLiteral(".vosk/roadmap.json"), oneTicket);
    QDir().mkpath(project());
    // The project has no `.vosk_meta` here. Pictures and conversation are found at the place to
    // which the project's own migration moves that folder.
    environment.temp.writeFile(QStringLiteral("app/ZRMeta/Garden/VoskDodora2/vosk_meta/mockups/map.png"), "png");
    environment.temp.writeFile(QStringLiteral("app/ZRMeta/Garden/VoskDodora2/vosk_meta/.vosk_con_history.json"), R"([
        {"type": "roadmapItemStart", "timestamp": 10, "itemID": "t1", "itemTitle": "Map"},
        {"type": "agentResponse", "timestamp": 11, "content": "Started"},
        {"type": "roadmapChange", "timestamp": 12, "edited": 1}])");

    EXPECT_TRUE(migrateRoadmap(project(), chats));
    EXPECT_EQ(RoadmapStore(project()).read().items.at(0).mockups.at(0).imageID, QStringLiteral("map"));
    EXPECT_TRUE(QFileInfo(*RoadmapStore(project()).mockupsFolder() + "/map.png").isFile());
    RoadmapTranscript transcript(chats.directoryURL());
    EXPECT_EQ(transcript.start(chatID, markAt(10))->title, QStringLiteral("Map"));
    // The change at 12 is stored under the reply at 11, while the item start keeps its own time,
    // 10.
    EXPECT_EQ(transcript.change(chatID, markAt(11))->summary, (RoadmapChangeSummary{0, 0, 0, 1}));
}

} // namespace
} // namespace vosk::testing
