#pragma once

#include "Foundation/Date.h"
#include "Json/Json.h"
#include "Core/Roadmap/Roadmap.h"
#include "Core/Roadmap/RoadmapChangeSummary.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace duzudevi {
class JsonObjectReader;
class StateFileGuard;
} // namespace duzudevi

namespace vosk {

// What each chat did to its project's roadmap, kept in "roadmap.json" of the
// chat's state folder: the tickets it started, the roadmap changes its
// answers showed, and the roadmap as its running turn began. The transcript
// finds starts and changes by the time of the history entry they belong to.
// Written compact with dates in seconds since 2001; every chat's file stays
// cached once touched. Main thread only, except merge.
class RoadmapTranscript {
public:
    static inline const QString fileName = QStringLiteral("roadmap.json");

    struct Start {
        duzudevi::Date at;
        QString itemID;
        QString title;

        static Start fromJson(const duzudevi::JsonObjectReader& reader);
        duzudevi::Json toJson() const;
        bool operator==(const Start&) const = default;
    };

    struct Change {
        duzudevi::Date at;
        RoadmapChangeSummary summary;

        static Change fromJson(const duzudevi::JsonObjectReader& reader);
        duzudevi::Json toJson() const;
        bool operator==(const Change&) const = default;
    };

    // Over the chats folder given, else the current chat state store's.
    explicit RoadmapTranscript(std::optional<QString> chatsDirectory = std::nullopt);
    ~RoadmapTranscript();
    RoadmapTranscript(const RoadmapTranscript&) = delete;
    RoadmapTranscript& operator=(const RoadmapTranscript&) = delete;

    static RoadmapTranscript& shared();

    // None for an id that cannot name a folder.
    std::optional<QString> fileURL(const QString& chatID) const;

    // Keeps the roadmap, without drawn glyphs, as the chat's turn snapshot.
    void recordTurnStart(const QString& chatID, Roadmap roadmap);
    // The turn is over: drops the snapshot when there is one; writes nothing otherwise.
    void endTurn(const QString& chatID);
    // Drops the snapshot and saves.
    void clearTurnStart(const QString& chatID);
    void recordStart(const QString& chatID, Start start);
    void recordChange(const QString& chatID, Change change);

    // The record made at that time, within a millisecond.
    std::optional<Start> start(const QString& chatID, duzudevi::Date at);
    std::optional<Change> change(const QString& chatID, duzudevi::Date at);
    std::optional<Roadmap> turnStart(const QString& chatID);

    // Adds to the chat folder's file the starts and changes whose time no
    // record of the file holds yet (within a millisecond); the snapshot
    // stays. Uses no transcript's cache. Throws UserFacingError. Any thread.
    static void merge(const std::vector<Start>& starts, const std::vector<Change>& changes, const QString& chatFolder);

private:
    struct File {
        std::vector<Start> starts;
        std::vector<Change> changes;
        std::optional<Roadmap> turnStart;

        // Throws JsonDecodeError.
        static File fromBytes(const QByteArray& bytes);
        duzudevi::Json toJson() const;
    };
    struct Entry {
        File file;
        // Follows what was read, so a file that could not be read is never written over.
        std::shared_ptr<duzudevi::StateFileGuard> guard;
    };

    Entry& entry(const QString& chatID);
    // Applies the change to the chat's file and saves it; a failed save is
    // logged and the change stays cached.
    void update(const QString& chatID, const std::function<void(File&)>& change);
    void save(const QString& chatID, Entry& entry);

    const std::optional<QString> m_chatsDirectory;
    std::map<QString, Entry> m_files;
};

} // namespace vosk
