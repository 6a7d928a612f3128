#pragma once

#include "Foundation/UserFacingError.h"
#include "Core/Roadmap/Roadmap.h"

#include <QString>
#include <QHash>
#include <QStringList>

#include <functional>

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
        enum class Kind { emptyTitle, emptyDescription, unknownItem, nothingToChange, orderMismatch };
        MutationError(Kind kind, const QString& message);
        // "No roadmap item has the id <id>."
        static MutationError unknownItem(const QString& id);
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
        // Replaces the mockups; a picture stays only with the mockup that
        // already had it, and the others' pictures are deleted.
        std::optional<std::vector<RoadmapMockup>> mockups = std::nullopt;
    };

    // A ticket to add.
    struct ItemDraft {
        QString title;
        QString description;
        std::optional<QString> glyph = std::nullopt;
        std::vector<RoadmapMockup> mockups = {};
    };

    // The meta folder defaults to the configured one.
    explicit RoadmapStore(QString projectLocation, std::optional<QString> metaDirectory = std::nullopt);

    const QString& projectLocation() const { return m_projectLocation; }
    // None when the project folder names no usable state folder.
    std::optional<QString> fileURL() const;
    // The folder of the mockup pictures, "<imageID>.png" each.
    std::optional<QString> mockupsFolder() const;
    // Where the mockup's picture is; none when it is not drawn or its id is
    // not one plain file name, so an id from the file never points elsewhere.
    std::optional<QString> mockupPicturePath(const RoadmapMockup& mockup) const;

    // The stored roadmap; a missing, unreadable or undecodable file is the empty roadmap.
    Roadmap read() const;
    // Changes the ticket's given fields (texts trimmed; blank ones count as
    // absent; a new glyph drops the drawn one) and its update date, writes
    // the file and gives the roadmap as stored. Throws MutationError, or a
    // UserFacingError when the file cannot be written.
    Roadmap updateItem(const QString& id, const ItemUpdate& update);
    // Appends each draft as a new pending ticket with a new id; its mockups
    // start undrawn.
    Roadmap addItems(const std::vector<ItemDraft>& drafts);
    // Removes the tickets and their mockup pictures; every id must be known.
    Roadmap removeItems(const QStringList& ids);
    // Stores the drawn glyphs (PNG bytes) by ticket id; every id must be known.
    Roadmap setGlyphs(const QHash<QString, QByteArray>& glyphs);
    // Stores the drawn picture of one of a ticket's mockups under a new image
    // id, replacing the picture it had.
    Roadmap storeMockupPicture(const QString& itemID, const QString& mockupID, const QByteArray& png);
    // Puts the tickets in the given order, which names every ticket once.
    Roadmap reorder(const QStringList& ids);
    // Stores the whole roadmap in place of the stored one, as a project's
    // earlier roadmap is brought over. Throws UserFacingError when the file
    // cannot be written.
    Roadmap adopt(const Roadmap& roadmap);

private:
    std::optional<QString> stateFolderFile(const QString& name) const;
    // Reads the roadmap, applies the change and writes it, all under the
    // lock, then announces it. The change throws to leave the file alone.
    Roadmap mutate(const QString& action, const std::function<void(Roadmap&)>& change);
    void removeMockupPictures(const RoadmapItem& item) const;
    // Deletes the pictures the earlier ticket had that the later one no longer names.
    void removeDroppedPictures(const RoadmapItem& before, const RoadmapItem& after) const;
    void removePicture(const QString& imageID) const;

    QString m_projectLocation;
    std::optional<QString> m_metaDirectory;
};

} // namespace vosk
