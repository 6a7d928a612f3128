/*
 * Keeps a project's roadmap in one JSON file and its mockup pictures as PNG files in a folder
 * beside it. A change goes through mutate, which loads the roadmap, lets a callback edit the copy
 * in memory and then replaces the file. Picture files are handled outside that step, in a fixed
 * order: a new picture is on disk before the roadmap names it, and an old one is deleted only
 * after the roadmap without it is saved. All store objects share one lock, whatever project they
 * serve.
 */
#include "Core/Roadmap/RoadmapStore.h"

#include "Core/Application/AppNotifications.h"
#include "Foundation/Paths.h"
#include "Json/JsonDecodeError.h"
#include "Json/JsonText.h"
#include "Storage/PathComponent.h"
#include "Storage/ProjectStateStore.h"
#include "Storage/StateFile.h"
#include "Storage/StateFileGuard.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QUuid>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace vosk {

namespace {

// Held by read and by mutate. The mutex is not recursive, so a change callback must not call read
// or another changing method: it would wait for the lock its own thread holds.
std::mutex& storeLock()
{
    static std::mutex lock;
    return lock;
}

Roadmap decodeRoadmap(const QByteArray& bytes)
{
    return Roadmap::fromJson(duzudevi::JsonText::parse(bytes), RoadmapDates::iso8601);
}

// A text that is blank once trimmed counts as not given.
std::optional<QString> givenText(const std::optional<QString>& text)
{
    // A padded "  Plant list " comes back as "Plant list" and "   " as no text, so callers need to
    // test only the result.
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    return text->trimmed();
}

// The file keeps whole seconds; a roadmap given back equals the one stored.
duzudevi::Date wholeSecondsNow()
{
    return duzudevi::Date::fromUnixSeconds(std::floor(duzudevi::Date::now().unixSeconds()));
}

// Finds the first ticket with the id or throws, so callers use the result without a check. The
// reference points into roadmap.items and holds only until that vector grows or is rearranged.
RoadmapItem& itemWithID(Roadmap& roadmap, const QString& id)
{
    const auto item = std::find_if(roadmap.items.begin(), roadmap.items.end(),
                                   [&id](const RoadmapItem& candidate) { return candidate.id == id; });
    if (item == roadmap.items.end())
        throw RoadmapStore::MutationError::unknownItem(id);
    return *item;
}

RoadmapMockup& mockupWithID(RoadmapItem& item, const QString& id)
{
    const auto mockup = std::find_if(item.mockups.begin(), item.mockups.end(),
                                     [&id](const RoadmapMockup& candidate) { return candidate.id == id; });
    if (mockup == item.mockups.end())
        throw RoadmapStore::MutationError(RoadmapStore::MutationError::Kind::unknownItem,
                                          QStringLiteral("The roadmap item ") + item.id
                                              + QStringLiteral(" has no mockup with the id ") + id + u'.');
    return *mockup;
}

// The new mockups, each keeping a picture only when the same mockup already
// had it: a picture id never comes from the caller.
std::vector<RoadmapMockup> replacingMockups(const RoadmapItem& item, std::vector<RoadmapMockup> mockups)
{
    for (RoadmapMockup& mockup : mockups) {
        const auto stored = std::find_if(item.mockups.begin(), item.mockups.end(),
                                         [&mockup](const RoadmapMockup& old) { return old.id == mockup.id; });
        // Both ids must match. If m1 is stored with picture a, an incoming m1 with a keeps it,
        // while m1 with b, m1 with none and m2 with a all end up undrawn.
        if (stored == item.mockups.end() || stored->imageID != mockup.imageID)
            mockup.imageID.reset();
    }
    return mockups;
}

QString newImageID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

// A new ticket's mockups: a picture comes only from the image service later,
// and a mockup without an id gets one.
std::vector<RoadmapMockup> undrawnMockups(std::vector<RoadmapMockup> mockups)
{
    for (RoadmapMockup& mockup : mockups) {
        mockup.imageID.reset();
        if (mockup.id.isEmpty())
            mockup.id = newImageID();
    }
    return mockups;
}

void apply(RoadmapItem& item, const RoadmapStore::ItemUpdate& update)
{
    if (const auto title = givenText(update.title))
        item.title = *title;
    if (const auto description = givenText(update.description))
        item.description = *description;
    if (update.status)
        item.status = *update.status;
    // The drawing belongs to the old words, so it goes only when the words really differ; giving
    // the same words again keeps it.
    if (const auto glyph = givenText(update.glyph); glyph && glyph != item.glyph) {
        item.glyph = glyph;
        item.glyphImage.reset();
    }
    // An empty list is still a given list and clears the mockups; only an absent one leaves them.
    if (update.mockups)
        item.mockups = replacingMockups(item, *update.mockups);
    item.updatedAt = wholeSecondsNow();
}

} // namespace

RoadmapStore::MutationError::MutationError(Kind kind, const QString& message)
    : UserFacingError(message, QStringLiteral("roadmap_mutation"))
    , m_kind(kind)
{
}

RoadmapStore::MutationError RoadmapStore::MutationError::unknownItem(const QString& id)
{
    return MutationError(Kind::unknownItem, QStringLiteral("No roadmap item has the id ") + id + u'.');
}

RoadmapStore::RoadmapStore(QString projectLocation, std::optional<QString> metaDirectory)
    : m_projectLocation(std::move(projectLocation))
    , m_metaDirectory(std::move(metaDirectory))
{
}

// Turns a failure to work out the state folder into no path and lets the caller decide: read then
// answers the empty roadmap, while mutate throws.
std::optional<QString> RoadmapStore::stateFolderFile(const QString& name) const
{
    try {
        return duzudevi::Paths::appending(duzudevi::ProjectStateStore::stateDirectory(m_projectLocation, m_metaDirectory),
                                          name);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<QString> RoadmapStore::fileURL() const
{
    return stateFolderFile(fileName);
}

std::optional<QString> RoadmapStore::mockupsFolder() const
{
    return stateFolderFile(mockupsFolderName);
}

Roadmap RoadmapStore::read() const
{
    const std::optional<QString> path = fileURL();
    if (!path)
        return Roadmap::empty();
    const std::scoped_lock guard(storeLock());
    duzudevi::StateFileGuard file(*path);
    return file.load<Roadmap>(decodeRoadmap).value.value_or(Roadmap::empty());
}

Roadmap RoadmapStore::mutate(const QString& action, const std::function<void(Roadmap&)>& change)
{
    const std::optional<QString> path = fileURL();
    if (!path)
        throw duzudevi::UserFacingError(QStringLiteral("The project has no state folder for its roadmap."),
                                        QStringLiteral("roadmap_not_saved"));
    const std::scoped_lock guard(storeLock());
    duzudevi::StateFileGuard file(*path);
    Roadmap roadmap = file.load<Roadmap>(decodeRoadmap).value.value_or(Roadmap::empty());
    // The edit touches only this local copy. A throw here skips the write and the notice below,
    // and the lock is released on the way out.
    change(roadmap);
    QDir().mkpath(QFileInfo(*path).path());
    const QByteArray bytes = duzudevi::JsonText::pretty(roadmap.toJson(RoadmapDates::iso8601));
    if (const std::optional<QString> error = file.replace(bytes, action))
        throw duzudevi::UserFacingError(QStringLiteral("The roadmap couldn't be saved: ") + *error,
                                        QStringLiteral("roadmap_not_saved"));
    // Reached only after a successful write. The guard lives until the return, so the notice is
    // posted with the lock still held.
    AppNotifications::shared().postRoadmapStoreDidChange(m_projectLocation);
    return roadmap;
}

Roadmap RoadmapStore::updateItem(const QString& id, const ItemUpdate& update)
{
    // Checked before the lock and the file are touched. Blank texts are no change, so an update
    // with only the title "  " is refused here, while one with an empty mockups list goes on.
    if (!givenText(update.title) && !givenText(update.description) && !givenText(update.glyph) && !update.status
        && !update.mockups)
        throw MutationError(MutationError::Kind::nothingToChange, QStringLiteral("Nothing to change was given."));
    RoadmapItem before;
    RoadmapItem after;
    const Roadmap roadmap = mutate(QStringLiteral("update_roadmap_item"), [&](Roadmap& roadmap) {
        RoadmapItem& item = itemWithID(roadmap, id);
        before = item;
        apply(item, update);
        after = item;
    });
    removeDroppedPictures(before, after);
    return roadmap;
}

Roadmap RoadmapStore::setGlyphs(const QHash<QString, QByteArray>& glyphs)
{
    // An unknown id throws in the middle of the loop, yet no glyph is stored then, as the earlier
    // ones were set only in memory. The tickets' updatedAt stays as it was.
    return mutate(QStringLiteral("set_roadmap_glyphs"), [&glyphs](Roadmap& roadmap) {
        for (auto glyph = glyphs.begin(); glyph != glyphs.end(); ++glyph)
            itemWithID(roadmap, glyph.key()).glyphImage = glyph.value();
    });
}

Roadmap RoadmapStore::storeMockupPicture(const QString& itemID, const QString& mockupID, const QByteArray& png)
{
    const std::optional<QString> folder = mockupsFolder();
    // A fresh id gives the new picture its own file, so the old picture stays intact until the
    // roadmap has switched over.
    const QString imageID = newImageID();
    const std::optional<QString> path = mockupPicturePath(RoadmapMockup{QString(), QString(), QString(), imageID});
    if (!folder || !path || !QDir().mkpath(*folder) || duzudevi::StateFile::writeAtomically(*path, png))
        throw duzudevi::UserFacingError(QStringLiteral("The mockup picture couldn't be saved."),
                                        QStringLiteral("roadmap_not_saved"));
    std::optional<QString> replaced;
    try {
        const Roadmap roadmap = mutate(QStringLiteral("store_roadmap_mockup"), [&](Roadmap& roadmap) {
            RoadmapMockup& mockup = mockupWithID(itemWithID(roadmap, itemID), mockupID);
            replaced = mockup.imageID;
            mockup.imageID = imageID;
        });
        if (replaced)
            removePicture(*replaced);
        return roadmap;
    } catch (...) {
        // When mutate refuses or cannot save, the stored roadmap does not name the new file, so it
        // is removed before the error goes on.
        QFile::remove(*path);
        throw;
    }
}

// Builds and checks the whole batch before mutate is called, so one bad draft refuses all: of
// three drafts with the second untitled, none is added. The tickets of a batch share one creation
// time.
Roadmap RoadmapStore::addItems(const std::vector<ItemDraft>& drafts)
{
    std::vector<RoadmapItem> added;
    const duzudevi::Date now = wholeSecondsNow();
    for (const ItemDraft& draft : drafts) {
        RoadmapItem item;
        item.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
        item.title = givenText(draft.title).value_or(QString());
        item.description = givenText(draft.description).value_or(QString());
        if (item.title.isEmpty())
            throw MutationError(MutationError::Kind::emptyTitle, QStringLiteral("A roadmap item needs a title."));
        if (item.description.isEmpty())
            throw MutationError(MutationError::Kind::emptyDescription, QStringLiteral("A roadmap item needs a description."));
        item.glyph = givenText(draft.glyph);
        item.mockups = undrawnMockups(draft.mockups);
        item.createdAt = now;
        item.updatedAt = now;
        added.push_back(std::move(item));
    }
    return mutate(QStringLiteral("add_roadmap_items"), [&added](Roadmap& roadmap) {
        roadmap.items.insert(roadmap.items.end(), added.begin(), added.end());
    });
}

Roadmap RoadmapStore::removeItems(const QStringList& ids)
{
    std::vector<RoadmapItem> removed;
    const Roadmap roadmap = mutate(QStringLiteral("remove_roadmap_items"), [&ids, &removed](Roadmap& roadmap) {
        // These lookups serve only to throw on an unknown id before anything is moved.
        for (const QString& id : ids)
            itemWithID(roadmap, id);
        // Tickets to keep move to the front in their old order. With a, b, c and the id b, the
        // list becomes a, c, b and kept points at b. An id given twice does no harm, since only
        // membership is tested.
        const auto kept = std::stable_partition(roadmap.items.begin(), roadmap.items.end(),
                                                [&ids](const RoadmapItem& item) { return !ids.contains(item.id); });
        removed.assign(kept, roadmap.items.end());
        roadmap.items.erase(kept, roadmap.items.end());
    });
    for (const RoadmapItem& item : removed)
        removeMockupPictures(item);
    return roadmap;
}

Roadmap RoadmapStore::adopt(const Roadmap& roadmap)
{
    return mutate(QStringLiteral("adopt_roadmap"), [&roadmap](Roadmap& stored) { stored = roadmap; });
}

Roadmap RoadmapStore::reorder(const QStringList& ids)
{
    return mutate(QStringLiteral("reorder_roadmap"), [&ids](Roadmap& roadmap) {
        // Size, uniqueness and membership are all needed. For tickets a, b, c the list a, b fails
        // on size, a, a, b on uniqueness, and a, b, d because c is not in it.
        const bool eachOnce = qsizetype(roadmap.items.size()) == ids.size()
            && QSet<QString>(ids.begin(), ids.end()).size() == ids.size()
            && std::all_of(roadmap.items.begin(), roadmap.items.end(),
                           [&ids](const RoadmapItem& item) { return ids.contains(item.id); });
        if (!eachOnce)
            throw MutationError(MutationError::Kind::orderMismatch,
                                QStringLiteral("The new order must name every roadmap item exactly once."));
        std::vector<RoadmapItem> ordered;
        for (const QString& id : ids)
            ordered.push_back(itemWithID(roadmap, id));
        roadmap.items = std::move(ordered);
    });
}

std::optional<QString> RoadmapStore::mockupPicturePath(const RoadmapMockup& mockup) const
{
    const std::optional<QString> folder = mockupsFolder();
    if (!folder || !mockup.imageID)
        return std::nullopt;
    const QString fileName = *mockup.imageID + QStringLiteral(".png");
    if (!duzudevi::PathComponent::isSafe(fileName))
        return std::nullopt;
    return duzudevi::Paths::appending(*folder, fileName);
}

void RoadmapStore::removeMockupPictures(const RoadmapItem& item) const
{
    for (const RoadmapMockup& mockup : item.mockups) {
        if (mockup.imageID)
            removePicture(*mockup.imageID);
    }
}

void RoadmapStore::removeDroppedPictures(const RoadmapItem& before, const RoadmapItem& after) const
{
    for (const RoadmapMockup& mockup : before.mockups) {
        // Compares image ids, not mockup ids: with pictures a and b before and only a after, b is
        // deleted.
        const bool kept = std::any_of(after.mockups.begin(), after.mockups.end(),
                                      [&mockup](const RoadmapMockup& now) { return now.imageID == mockup.imageID; });
        if (mockup.imageID && !kept)
            removePicture(*mockup.imageID);
    }
}

void RoadmapStore::removePicture(const QString& imageID) const
{
    if (const std::optional<QString> path = mockupPicturePath(RoadmapMockup{QString(), QString(), QString(), imageID}))
        QFile::remove(*path);
}

} // namespace vosk
