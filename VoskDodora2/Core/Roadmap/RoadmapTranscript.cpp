/*
 * Keeps for each chat the roadmap events of its transcript: starts, changes and a snapshot of the
 * roadmap at the start of a turn. entry loads a chat's file on first use and caches it in m_files;
 * the record methods change that cached copy through update, which then writes the whole file.
 * Lookups go by time, not by id. merge stands apart: it works straight on the file in a given
 * folder and does not touch the cache.
 */
#include "Core/Roadmap/RoadmapTranscript.h"

#include "Configuration/Vidiv.h"
#include "Foundation/Paths.h"
#include "Foundation/UserFacingError.h"
#include "Json/JsonDecodeError.h"
#include "Json/JsonObjectWriter.h"
#include "Json/JsonReader.h"
#include "Json/JsonText.h"
#include "Storage/ChatStateStore.h"
#include "Storage/StateFileGuard.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace vosk {

namespace {

using duzudevi::Date;
using duzudevi::Json;

// Records within this many seconds of an entry's time belong to that entry.
constexpr double sameEntryTolerance = 0.001;

// Allows a small difference, so a time that lost some precision on its way still matches: times
// 0.0004 seconds apart are the same entry, times 0.002 seconds apart are not.
template<class Record>
bool isAt(const Record& record, Date at)
{
    return std::abs(record.at.secondsSince(at)) < sameEntryTolerance;
}

template<class Record>
std::optional<Record> recordAt(const std::vector<Record>& records, Date at)
{
    const auto found = std::find_if(records.begin(), records.end(), [at](const Record& record) { return isAt(record, at); });
    if (found == records.end())
        return std::nullopt;
    return *found;
}

template<class Record>
void appendUnlessKnown(std::vector<Record>& records, const std::vector<Record>& added)
{
    for (const Record& record : added) {
        // Only the time is compared, and the record already there wins. Records added in this loop
        // count as well, so two added ones at the same time leave just the first.
        const bool known = std::any_of(records.begin(), records.end(),
                                       [&record](const Record& existing) { return isAt(existing, record.at); });
        if (!known)
            records.push_back(record);
    }
}

// Creates the folder, then writes through the guard; gives why nothing was written.
std::optional<QString> writeFile(duzudevi::StateFileGuard& guard, const QByteArray& bytes)
{
    if (!QDir().mkpath(QFileInfo(guard.path()).path()))
        return QStringLiteral("The chat's state folder could not be created.");
    return guard.replace(bytes, QStringLiteral("save_roadmap_transcript"));
}

} // namespace

RoadmapTranscript::Start RoadmapTranscript::Start::fromJson(const duzudevi::JsonObjectReader& reader)
{
    return {reader.get<Date>("at"), reader.get<QString>("itemID"), reader.get<QString>("title")};
}

Json RoadmapTranscript::Start::toJson() const
{
    return duzudevi::JsonObjectWriter().put("at", at).put("itemID", itemID).put("title", title).take();
}

RoadmapTranscript::Change RoadmapTranscript::Change::fromJson(const duzudevi::JsonObjectReader& reader)
{
    return {reader.get<Date>("at"), reader.get<RoadmapChangeSummary>("summary")};
}

Json RoadmapTranscript::Change::toJson() const
{
    return duzudevi::JsonObjectWriter().put("at", at).put("summary", summary).take();
}

RoadmapTranscript::File RoadmapTranscript::File::fromBytes(const QByteArray& bytes)
{
    const Json json = duzudevi::JsonText::parse(bytes);
    const duzudevi::JsonObjectReader reader = duzudevi::JsonValueReader(json).asObject();
    File file;
    file.starts = reader.get<std::vector<Start>>("starts");
    file.changes = reader.get<std::vector<Change>>("changes");
    // Absent when no turn start is recorded. The snapshot's dates are in secondsSinceReference,
    // unlike the ISO 8601 dates of the roadmap file; toJson must write the same form.
    if (const auto snapshot = reader.optional("turnStart"))
        file.turnStart = Roadmap::fromJson(snapshot->json(), RoadmapDates::secondsSinceReference);
    return file;
}

Json RoadmapTranscript::File::toJson() const
{
    Json json = duzudevi::JsonObjectWriter().put("starts", starts).put("changes", changes).take();
    if (turnStart)
        json["turnStart"] = turnStart->toJson(RoadmapDates::secondsSinceReference);
    return json;
}

RoadmapTranscript::RoadmapTranscript(std::optional<QString> chatsDirectory)
    : m_chatsDirectory(std::move(chatsDirectory))
{
}

RoadmapTranscript::~RoadmapTranscript() = default;

RoadmapTranscript& RoadmapTranscript::shared()
{
    static RoadmapTranscript transcript;
    return transcript;
}

// The default folder is looked up when the path is needed, not at construction. A chat already in
// the cache keeps the guard for its first path.
std::optional<QString> RoadmapTranscript::fileURL(const QString& chatID) const
{
    return duzudevi::ChatStateStore::chatFileIn(
        m_chatsDirectory.value_or(duzudevi::ChatStateStore::current()->directoryURL()), chatID, fileName);
}

void RoadmapTranscript::recordTurnStart(const QString& chatID, Roadmap roadmap)
{
    // Each save writes the whole file, so the drawn glyphs' bytes are left out of the snapshot.
    // The roadmap came by value, and the caller's copy keeps them.
    for (RoadmapItem& item : roadmap.items)
        item.glyphImage.reset();
    update(chatID, [&roadmap](File& file) { file.turnStart = roadmap; });
}

void RoadmapTranscript::endTurn(const QString& chatID)
{
    // Saves the write when there is no snapshot to clear.
    if (entry(chatID).file.turnStart)
        clearTurnStart(chatID);
}

void RoadmapTranscript::clearTurnStart(const QString& chatID)
{
    update(chatID, [](File& file) { file.turnStart.reset(); });
}

void RoadmapTranscript::recordStart(const QString& chatID, Start start)
{
    update(chatID, [&start](File& file) { file.starts.push_back(start); });
}

void RoadmapTranscript::recordChange(const QString& chatID, Change change)
{
    update(chatID, [&change](File& file) { file.changes.push_back(change); });
}

std::optional<RoadmapTranscript::Start> RoadmapTranscript::start(const QString& chatID, Date at)
{
    // Returns a copy of the first match, so the caller's record does not depend on the cached
    // vector.
    return recordAt(entry(chatID).file.starts, at);
}

std::optional<RoadmapTranscript::Change> RoadmapTranscript::change(const QString& chatID, Date at)
{
    return recordAt(entry(chatID).file.changes, at);
}

std::optional<Roadmap> RoadmapTranscript::turnStart(const QString& chatID)
{
    return entry(chatID).file.turnStart;
}

// Reads the file once per chat and answers from memory afterwards. A chat without a path gets an
// empty file and no guard, so its marks live in memory only. No lock is taken here, so calls on
// one object must not overlap.
RoadmapTranscript::Entry& RoadmapTranscript::entry(const QString& chatID)
{
    auto cached = m_files.find(chatID);
    if (cached != m_files.end())
        return cached->second;
    Entry loaded;
    if (const std::optional<QString> path = fileURL(chatID)) {
        loaded.guard = std::make_shared<duzudevi::StateFileGuard>(*path);
        loaded.file = loaded.guard->load<File>(&File::fromBytes).value.value_or(File());
    }
    return m_files.emplace(chatID, std::move(loaded)).first->second;
}

void RoadmapTranscript::update(const QString& chatID, const std::function<void(File&)>& change)
{
    Entry& cached = entry(chatID);
    change(cached.file);
    save(chatID, cached);
}

void RoadmapTranscript::save(const QString& chatID, Entry& entry)
{
    const std::optional<QString> error = entry.guard
        ? writeFile(*entry.guard, duzudevi::JsonText::compact(entry.file.toJson()))
        : std::make_optional(QStringLiteral("The chat has no state folder."));
    // A failed save is logged, not thrown. The change stays in the cache, and since every save
    // writes the whole file, the next successful one includes it.
    if (error) {
        duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning,
                                       QStringLiteral("A chat's roadmap marks could not be saved"),
                                       {{QStringLiteral("action"), QStringLiteral("save_roadmap_transcript")},
                                        {QStringLiteral("chat_id"), chatID},
                                        {QStringLiteral("error"), *error}});
    }
}

void RoadmapTranscript::merge(const std::vector<Start>& starts, const std::vector<Change>& changes,
                              const QString& chatFolder)
{
    // Loading first keeps the marks and the turn start already in that file. Merging the same
    // records twice adds nothing, as their times are then known. Unlike save, a failed write
    // throws, so the caller learns that the marks did not arrive.
    duzudevi::StateFileGuard guard(duzudevi::Paths::appending(chatFolder, fileName));
    File file = guard.load<File>(&File::fromBytes).value.value_or(File());
    appendUnlessKnown(file.starts, starts);
    appendUnlessKnown(file.changes, changes);
    if (const std::optional<QString> error = writeFile(guard, duzudevi::JsonText::compact(file.toJson())))
        throw duzudevi::UserFacingError(QStringLiteral("The chat's roadmap marks could not be merged: ") + *error,
                                        QStringLiteral("roadmap_transcript_not_merged"));
}

} // namespace vosk
