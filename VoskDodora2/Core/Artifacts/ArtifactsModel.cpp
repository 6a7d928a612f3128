/*
 * Collects the files in chats' scratchpads and groups them into sections by project. A scan first
 * copies the chats, their folders and the project names, then reads the folders in the background
 * and publishes the result to the model. Each scan raises a generation number, and a result of an
 * older generation is dropped, so an earlier scan that ends late cannot replace a newer one. The
 * background work uses only those copies and static functions, never the model itself.
 */
#include "Core/Artifacts/ArtifactsModel.h"

#include "Core/ChatLookup/ChatLookup.h"
#include "Foundation/BackgroundWork.h"
#include "Foundation/Paths.h"
#include "Foundation/TaskLauncher.h"
#include "Projects/ProjectsManager.h"
#include "Storage/ChatStore.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace vosk {

namespace {

namespace fs = std::filesystem;
using duzudevi::Date;

// Looks at the last component only, which is enough during a walk that does not enter hidden
// folders.
bool isHidden(const fs::path& path)
{
    return path.filename().native().starts_with('.');
}

std::optional<Date> modificationDate(const fs::directory_entry& entry)
{
    // The overload with an error code does not throw, so a file that vanishes during the walk
    // costs its date and not the whole scan.
    std::error_code error;
    const fs::file_time_type modified = entry.last_write_time(error);
    if (error)
        return std::nullopt;
    const auto sinceEpoch = std::chrono::file_clock::to_sys(modified).time_since_epoch();
    // Seconds are kept with their fraction, so files changed within one second can still be sorted
    // newest first.
    return Date::fromUnixSeconds(std::chrono::duration<double>(sinceEpoch).count());
}

std::optional<qint64> fileSize(const fs::directory_entry& entry)
{
    std::error_code error;
    const std::uintmax_t size = entry.file_size(error);
    if (error)
        return std::nullopt;
    return qint64(size);
}

ScratchpadFile fileOf(const fs::directory_entry& entry, const QString& relativePath)
{
    // A size that cannot be read counts as 0, and an unreadable date puts the file last; the file
    // is listed all the same.
    return {relativePath, fileSize(entry).value_or(0), modificationDate(entry).value_or(artifactDistantPast)};
}

// Whether the item itself, not what a link names, is a regular file.
bool isRegularFile(const fs::directory_entry& entry)
{
    std::error_code error;
    const fs::file_status status = entry.symlink_status(error);
    return !error && fs::is_regular_file(status);
}

bool hasHiddenComponent(const QString& relative)
{
    const QStringList components = relative.split(u'/', Qt::SkipEmptyParts);
    return std::any_of(components.begin(), components.end(),
                       [](const QString& component) { return component.startsWith(u'.'); });
}

} // namespace

ArtifactsModel::ArtifactsModel(Filter filter, Services services, QObject* parent)
    : QObject(parent)
    , m_filter(std::move(filter))
    , m_services(std::move(services))
{
}

void ArtifactsModel::scan()
{
    std::vector<ArtifactSource> sources = gatherSources();
    ProjectNames names = projectNames();
    // If scan 1 is still reading when scan 2 starts, the number is 2 by the time scan 1 ends, and
    // its result is dropped.
    const quint64 generation = ++m_loadGeneration;
    // The task holds a QPointer and not the bare model, which may be destroyed while the folders
    // are read.
    duzudevi::launchTask(this, QStringLiteral("scan_artifacts"),
                         [model = QPointer<ArtifactsModel>(this), sources = std::move(sources), names = std::move(names),
                          generation] { return load(model, sources, names, generation); });
}

std::vector<ArtifactSource> ArtifactsModel::gatherSources() const
{
    std::vector<ArtifactSource> sources;
    for (const duzudevi::ChatThread& chat : m_services.chats->chatThreads()) {
        // With a project in the filter, chats outside projects are left out too, as an empty id
        // differs from a set one.
        if (m_filter.projectID && chat.projectID != m_filter.projectID)
            continue;
        const std::optional<QString> folder = m_services.places.chatFolder(chat.id);
        if (!folder)
            continue;
        sources.push_back({chat.id, chat.title, chat.projectID,
                           duzudevi::Paths::appending(*folder, QStringLiteral("scratchpad"))});
    }
    return sources;
}

ArtifactsModel::ProjectNames ArtifactsModel::projectNames()
{
    ProjectNames names;
    const duzudevi::ProjectsManager* manager = ChatLookup::projectsManager();
    // Without a manager the map stays empty, and sections with a project get the title "Project".
    if (!manager)
        return names;
    // The first of two projects that share an id names it.
    for (const auto& project : manager->projects())
        names.emplace(project->id(), project->name());
    return names;
}

QCoro::Task<> ArtifactsModel::load(QPointer<ArtifactsModel> model, std::vector<ArtifactSource> sources,
                                   ProjectNames names, quint64 generation)
{
    std::function<std::vector<ArtifactSection>()> work = [sources = std::move(sources), names = std::move(names)] {
        SourceFiles scanned;
        for (const ArtifactSource& source : sources)
            scanned.emplace_back(source, scratchpadFiles(source.scratchpad));
        return makeSections(scanned, names);
    };
    std::vector<ArtifactSection> sections = co_await duzudevi::runInBackground(std::move(work));
    // The pointer is tested first, as it is null once the model is gone; only then can the
    // generation be read.
    if (model && model->m_loadGeneration == generation)
        model->publish(std::move(sections));
}

void ArtifactsModel::publish(std::vector<ArtifactSection> sections)
{
    // The sections are in place before the signals, so a slot that reads them sees the new ones.
    // Loaded turns true once, after the first published result, even an empty one.
    m_sections = std::move(sections);
    emit sectionsChanged();
    if (!m_isLoaded) {
        m_isLoaded = true;
        emit isLoadedChanged();
    }
}

std::vector<ScratchpadFile> ArtifactsModel::scratchpadFiles(const QString& scratchpad)
{
    std::vector<ScratchpadFile> files;
    std::error_code error;
    // Links to folders are not entered: the iterator follows none by default.
    fs::recursive_directory_iterator entries(fs::path(scratchpad.toStdString()),
                                             fs::directory_options::skip_permission_denied, error);
    // A scratchpad that does not exist sets the error at once, so the loop does not run and the
    // list is empty. An error later ends the walk and keeps the files found so far.
    for (const fs::recursive_directory_iterator end; !error && entries != end; entries.increment(error)) {
        const fs::directory_entry& entry = *entries;
        if (isHidden(entry.path())) {
            // Without this the walk would go on into a hidden folder such as ".git", only for
            // relativePath to turn down each file in it.
            entries.disable_recursion_pending();
            continue;
        }
        if (!isRegularFile(entry))
            continue;
        const std::optional<QString> path =
            relativePath(QString::fromStdString(entry.path().string()), scratchpad);
        if (!path)
            continue;
        files.push_back(fileOf(entry, *path));
    }
    return files;
}

ScratchpadFile ArtifactsModel::scratchpadFile(const QString& filePath, const QString& relativePath)
{
    std::error_code error;
    // An entry that cannot be read answers with the fallbacks.
    const fs::directory_entry entry(fs::path(filePath.toStdString()), error);
    return fileOf(entry, relativePath);
}

std::vector<ArtifactSection> ArtifactsModel::makeSections(const SourceFiles& sources, const ProjectNames& projectNames)
{
    std::vector<ArtifactSection> sections;
    for (const auto& [source, files] : sources) {
        // A chat without files makes no section, so no section is ever empty; the sorting below
        // relies on that when it takes the first item.
        if (files.empty())
            continue;
        // Two empty project ids are equal, so the chats outside projects meet in one section.
        auto section = std::find_if(sections.begin(), sections.end(),
                                    [&projectID = source.projectID](const ArtifactSection& each) { return each.projectID == projectID; });
        if (section == sections.end()) {
            std::optional<QString> title;
            if (source.projectID) {
                const auto name = projectNames.find(*source.projectID);
                title = name != projectNames.end() ? name->second : QStringLiteral("Project");
            }
            // Inserting may move the sections in memory, so the iterator is taken anew from the
            // insertion.
            section = sections.insert(sections.end(), ArtifactSection{source.projectID, title, {}});
        }
        for (const ScratchpadFile& file : files)
            section->items.push_back(ArtifactItem::make(source, file));
    }
    // Has to come before the sections are sorted, as that reads each section's first item as its
    // newest. Items with equal dates keep the order they were gathered in.
    for (ArtifactSection& section : sections)
        std::stable_sort(section.items.begin(), section.items.end(),
                         [](const ArtifactItem& a, const ArtifactItem& b) { return a.modifiedAt > b.modifiedAt; });
    std::stable_sort(sections.begin(), sections.end(), [](const ArtifactSection& a, const ArtifactSection& b) {
        // The section without a project goes first whatever its dates. With newest files from day
        // 1 (no project), day 3 (A) and day 5 (B), the order is no project, B, A.
        if (!a.projectID || !b.projectID)
            return !a.projectID && b.projectID;
        return a.items.front().modifiedAt > b.items.front().modifiedAt;
    });
    return sections;
}

std::optional<QString> ArtifactsModel::relativePath(const QString& file, const QString& folder)
{
    // The second pair helps when only one of the paths goes through a link: with "/link" naming
    // "/real", the file "/real/a.txt" is not below "/link" as written, but is once both are
    // resolved, giving "a.txt".
    const std::pair<QString, QString> candidates[] = {
        {duzudevi::Paths::standardized(file), duzudevi::Paths::standardized(folder)},
        {duzudevi::Paths::resolved(file), duzudevi::Paths::resolved(folder)},
    };
    for (const auto& [filePath, folderPath] : candidates) {
        // The closing slash keeps "/pad2/a.txt" from counting as inside "/pad"; a folder that ends
        // with one, such as "/", gets no second.
        const QString prefix = folderPath.endsWith(u'/') ? folderPath : folderPath + u'/';
        if (!filePath.startsWith(prefix))
            continue;
        const QString relative = filePath.mid(prefix.size());
        // The first pair that matches decides: a hidden component gives none at once, without a
        // try at the resolved paths. Each component is tested, so "a/.b/c.txt" is turned down
        // although its file name is not hidden.
        if (relative.isEmpty() || hasHiddenComponent(relative))
            return std::nullopt;
        return relative;
    }
    return std::nullopt;
}

} // namespace vosk
