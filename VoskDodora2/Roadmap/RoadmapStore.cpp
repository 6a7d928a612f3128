/*
 * Reads and changes a project's roadmap as one whole JSON file, keeping no roadmap in memory
 * between calls. Both a read and an update resolve the path, take the shared lock and load through
 * a StateFileGuard. An update then alters one item, replaces the file through that same guard and
 * announces the change.
 */
#include "Roadmap/RoadmapStore.h"

#include "AppShell/AppNotifications.h"
#include "Foundation/Paths.h"
#include "Json/JsonDecodeError.h"
#include "Json/JsonText.h"
#include "Storage/ProjectStateStore.h"
#include "Storage/StateFileGuard.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace vosk {

namespace {

// One mutex serves every store, whatever its project, because separate RoadmapStore objects can
// name the same file. It is not recursive, so code that holds it, such as updateItem(), must not
// call read().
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
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    return text->trimmed();
}

void apply(RoadmapItem& item, const RoadmapStore::ItemUpdate& update)
{
    if (const auto title = givenText(update.title))
        item.title = *title;
    if (const auto description = givenText(update.description))
        item.description = *description;
    if (update.status)
        item.status = *update.status;
    // The same glyph given again keeps the drawn image; only a different one discards it, since
    // that picture belongs to the old glyph.
    if (const auto glyph = givenText(update.glyph); glyph && glyph != item.glyph) {
        item.glyph = glyph;
        item.glyphImage.reset();
    }
    // The file keeps whole seconds; the roadmap given back equals the one stored.
    item.updatedAt = duzudevi::Date::fromUnixSeconds(std::floor(duzudevi::Date::now().unixSeconds()));
}

} // namespace

RoadmapStore::MutationError::MutationError(Kind kind, const QString& message)
    : UserFacingError(message, QStringLiteral("roadmap_mutation"))
    , m_kind(kind)
{
}

RoadmapStore::RoadmapStore(QString projectLocation, std::optional<QString> metaDirectory)
    : m_projectLocation(std::move(projectLocation))
    , m_metaDirectory(std::move(metaDirectory))
{
}

std::optional<QString> RoadmapStore::stateFolderFile(const QString& name) const
{
    // A state folder that cannot be worked out becomes "none" here, which read() answers with the
    // empty roadmap and updateItem() with an error.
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

Roadmap RoadmapStore::updateItem(const QString& id, const ItemUpdate& update)
{
    // The same blank test as in apply(), so an update whose only field is a title of spaces is
    // refused here instead of merely moving the update date.
    if (!givenText(update.title) && !givenText(update.description) && !givenText(update.glyph) && !update.status)
        throw MutationError(MutationError::Kind::nothingToChange, QStringLiteral("Nothing to change was given."));
    const std::optional<QString> path = fileURL();
    if (!path)
        throw duzudevi::UserFacingError(QStringLiteral("The project has no state folder for its roadmap."),
                                        QStringLiteral("roadmap_not_saved"));
    const std::scoped_lock guard(storeLock());
    duzudevi::StateFileGuard file(*path);
    // When the file is missing or fails to decode, the lookup below runs on the empty roadmap and
    // throws before replace(), so the file on disk is not overwritten.
    Roadmap roadmap = file.load<Roadmap>(decodeRoadmap).value.value_or(Roadmap::empty());
    const auto item = std::find_if(roadmap.items.begin(), roadmap.items.end(),
                                   [&id](const RoadmapItem& candidate) { return candidate.id == id; });
    if (item == roadmap.items.end())
        throw MutationError(MutationError::Kind::unknownItem, QStringLiteral("No roadmap item has the id ") + id + u'.');
    apply(*item, update);

    QDir().mkpath(QFileInfo(*path).path());
    const QByteArray bytes = duzudevi::JsonText::pretty(roadmap.toJson(RoadmapDates::iso8601));
    if (const std::optional<QString> error = file.replace(bytes, QStringLiteral("update_roadmap_item")))
        throw duzudevi::UserFacingError(QStringLiteral("The roadmap couldn't be saved: ") + *error,
                                        QStringLiteral("roadmap_not_saved"));
    // Reached only after replace() reported no error, so a failed save announces nothing.
    AppNotifications::shared().postRoadmapStoreDidChange(m_projectLocation);
    return roadmap;
}

} // namespace vosk
