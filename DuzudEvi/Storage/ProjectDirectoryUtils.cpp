#include "Storage/ProjectDirectoryUtils.h"

#include "Configuration/Vidiv.h"
#include "Foundation/Paths.h"
#include "Storage/FileSystemError.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>

namespace duzudevi {

namespace {

namespace fs = std::filesystem;

QString fileName(const fs::path& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path.filename().native()));
}

struct DirectoryEntry {
    QString name;
    // The entry's own type: a link is a link, whatever it points to.
    fs::file_type type = fs::file_type::unknown;
};

// The folder's immediate entries sorted by name, so that callers see the same
// order on every file system. Entries that vanish while listed are left out.
std::vector<DirectoryEntry> listEntries(const QString& folder, std::error_code& error)
{
    std::vector<DirectoryEntry> entries;
    fs::directory_iterator iterator(Paths::fileSystemPath(folder), error);
    for (; !error && iterator != fs::directory_iterator(); iterator.increment(error)) {
        std::error_code statusError;
        const fs::file_status status = iterator->symlink_status(statusError);
        if (!statusError)
            entries.push_back({fileName(iterator->path()), status.type()});
    }
    if (error)
        return {};
    std::sort(entries.begin(), entries.end(),
              [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
    return entries;
}

std::optional<Date> creationDate(const QString& path)
{
    const QDateTime born = QFileInfo(path).birthTime();
    if (!born.isValid())
        return std::nullopt;
    return Date::fromDateTime(born);
}

void throwIfFailed(const std::error_code& error, const QString& operation, const QStringList& paths)
{
    if (error)
        throw FileSystemError(operation, paths, error.value());
}

void copyItem(const QString& source, const QString& target, fs::file_type type)
{
    std::error_code error;
    switch (type) {
    case fs::file_type::regular:
        // Fails when the target exists.
        fs::copy_file(Paths::fileSystemPath(source), Paths::fileSystemPath(target), fs::copy_options::none, error);
        break;
    case fs::file_type::symlink: {
        // The link itself, never what it points to: a link to a folder above
        // would otherwise copy without end.
        const fs::path linkTarget = fs::read_symlink(Paths::fileSystemPath(source), error);
        if (!error)
            fs::create_symlink(linkTarget, Paths::fileSystemPath(target), error);
        break;
    }
    default:
        // Devices, sockets and pipes have no place in a project copy.
        error = std::make_error_code(std::errc::operation_not_supported);
        break;
    }
    throwIfFailed(error, QStringLiteral("copy"), {source, target});
}

void copyContents(const QString& source, const QString& destination)
{
    std::error_code error;
    if (!fs::exists(fs::symlink_status(Paths::fileSystemPath(destination), error))) {
        fs::create_directories(Paths::fileSystemPath(destination), error);
        throwIfFailed(error, QStringLiteral("create the folder"), {destination});
    }
    const std::vector<DirectoryEntry> entries = listEntries(source, error);
    throwIfFailed(error, QStringLiteral("list"), {source});
    for (const DirectoryEntry& entry : entries) {
        const QString from = Paths::appending(source, entry.name);
        const QString to = Paths::appending(destination, entry.name);
        if (entry.type == fs::file_type::directory)
            copyContents(from, to);
        else
            copyItem(from, to, entry.type);
    }
}

} // namespace

std::vector<ProjectDirectoryUtils::ListedFolder> ProjectDirectoryUtils::projectFolders(const QString& folder)
{
    std::error_code error;
    const std::vector<DirectoryEntry> entries = listEntries(folder, error);
    if (error) {
        Vidiv::logger()->log(VidivLogLevel::warning, QStringLiteral("Could not list projects directory; reporting no projects"),
                             {{QStringLiteral("action"), QStringLiteral("discover_projects")},
                              {QStringLiteral("path"), folder},
                              {QStringLiteral("error"), QString::fromStdString(error.message())}});
        return {};
    }
    std::vector<ListedFolder> folders;
    for (const DirectoryEntry& entry : entries) {
        if (entry.type != fs::file_type::directory || entry.name.startsWith(u'.'))
            continue;
        const QString path = Paths::appending(folder, entry.name);
        folders.push_back({entry.name, path, creationDate(path)});
    }
    return folders;
}

void ProjectDirectoryUtils::removeItem(const QString& path)
{
    // A trailing "/" would make a link to a folder count as that folder, and
    // its contents would go.
    const QString item = Paths::standardized(path);
    // Reports a missing item; remove_all alone would call that success.
    struct stat info {};
    if (::lstat(QFile::encodeName(item).constData(), &info) != 0)
        throw FileSystemError(QStringLiteral("remove"), {path}, errno);
    // Removes links themselves and never descends through them.
    std::error_code error;
    fs::remove_all(Paths::fileSystemPath(item), error);
    throwIfFailed(error, QStringLiteral("remove"), {path});
}

void ProjectDirectoryUtils::copyDirectory(const QString& source, const QString& destination)
{
    // A destination inside the source would be listed and copied into itself
    // over and over.
    if (Paths::contains(Paths::resolved(source), Paths::resolved(destination)))
        throw FileSystemError(QStringLiteral("copy"), {source, destination}, EINVAL);
    copyContents(source, destination);
}

} // namespace duzudevi
