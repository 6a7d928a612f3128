#pragma once

#include "Foundation/UserFacingError.h"
#include "Roadmap/Roadmap.h"

#include <QString>

#include <optional>

namespace vosk {

// A project's roadmap file, "roadmap.json" in the project's state folder:
// pretty-printed JSON with sorted keys and ISO 8601 dates. Changes are
// read-modify-writes under one process-wide lock, written atomically and
// announced on the main thread. Any thread.
class RoadmapStore {
public:
    static inline const QString fileName = QStringLiteral("roadmap.json");
    static inline const QString mockupsFolderName = QStringLiteral("roadmap-mockups");

    // Why a change was refused; the file is then unchanged.
    class MutationError : public duzudevi::UserFacingError {
    public:
        enum class Kind { unknownItem, nothingToChange };
        MutationError(Kind kind, const QString& message);
        Kind kind() const { return m_kind; }

    private:
        Kind m_kind;
    };

    // What updateItem changes; what is absent stays.
    struct ItemUpdate {
        std::optional<QString> title = std::nullopt;
        std::optional<QString> description = std::nullopt;
        std::optional<RoadmapItemStatus> status = std::nullopt;
        std::optional<QString> glyph = std::nullopt;
    };

    // The meta folder defaults to the configured one.
    explicit RoadmapStore(QString projectLocation, std::optional<QString> metaDirectory = std::nullopt);

    const QString& projectLocation() const { return m_projectLocation; }
    // None when the project folder names no usable state folder.
    std::optional<QString> fileURL() const;
    // The folder of the mockup pictures, "<imageID>.png" each.
    std::optional<QString> mockupsFolder() const;

    // The stored roadmap; a missing, unreadable or undecodable file is the empty roadmap.
    Roadmap read() const;
    // Changes the ticket's given fields (texts trimmed; blank ones count as
    // absent; a new glyph drops the drawn one) and its update date, writes
    // the file and gives the roadmap as stored. Throws MutationError, or a
    // UserFacingError when the file cannot be written.
    Roadmap updateItem(const QString& id, const ItemUpdate& update);

private:
    std::optional<QString> stateFolderFile(const QString& name) const;

    QString m_projectLocation;
    std::optional<QString> m_metaDirectory;
};

} // namespace vosk
