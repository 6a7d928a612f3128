#include "Core/ProjectIcons/ProjectIconStore.h"

#include "Configuration/Vidiv.h"
#include "Foundation/Paths.h"
#include "Foundation/TaskLauncher.h"
#include "Core/Packs/CapabilityPack.h"
#include "Core/Probes/ProjectProbe.h"
#include "Storage/ProjectLayout.h"
#include "Core/WebsiteIcon/WebsiteIconLookup.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <functional>

#include <sys/resource.h>
#include <unistd.h>

namespace vosk {

namespace {

const QString loadAction = QStringLiteral("load_project_icon");

// Icons are small: a file that declares more pixels than this is no icon,
// and decoding it would only cost memory and time.
constexpr qint64 maximumSourcePixels = 64LL * 1024 * 1024;

// Icon work runs below the work of the screens: the worker's thread is
// niced, which on Linux applies to that thread alone.
void runAtLowPriority()
{
    thread_local const bool lowered = [] {
        constexpr int utilityNiceness = 10;
        return setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), utilityNiceness) == 0;
    }();
    Q_UNUSED(lowered);
}

std::optional<std::filesystem::file_time_type> modificationDate(const QString& file)
{
    std::error_code error;
    const auto stamp = std::filesystem::last_write_time(std::filesystem::path(QFile::encodeName(file).toStdString()), error);
    if (error)
        return std::nullopt;
    return stamp;
}

// The folders where a website icon may be, in the order to look.
QStringList websiteIconFolders(const QString& projectFolder)
{
    const duzudevi::ProjectLayout layout = duzudevi::ProjectLayout::detect(projectFolder);
    if (layout.isRepository())
        return {projectFolder};
    const QString projectName = duzudevi::Paths::lastComponent(duzudevi::Paths::standardized(projectFolder));
    QStringList names = layout.repositories();
    std::stable_partition(names.begin(), names.end(), [&projectName](const QString& name) { return name == projectName; });
    QStringList folders;
    for (const QString& name : names)
        folders.append(duzudevi::Paths::appending(projectFolder, name));
    folders.append(projectFolder);
    return folders;
}

// The index of the image with the greatest pixel width; on a tie the
// earlier one, with no readable width the first.
int widestImage(const QString& file)
{
    QImageReader reader(file);
    const int count = reader.imageCount();
    int chosen = 0;
    int widest = 0;
    for (int index = 0; index < count; ++index) {
        if (index > 0 && !reader.jumpToImage(index))
            break;
        const int width = reader.size().width();
        if (width > widest) {
            widest = width;
            chosen = index;
        }
    }
    return chosen;
}

} // namespace

namespace {

ProjectIconStore* madeSharedStore = nullptr;

} // namespace

ProjectIconStore& ProjectIconStore::shared()
{
    // Kept for the life of the process; its work ends while the application
    // still stands, before anything it reads is torn down.
    static ProjectIconStore* store = [] {
        auto* made = new ProjectIconStore;
        if (QCoreApplication* application = QCoreApplication::instance())
            connect(application, &QCoreApplication::aboutToQuit, made, [made] { made->endWork(); });
        madeSharedStore = made;
        return made;
    }();
    return *store;
}

void ProjectIconStore::endSharedWork()
{
    if (madeSharedStore)
        madeSharedStore->endWork();
}

ProjectIconStore::ProjectIconStore(QObject* parent)
    : QObject(parent)
{
}

ProjectIconStore::~ProjectIconStore()
{
    endWork();
}

void ProjectIconStore::endWork()
{
    for (const Load& load : std::as_const(m_loads))
        load.cancelled->store(true);
    m_loads.clear();
    m_worker.waitUntilIdle();
}

std::optional<ProjectIconStore::IconSource> ProjectIconStore::source(const QString& projectID) const
{
    const auto found = m_sources.constFind(projectID);
    if (found == m_sources.cend())
        return std::nullopt;
    return *found;
}

void ProjectIconStore::refresh(const QString& projectID, const std::optional<QString>& folder)
{
    if (!folder) {
        forget(projectID);
        return;
    }
    const std::optional<IconSource> previous = source(projectID);
    const bool hadIcon = m_icons.contains(projectID);
    cancelLoad(projectID);
    const Load started{++m_nextGeneration, std::make_shared<std::atomic_bool>(false)};
    m_loads.insert(projectID, started);
    duzudevi::launchTask(this, loadAction,
                         [store = QPointer<ProjectIconStore>(this), worker = &m_worker, projectID,
                          projectFolder = *folder, started, previous, hadIcon] {
                             return load(store, worker, projectID, projectFolder, started.generation, previous,
                                         hadIcon, started.cancelled);
                         });
}

void ProjectIconStore::forget(const QString& projectID)
{
    cancelLoad(projectID);
    m_sources.remove(projectID);
    if (m_icons.remove(projectID))
        emit iconsChanged(projectID);
}

void ProjectIconStore::cancelLoad(const QString& projectID)
{
    const auto running = m_loads.constFind(projectID);
    if (running == m_loads.cend())
        return;
    running->cancelled->store(true);
    m_loads.erase(running);
}

bool ProjectIconStore::isCurrent(const QString& projectID, quint64 generation) const
{
    const auto running = m_loads.constFind(projectID);
    return running != m_loads.cend() && running->generation == generation;
}

QCoro::Task<> ProjectIconStore::load(QPointer<ProjectIconStore> store, duzudevi::SerialQueue* worker,
                                     QString projectID, QString projectFolder, quint64 generation,
                                     std::optional<IconSource> previous, bool hadIcon,
                                     std::shared_ptr<std::atomic_bool> cancelled)
{
    std::function<std::optional<Found>()> work = [projectFolder, previous, hadIcon, cancelled] {
        runAtLowPriority();
        return find(projectFolder, previous, hadIcon, cancelled);
    };
    std::optional<Found> found;
    try {
        found = co_await worker->run(std::move(work));
    } catch (...) {
        // The load is over either way; the launcher logs what went wrong.
        if (store && store->isCurrent(projectID, generation))
            store->m_loads.remove(projectID);
        throw;
    }
    // A newer refresh or a forget replaced this one: its result is stale.
    if (!store || !store->isCurrent(projectID, generation))
        co_return;
    store->m_loads.remove(projectID);
    store->apply(projectID, std::move(found), previous, hadIcon);
}

std::optional<ProjectIconStore::Found> ProjectIconStore::find(const QString& projectFolder,
                                                              std::optional<IconSource> previous, bool hadIcon,
                                                              const std::shared_ptr<std::atomic_bool>& cancelled)
{
    // Superseded before it began: its result would go unused.
    if (cancelled->load())
        return std::nullopt;
    const std::optional<QString> file = iconFile(projectFolder);
    if (!file)
        return std::nullopt;
    Found found{{*file, modificationDate(*file)}, {}};
    // An unchanged file whose icon is shown is not decoded again.
    if ((hadIcon && found.source == previous) || cancelled->load())
        return found;
    found.image = decodeIcon(*file, thumbnailSize);
    return found;
}

void ProjectIconStore::apply(const QString& projectID, std::optional<Found> found,
                             const std::optional<IconSource>& previous, bool hadIcon)
{
    if (!found) {
        forget(projectID);
        return;
    }
    if (hadIcon && found->source == previous)
        return;
    // Said once per new file or new version of it, not on every refresh.
    if (found->image.isNull() && found->source != previous)
        duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning, QStringLiteral("A project's icon could not be decoded"),
                                       {{QStringLiteral("action"), loadAction}, {QStringLiteral("project_id"), projectID}});
    m_sources.insert(projectID, found->source);
    if (!found->image.isNull()) {
        m_icons.insert(projectID, std::move(found->image));
        emit iconsChanged(projectID);
    } else if (m_icons.remove(projectID)) {
        emit iconsChanged(projectID);
    }
}

std::optional<QString> ProjectIconStore::iconFile(const QString& projectFolder)
{
    const QString projectName = duzudevi::Paths::lastComponent(duzudevi::Paths::standardized(projectFolder));
    std::vector<RepositoryProbe> repositories = ProjectProbe::make(duzudevi::AgentScope(projectFolder)).repositories;
    std::stable_partition(repositories.begin(), repositories.end(), [&projectName](const RepositoryProbe& repository) {
        return repository.key == QLatin1String(".") || repository.key == projectName;
    });
    for (const RepositoryProbe& repository : repositories) {
        if (const auto pack = CapabilityPack::packForRepoType(repository.type)) {
            if (std::optional<QString> file = pack->iconURL(repository))
                return file;
        }
    }
    for (const QString& folder : websiteIconFolders(projectFolder)) {
        if (std::optional<QString> file = WebsiteIcon::iconURL(folder))
            return file;
    }
    return std::nullopt;
}

QImage ProjectIconStore::decodeIcon(const QString& file, int maxPixelSize)
{
    // Only a regular file: a named pipe would block the worker for good, and
    // a device never ends.
    if (!QFileInfo(file).isFile())
        return {};
    const int chosen = widestImage(file);
    QImageReader reader(file);
    reader.setAutoTransform(true);
    if (chosen > 0 && !reader.jumpToImage(chosen))
        return {};
    const QSize size = reader.size();
    if (size.isValid()) {
        if (qint64(size.width()) * size.height() > maximumSourcePixels)
            return {};
        if (size.width() > maxPixelSize || size.height() > maxPixelSize)
            reader.setScaledSize(size.scaled(maxPixelSize, maxPixelSize, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    }
    QImage image = reader.read();
    if (image.isNull())
        return {};
    // Formats that cannot tell their size before reading are scaled after.
    if (image.width() > maxPixelSize || image.height() > maxPixelSize)
        image = image.scaled(maxPixelSize, maxPixelSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace vosk
