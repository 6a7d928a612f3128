/*
 * Finds the files of a web app, filters them, enforces the publishing limits and hashes what
 * remains. collectNow standardizes the folder and decides whether git's ignore rules apply, then
 * walk runs a FolderWalk over the tree. That object lists the root first, then takes waiting
 * folders from a stack until it is empty, passing each entry through visit and the kept files on
 * to collect. The result is sorted before it is returned, so the order in which the file system
 * lists entries does not show. Limit and read failures end the whole walk by exception.
 */
#include "Core/PublishFiles/PublishFileWalk.h"

#include "Configuration/Vidiv.h"
#include "Core/PublishFiles/PublishFileDigest.h"
#include "Core/PublishFiles/SiteEntryName.h"
#include "Foundation/Paths.h"
#include "Foundation/UserFacingError.h"
#include "Git/GitManager.h"
#include "Git/GitManagerIgnoreCheck.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <utility>

namespace vosk::PublishFileWalk {

namespace {

namespace fs = std::filesystem;

const QString entryPageName = QStringLiteral("index.html");
const QString containerEntryName = QStringLiteral("Dockerfile");

// Secrets whose names do not begin with "." (the hidden ones never belong
// to a site): private keys, certificates' keys and Terraform state.
bool isSecretFile(const QString& name)
{
    static const std::vector<QString> suffixes
        = {QStringLiteral(".pem"), QStringLiteral(".key"), QStringLiteral(".tfstate"), QStringLiteral(".tfstate.backup")};
    // Names are compared case-sensitively. The prefix test covers whatever begins with "id_", so
    // "id_rsa" and "id_rsa.pub" are left out, and so is an "id_card.png".
    return name.startsWith(QStringLiteral("id_"))
        || std::any_of(suffixes.begin(), suffixes.end(), [&name](const QString& suffix) { return name.endsWith(suffix); });
}

QString entryName(const fs::path& path)
{
    return QString::fromStdString(path.filename().string());
}

// Keeps relative paths free of a leading "/": "a.css" in the root stays "a.css", while in "css" it
// becomes "css/a.css".
QString childPath(const QString& folder, const QString& name)
{
    return folder.isEmpty() ? name : folder + u'/' + name;
}

// One walk below a root: the folders still to list, the files kept and their bytes.
class FolderWalk {
public:
    FolderWalk(const QString& root, const IgnoreTest* isIgnored)
        : m_root(root)
        , m_isIgnored(isIgnored)
    {
    }

    // Meant for one call per object, since the files are moved out and the byte total is not
    // reset.
    std::vector<PublishFile> run()
    {
        if (!listRoot())
            return {};
        while (!m_pending.empty()) {
            // Moved out before the pop, because list() may append to m_pending and reallocate it.
            // The last folder found is listed first.
            auto [folder, relativeFolder] = std::move(m_pending.back());
            m_pending.pop_back();
            list(folder, relativeFolder);
        }
        sortByPath(m_files);
        return std::move(m_files);
    }

private:
    // False for a root that is not there, which has no files.
    bool listRoot()
    {
        const fs::path root(m_root.toStdString());
        std::error_code error;
        fs::directory_iterator entries(root, error);
        if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory)
            return false;
        // The root's relative path is empty, so the error names the folder's last component
        // instead.
        if (error)
            throw PublishFilesError::unreadable(duzudevi::Paths::lastComponent(m_root));
        visitAll(std::move(entries), QString());
        return true;
    }

    void list(const fs::path& folder, const QString& relativeFolder)
    {
        std::error_code error;
        fs::directory_iterator entries(folder, error);
        // Gone since its parent was listed: nothing of it is left to publish.
        if (error == std::errc::no_such_file_or_directory)
            return;
        // A folder that has since been replaced by something else also ends here, since just a
        // missing one is passed over above.
        if (error)
            throw PublishFilesError::unreadable(relativeFolder);
        visitAll(std::move(entries), relativeFolder);
    }

    void visitAll(fs::directory_iterator entries, const QString& relativeFolder)
    {
        std::error_code error;
        // A failed step ends the listing, which would leave the rest of the folder out unseen.
        for (; entries != fs::directory_iterator(); entries.increment(error))
            visit(*entries, relativeFolder);
        if (error)
            throw PublishFilesError::unreadable(relativeFolder.isEmpty() ? duzudevi::Paths::lastComponent(m_root)
                                                                         : relativeFolder);
    }

    void visit(const fs::directory_entry& entry, const QString& relativeFolder)
    {
        std::error_code error;
        // Describes the entry itself and not a link's target, which the symlink test below relies
        // on. An entry whose status cannot be read is passed over and the walk goes on.
        const fs::file_status status = entry.symlink_status(error);
        if (error)
            return;
        const QString name = entryName(entry.path());
        const QString relativePath = childPath(relativeFolder, name);
        // Links are dropped before the folder test, so a link to a parent folder cannot send the
        // walk round in circles, and a linked folder outside the root is not entered.
        if (fs::is_symlink(status))
            return;
        if (fs::is_directory(status)) {
            // A folder left out here is not queued, so nothing beneath it is listed, counted or
            // hashed. The name test comes first and spares the ignore lookup for folders such as
            // "node_modules".
            if (!isLeftOutFolder(name) && !isIgnoredEntry(relativePath, true))
                m_pending.emplace_back(entry.path(), relativePath);
            return;
        }
        if (!fs::is_regular_file(status) || isLeftOutFile(name) || isIgnoredEntry(relativePath, false))
            return;
        collect(entry, relativePath);
    }

    bool isIgnoredEntry(const QString& relativePath, bool isFolder) const
    {
        return m_isIgnored && (*m_isIgnored)(relativePath, isFolder);
    }

    // The limits are tested in a fixed order, all before the file is read.
    void collect(const fs::directory_entry& entry, const QString& relativePath)
    {
        std::error_code error;
        const std::uintmax_t reported = entry.file_size(error);
        // An unreadable size counts as 0 towards the limits; the file still has to be hashed
        // successfully to be kept.
        const qint64 size = error ? 0 : qint64(reported);
        if (size > PublishFile::maximumBytes)
            throw PublishFilesError::fileTooLarge(relativePath);
        // The sum stops at the first file that crosses the limit. Two files of 60,000,000 bytes
        // give 60,000,000, then 120,000,000, which is above 104,857,600, so tooLarge carries
        // 120,000,000 and not the size of the whole folder.
        m_totalBytes += size;
        if (m_totalBytes > PublishFile::maximumBytes)
            throw PublishFilesError::tooLarge(m_totalBytes);
        // With 2000 files already kept, the next one throws and reports 2001, however many more
        // would follow.
        if (m_files.size() >= size_t(PublishFile::maximumFileCount))
            throw PublishFilesError::tooManyFiles(qint64(m_files.size()) + 1);
        const QString path = QString::fromStdString(entry.path().string());
        std::optional<QString> digest = PublishFileDigest::sha256Hex(path);
        if (!digest)
            throw PublishFilesError::unreadable(relativePath);
        m_files.push_back({relativePath, QUrl::fromLocalFile(path), size, std::move(*digest)});
    }

    QString m_root;
    // Borrowed, and null when no ignore rules apply. The test it points to has to outlive the
    // walk.
    const IgnoreTest* m_isIgnored;
    // Folders still to list, as the path on disk and the path relative to the root.
    std::vector<std::pair<fs::path, QString>> m_pending;
    std::vector<PublishFile> m_files;
    qint64 m_totalBytes = 0;
};

// The walk under the repository's ignore rules, or without them when git
// cannot give them; the walk's own failures pass through.
std::vector<PublishFile> walkRepository(const QString& root)
{
    try {
        // The walk finishes inside the callback, so the pointer to isIgnored is not used after the
        // callback returns.
        return duzudevi::GitManager::withIgnoreCheck(root, [&root](const IgnoreTest& isIgnored) {
            return walk(root, &isIgnored);
        });
    } catch (const PublishFilesError&) {
        // Rethrown ahead of the general handler, so that a limit or an unreadable folder found by
        // the walk is not taken for a git failure and answered with a second walk.
        throw;
    } catch (const std::exception& error) {
        duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning,
                                       QStringLiteral("Ignore rules unreadable; publishing without them"),
                                       {{QStringLiteral("action"), QStringLiteral("publish_files")},
                                        {QStringLiteral("error"), duzudevi::UserFacingError::descriptionOf(error)}});
    }
    // Starts over with a new FolderWalk, so files and bytes gathered before the failure are not
    // counted twice.
    return walk(root, nullptr);
}

} // namespace

std::vector<PublishFile> collectNow(const QString& folder, std::optional<bool> isContainer)
{
    const QString root = duzudevi::Paths::standardized(folder);
    // An explicit answer wins over the disk: with isContainer false, a folder holding a
    // "Dockerfile" still needs its "index.html".
    const bool container = isContainer.value_or(QFileInfo::exists(duzudevi::Paths::appending(root, containerEntryName)));
    std::vector<PublishFile> files
        = duzudevi::GitManager::isRepository(root) ? walkRepository(root) : walk(root, nullptr);
    // Checks the files that were kept, by their full relative path. "docs/index.html" does not
    // count, and neither does a top-level page that the ignore rules left out.
    const bool hasEntryPage = std::any_of(files.begin(), files.end(),
                                          [](const PublishFile& file) { return file.path == entryPageName; });
    // A missing root gives an empty list, which throws here for a static site but is returned as
    // it is for a container.
    if (!container && !hasEntryPage)
        throw PublishFilesError::noIndex();
    return files;
}

std::vector<PublishFile> walk(const QString& root, const IgnoreTest* isIgnored)
{
    return FolderWalk(root, isIgnored).run();
}

bool isLeftOutFolder(const QString& name)
{
    const std::vector<QString>& skipped = PublishFile::skippedFolderNames();
    return std::find(skipped.begin(), skipped.end(), name) != skipped.end() || !SiteEntryName::belongsToSite(name);
}

bool isLeftOutFile(const QString& name)
{
    return !SiteEntryName::belongsToSite(name) || isSecretFile(name);
}

// Orders by the UTF-8 bytes of the composed (NFC) path, so an "é" stored as one character or as
// "e" plus an accent sorts the same way. Byte order puts "B" before "a", and "a.txt" before "a/b",
// because "." is 0x2E and "/" is 0x2F. The stored path keeps its own spelling.
void sortByPath(std::vector<PublishFile>& files)
{
    std::vector<std::pair<QByteArray, PublishFile>> keyed;
    keyed.reserve(files.size());
    for (PublishFile& file : files)
        keyed.emplace_back(file.path.normalized(QString::NormalizationForm_C).toUtf8(), std::move(file));
    std::sort(keyed.begin(), keyed.end(), [](const auto& left, const auto& right) { return left.first < right.first; });
    files.clear();
    for (auto& [key, file] : keyed)
        files.push_back(std::move(file));
}

} // namespace vosk::PublishFileWalk
