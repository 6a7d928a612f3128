/*
 * Keeps an in-memory copy of one project's roadmap for the interface and passes the user's edits
 * to the store. Change announcements start a background read whose result goes through apply;
 * edits run at once in edit and publish the stored roadmap directly. Both ways meet in write,
 * which signals only real differences and refreshes the glyph images. A generation counter, raised
 * by each reload and each successful edit, keeps a read that began earlier from replacing newer
 * data.
 */
#include "Core/Roadmap/ProjectRoadmapModel.h"

#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Core/Application/AppNotifications.h"
#include "Core/ChatLookup/ChatLookup.h"
#include "Core/Roadmap/RoadmapGlyphJobs.h"
#include "Configuration/Vidiv.h"
#include "Foundation/BackgroundWork.h"
#include "Foundation/Paths.h"
#include "Foundation/TaskLauncher.h"
#include "Core/Probes/ProjectProbe.h"
#include "Projects/ProjectModel.h"
#include "Projects/ProjectsManager.h"

#include <QDir>
#include <QSet>

#include <algorithm>
#include <map>
#include <memory>

namespace vosk {

// Gives one model per folder, keyed by the standardized path so that different spellings share it.
// Entries are not removed here and the models sit behind pointers, so a returned reference stays
// valid as the map grows. The map has no lock, so callers have to stay on one thread.
ProjectRoadmapModel& ProjectRoadmapModel::shared(const QString& projectFolder)
{
    static std::map<QString, std::unique_ptr<ProjectRoadmapModel>> registry;
    std::unique_ptr<ProjectRoadmapModel>& model = registry[duzudevi::Paths::standardized(projectFolder)];
    if (!model)
        model = std::make_unique<ProjectRoadmapModel>(projectFolder, false);
    return *model;
}

// Stands in where there is no project. It connects to no announcements, never reads, and refuses
// edits and glyph drawing, so the placeholder folder is not touched through them.
ProjectRoadmapModel& ProjectRoadmapModel::inert()
{
    static ProjectRoadmapModel model(duzudevi::Paths::appending(QDir::tempPath(), QStringLiteral("no-project")), true);
    return model;
}

ProjectRoadmapModel::ProjectRoadmapModel(QString projectLocation, bool isInert, QObject* parent)
    : QObject(parent)
    , m_projectLocation(std::move(projectLocation))
    , m_isInert(isInert)
    , m_store(m_projectLocation)
{
    if (m_isInert)
        return;
    const auto reloadWhenAbout = [this](const QString& projectFolder) {
        if (isAbout(projectFolder))
            reload();
    };
    // Announcements made on other threads arrive queued on the main thread.
    connect(&AppNotifications::shared(), &AppNotifications::roadmapStoreDidChange, this, reloadWhenAbout);
    connect(&AppNotifications::shared(), &AppNotifications::roadmapSwitchDidChange, this, reloadWhenAbout);
    connect(&AppNotifications::shared(), &AppNotifications::runConfigurationStoreDidChange, this, reloadWhenAbout);
    reload();
}

bool ProjectRoadmapModel::isAbout(const QString& projectFolder) const
{
    return duzudevi::Paths::standardized(projectFolder) == duzudevi::Paths::standardized(m_projectLocation);
}

void ProjectRoadmapModel::reload()
{
    if (m_isInert)
        return;
    // Only the read holding the latest number may publish. If reload 4 is still running when
    // reload 5 starts, the result of 4 is dropped even if it finishes last, and the reloading flag
    // stays set until 5 is done.
    const quint64 generation = ++m_reloadGeneration;
    m_isReloading = true;
    duzudevi::launchTask(this, QStringLiteral("reload_roadmap"),
                         [model = QPointer<ProjectRoadmapModel>(this), location = m_projectLocation, generation] {
                             return load(model, location, generation);
                         });
}

// The model may be destroyed while the read runs, so it is held by a QPointer and tested after the
// await. The background work gets only a copy of the path and never touches the model.
QCoro::Task<> ProjectRoadmapModel::load(QPointer<ProjectRoadmapModel> model, QString projectLocation, quint64 generation)
{
    std::function<Read()> work = [projectLocation] { return readProject(projectLocation); };
    Read read = co_await duzudevi::runInBackground(std::move(work));
    if (model && model->m_reloadGeneration == generation) {
        model->m_isReloading = false;
        model->apply(std::move(read));
    }
}

ProjectRoadmapModel::Read ProjectRoadmapModel::readProject(const QString& projectLocation)
{
    return {RoadmapStore(projectLocation).read(), ProjectProbe::make(duzudevi::AgentScope(projectLocation)).roadmap};
}

void ProjectRoadmapModel::apply(Read read)
{
    // Must be worked out before write replaces the old roadmap, or the change from none to some
    // could not be seen.
    const bool hadRoadmap = m_probe && !m_roadmap.items.empty();
    write(std::move(read.roadmap));
    if (read.probe != m_probe) {
        m_probe = read.probe;
        emit probeChanged();
    }
    // Counts a roadmap that appears while the project is already open. If the first read finds
    // five items the count stays 0, because m_hasRead is still false; if the first read finds none
    // and a later one finds five with the probe set, it goes up by 1.
    if (m_hasRead && !hadRoadmap && m_probe && !m_roadmap.items.empty()) {
        ++m_landings;
        emit landingsChanged();
    }
    m_hasRead = true;
}

// An equal roadmap ends here without a signal, so the read that follows an edit does not announce
// the same content twice. Handlers of roadmapChanged run before the glyphs are refreshed and can
// still see the earlier images.
void ProjectRoadmapModel::write(Roadmap roadmap)
{
    if (roadmap == m_roadmap)
        return;
    m_roadmap = std::move(roadmap);
    emit roadmapChanged();
    publishGlyphs();
}

// Builds the images by item id, decoding only bytes not seen in the last round. Reusing the cached
// QImage also keeps its cacheKey, which the comparison below relies on to tell whether a picture
// changed.
void ProjectRoadmapModel::publishGlyphs()
{
    QHash<QByteArray, QImage> cache;
    QHash<QString, QImage> glyphs;
    for (const RoadmapItem& item : m_roadmap.items) {
        if (!item.glyphImage)
            continue;
        QImage image = m_glyphCache.value(*item.glyphImage);
        if (image.isNull())
            image = QImage::fromData(*item.glyphImage);
        // Bytes that do not decode leave the item without an image and are not cached, so they are
        // tried again at the next roadmap change.
        if (image.isNull())
            continue;
        cache.insert(*item.glyphImage, image);
        glyphs.insert(item.id, image);
    }
    // The new cache holds only images still in use, so those of removed or redrawn items are let
    // go.
    m_glyphCache = std::move(cache);
    // Equal sizes plus a match for each new entry mean that no glyph was added, dropped or
    // replaced. A changed title or status alone therefore gives no glyph signal.
    const bool sameImages = glyphs.size() == m_glyphs.size()
        && std::all_of(glyphs.keyValueBegin(), glyphs.keyValueEnd(), [this](const auto& entry) {
               const auto published = m_glyphs.constFind(entry.first);
               return published != m_glyphs.constEnd() && published->cacheKey() == entry.second.cacheKey();
           });
    if (sameImages)
        return;
    m_glyphs = std::move(glyphs);
    emit glyphsChanged();
}

// Runs the change on the calling thread and gives the roadmap as stored, or none when the model is
// inert or the change throws. A failure is logged under the action's name and leaves the published
// roadmap as it was.
std::optional<Roadmap> ProjectRoadmapModel::edit(const QString& action, const std::function<Roadmap()>& change)
{
    if (m_isInert)
        return std::nullopt;
    try {
        Roadmap stored = change();
        // A read begun before the edit may hold the old roadmap; the store's
        // announcement of the edit starts the read that counts.
        ++m_reloadGeneration;
        m_isReloading = false;
        // Published at once, so the interface shows the edit without waiting for the next read.
        write(stored);
        return stored;
    } catch (const std::exception& error) {
        duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::error, QStringLiteral("A roadmap edit failed"),
                                       {{QStringLiteral("action"), action},
                                        {QStringLiteral("error"), duzudevi::UserFacingError::descriptionOf(error)}});
        return std::nullopt;
    }
}

bool ProjectRoadmapModel::setStatus(const QString& id, RoadmapItemStatus status)
{
    return edit(QStringLiteral("set_roadmap_item_status"), [&] { return m_store.updateItem(id, {.status = status}); })
        .has_value();
}

std::optional<QString> ProjectRoadmapModel::addItem(const QString& title, const QString& description,
                                                    const std::optional<QString>& glyph)
{
    // The store returns the whole roadmap rather than the new id, so the ids known before the edit
    // are noted to find it: with a and b known and a, b, c stored, the new item is c.
    QSet<QString> known;
    for (const RoadmapItem& item : m_roadmap.items)
        known.insert(item.id);
    const std::optional<Roadmap> stored = edit(QStringLiteral("add_roadmap_item"), [&] {
        return m_store.addItems({{title, description, glyph}});
    });
    if (!stored)
        return std::nullopt;
    const auto added = std::find_if(stored->items.begin(), stored->items.end(),
                                    [&known](const RoadmapItem& item) { return !known.contains(item.id); });
    if (added == stored->items.end())
        return std::nullopt;
    const QString id = added->id;
    captureEdit(QStringLiteral("roadmap_item_added"), {{QStringLiteral("roadmap_item_id"), id}});
    // Comes after the edit because drawGlyph looks the item up in the published roadmap, which
    // holds it only by then.
    drawGlyph(id);
    return id;
}

void ProjectRoadmapModel::drawGlyph(const QString& itemID)
{
    if (m_isInert)
        return;
    const std::optional<RoadmapItem> item = m_roadmap.item(itemID);
    // A job starts only for an item that describes a glyph and has no picture yet, so calling this
    // again for a finished glyph does nothing.
    if (!item || !item->glyph || item->glyph->trimmed().isEmpty() || item->glyphImage)
        return;
    RoadmapGlyphJobs::shared().startForHandWritten(m_projectLocation, *item);
}

bool ProjectRoadmapModel::reorder(const QStringList& ids)
{
    if (!edit(QStringLiteral("reorder_roadmap"), [&] { return m_store.reorder(ids); }))
        return false;
    captureEdit(QStringLiteral("roadmap_reordered"), {{QStringLiteral("roadmap_item_count"), ids.size()}});
    return true;
}

bool ProjectRoadmapModel::removeItem(const QString& id)
{
    if (!edit(QStringLiteral("remove_roadmap_item"), [&] { return m_store.removeItems({id}); }))
        return false;
    captureEdit(QStringLiteral("roadmap_item_deleted"), {{QStringLiteral("roadmap_item_id"), id}});
    return true;
}

// Roadmap edits are counted as submitted chats with a prompt length of 0; the source tells the
// kinds of edit apart. The properties come by value so that the two shared entries can be added to
// the caller's own.
void ProjectRoadmapModel::captureEdit(const QString& source, QVariantMap properties) const
{
    properties.insert(QStringLiteral("prompt_length"), 0);
    properties.insert(QStringLiteral("source"), source);
    if (const duzudevi::ProjectsManager* projects = ChatLookup::projectsManager()) {
        for (const auto& project : projects->projects()) {
            if (isAbout(project->path())) {
                ProductAnalyticsManager::captureProject(AnalyticsEvent::chatSubmitted, *project, properties);
                return;
            }
        }
    }
    // Reached when there is no projects manager or none of its projects has this folder; the edit
    // is then still counted, but without a project.
    ProductAnalyticsManager::capture(AnalyticsEvent::chatSubmitted, properties);
}

} // namespace vosk
