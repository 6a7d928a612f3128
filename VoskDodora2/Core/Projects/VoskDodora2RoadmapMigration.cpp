/*
 * Brings a project's earlier roadmap into its RoadmapStore and marks the chat made from its
 * conversation with the tickets started and the changes made. migrateRoadmap first goes through
 * checks that can end it with false, then copies the mockup pictures, adopts the roadmap and last
 * merges the marks into the chat's folder. That order matters: a later run that finds a roadmap
 * file stops before it copies or marks anything. The marks come from one walk over the
 * conversation's entries, with PendingChange gathering the counts between two prompts.
 */
#include "Core/Projects/VoskDodora2RoadmapMigration.h"

#include "Configuration/Vidiv.h"
#include "Foundation/Paths.h"
#include "Foundation/UserFacingError.h"
#include "Core/Projects/VoskDodora2LegacyConversation.h"
#include "Core/Projects/VoskDodora2MigrationFiles.h"
#include "Core/Projects/VoskDodora2MigrationPlaces.h"
#include "Core/Roadmap/RoadmapStore.h"
#include "Storage/ChatStateStore.h"
#include "Storage/ProjectStateStore.h"
#include "Json/JsonDecodeError.h"
#include "Json/JsonText.h"

#include <QFile>
#include <QSet>

namespace vosk::VoskDodora2Migration {

namespace {

// A count that is missing or no integer, such as 2.5 or a string, reads as 0, so an odd entry adds
// nothing instead of ending the conversion.
qint64 countField(const LegacyEntry& entry, const char* key)
{
    const auto value = entry.fields.find(key);
    return value != entry.fields.end() && value->is_number_integer() ? value->get<qint64>() : 0;
}

// Collects the counts of the changes that one reply made.
class PendingChange {
public:
    void add(const LegacyEntry& entry)
    {
        m_summary.added += countField(entry, "added");
        m_summary.removed += countField(entry, "removed");
        m_summary.finished += countField(entry, "finished");
        m_summary.edited += countField(entry, "edited");
    }
    // A later reply before the next flush replaces the time, so a change carries the time of the
    // last reply.
    void setTime(duzudevi::Date at)
    {
        m_at = at;
        m_hasTime = true;
    }
    // Records the change when it has counts and a reply's time, then starts afresh.
    void flush(std::vector<RoadmapTranscript::Change>& changes)
    {
        // The reset below runs in either case, so counts without a reply are dropped instead of
        // joining the next reply's change.
        if (m_hasTime && !m_summary.isEmpty())
            changes.push_back({m_at, m_summary});
        *this = {};
    }

private:
    RoadmapChangeSummary m_summary;
    // A time and a flag rather than an optional time: GCC 12's release build
    // takes the copied payload of an empty optional here for uninitialized.
    duzudevi::Date m_at;
    bool m_hasTime = false;
};

// The folder of the chat made from the conversation, once it was saved.
std::optional<QString> chatFolder(
    const QString& projectFolder, duzudevi::ChatStateStore& chats, const std::optional<QString>& metaFolder)
{
    try {
        const duzudevi::ProjectStateStore state(duzudevi::Paths::lastComponent(projectFolder), metaFolder);
        const std::optional<duzudevi::ProjectMetadata> metadata = state.loadExistingMetadata();
        if (!metadata)
            return std::nullopt;
        const QString chatID = legacyChatID(metadata->id);
        // The chat's id follows from the project's metadata id, so it is known even before the
        // chat exists. Loading the thread first proves that the chat was saved.
        return chats.loadThread(chatID) ? chats.threadDirectory(chatID) : std::nullopt;
    } catch (const duzudevi::UserFacingError&) {
        // An error counts as no chat yet; migrateRoadmap then waits or goes on without marks.
        return std::nullopt;
    }
}

// Copies each drawn mockup's picture; one that cannot be copied is no longer drawn.
void copyMockups(std::vector<RoadmapItem>& items, const QString& legacyFolder, const QString& mockupsFolder)
{
    const QString pictures = duzudevi::Paths::appending(legacyFolder, QStringLiteral("mockups"));
    for (RoadmapItem& item : items) {
        for (RoadmapMockup& mockup : item.mockups) {
            if (!mockup.imageID)
                continue;
            const QString name = *mockup.imageID + QStringLiteral(".png");
            // The id comes from the earlier app's file, so it is checked before it becomes part of
            // a path; a refused id never reaches copyFile. Only the picture's id is cleared and
            // the mockup stays in its item. Two mockups with the same picture both keep it,
            // because the second copy finds the destination filled.
            if (!isPlainFileName(*mockup.imageID)
                || !copyFile(
                    duzudevi::Paths::appending(pictures, name), duzudevi::Paths::appending(mockupsFolder, name)))
                mockup.imageID.reset();
        }
    }
}

// Counts a picture once however many mockups share it: the ids a, a and b give 2. Ids that
// copyMockups cleared are left out.
qsizetype distinctPictures(const std::vector<RoadmapItem>& items)
{
    QSet<QString> ids;
    for (const RoadmapItem& item : items)
        for (const RoadmapMockup& mockup : item.mockups)
            if (mockup.imageID)
                ids.insert(*mockup.imageID);
    return ids.size();
}

// Runs after the roadmap was adopted, so a failure is only logged and migrateRoadmap still gives
// true.
void markChat(const QString& projectFolder, const std::vector<LegacyEntry>& entries, const QString& folder)
{
    const RoadmapMarks marks = roadmapMarks(entries);
    try {
        RoadmapTranscript::merge(marks.starts, marks.changes, folder);
    } catch (const std::exception& error) {
        logFailure(QStringLiteral("The chat's roadmap cards could not be marked"), projectFolder, &error);
    }
}

} // namespace

bool migrateRoadmap(
    const QString& projectFolder, duzudevi::ChatStateStore& chats, const std::optional<QString>& metaFolder)
{
    const std::optional<MigrationPlaces> places = MigrationPlaces::of(projectFolder, metaFolder);
    // Either folder shows a project of the earlier app: the first before its conversion, the
    // second after it. With neither there is nothing to bring over.
    if (!places || (!isRealFolder(places->legacyFolder) && !isRealFolder(places->migrationFolder)))
        return false;
    RoadmapStore store(projectFolder, metaFolder);
    const std::optional<QString> roadmapFile = store.fileURL();
    const std::optional<QString> mockupsFolder = store.mockupsFolder();
    // Even a dangling link at the roadmap's path counts as a roadmap, so whatever is there is left
    // alone.
    if (!roadmapFile || !mockupsFolder || existsWithoutFollowing(*roadmapFile))
        return false;
    std::optional<Roadmap> roadmap = readLegacyRoadmap(places->legacyRoadmapFile());
    if (!roadmap || roadmap->items.empty())
        return false;
    const QString legacyFolder = places->legacyFolderInUse();
    const std::vector<LegacyEntry> entries = readHistory(legacyHistoryFile(legacyFolder));
    const std::optional<QString> chat = chatFolder(projectFolder, chats, metaFolder);
    // A chat is still to come only while the migration folder is missing and the conversation has
    // entries to convert. The roadmap waits then, because the marks can be merged only in the run
    // that adopts it. With the migration folder there, or with an empty conversation, it goes over
    // without marks.
    if (!chat && !isRealFolder(places->migrationFolder)
        && !conversationEntries(entries, legacyAttachmentsFolder(legacyFolder)).empty())
        return false;
    copyMockups(roadmap->items, legacyFolder, *mockupsFolder);
    try {
        // Adopted only after the copies, because copyMockups clears the ids of pictures that did
        // not arrive and the kept roadmap must not name them.
        store.adopt(*roadmap);
    } catch (const std::exception& error) {
        logFailure(QStringLiteral("The roadmap could not be kept"), projectFolder, &error);
        // The copied pictures stay; a later run finds them in place and counts them as copied.
        return false;
    }
    if (chat)
        markChat(projectFolder, entries, *chat);
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::info, QStringLiteral("Migrated a VoskDodora2 roadmap"),
        {{QStringLiteral("action"), logAction},
            {QStringLiteral("project"), duzudevi::Paths::lastComponent(projectFolder)},
            {QStringLiteral("milestones"), qint64(roadmap->items.size())},
            {QStringLiteral("mockups"), qint64(distinctPictures(roadmap->items))}});
    return true;
}

std::optional<Roadmap> readLegacyRoadmap(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    try {
        return Roadmap::fromJson(duzudevi::JsonText::parse(file.readAll()), RoadmapDates::iso8601);
    } catch (const duzudevi::JsonDecodeError& error) {
        duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning,
            QStringLiteral("A VoskDodora2 roadmap could not be read"),
            {{QStringLiteral("action"), logAction}, {QStringLiteral("error"), error.message()}});
        return std::nullopt;
    }
}

// The entries must be in conversation order, because a change is made of everything between one
// prompt or ticket start and the next. A prompt, a change with 2 added, a reply at 10:00, a change
// with 1 edited and another prompt give one change at 10:00 with 2 added and 1 edited.
RoadmapMarks roadmapMarks(const std::vector<LegacyEntry>& entries)
{
    RoadmapMarks marks;
    PendingChange pending;
    for (const LegacyEntry& entry : entries) {
        if (entry.type == QLatin1String("userPrompt")) {
            pending.flush(marks.changes);
        } else if (entry.type == QLatin1String("roadmapItemStart")) {
            // A ticket start opens a new turn as a prompt does, so the counts before it are closed
            // first, even when the start itself lacks an id or title and is skipped.
            pending.flush(marks.changes);
            const std::optional<QString> itemID = entry.text("itemID");
            const std::optional<QString> title = entry.text("itemTitle");
            if (itemID && title)
                marks.starts.push_back({entry.timestamp, *itemID, *title});
        } else if (entry.type == QLatin1String("voskResponse") || entry.type == QLatin1String("agentResponse")) {
            pending.setTime(entry.timestamp);
        } else if (entry.type == QLatin1String("roadmapChange")) {
            pending.add(entry);
        }
    }
    // No prompt follows the last reply, so without this flush its changes would be lost.
    pending.flush(marks.changes);
    return marks;
}

} // namespace vosk::VoskDodora2Migration
