#include "Install/UpdateWorkFolder.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tarnwick::updater {
namespace {

const QString nameInfix = QStringLiteral(".update-");
// mkdtemp's random part.
constexpr int randomLength = 6;
// Deeper than any install nests; a folder past it stays.
constexpr int maximumDepth = 128;

std::function<void()>& stepHook()
{
    static std::function<void()> hook;
    return hook;
}

void step()
{
    if (stepHook())
        stepHook()();
}

bool isWorkFolderName(const QString& name, const QString& installName)
{
    if (!name.startsWith(installName + nameInfix) || name.size() != installName.size() + nameInfix.size() + randomLength)
        return false;
    const QStringView random = QStringView(name).right(randomLength);
    return std::all_of(random.begin(), random.end(), [](QChar character) {
        return character.unicode() < 128 && character.isLetterOrNumber();
    });
}

std::vector<std::string> entriesOf(int folder)
{
    std::vector<std::string> names;
    // A description of its own: a duplicate would share the position of any listing before.
    const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* listing = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!listing) {
        if (listed >= 0)
            ::close(listed);
        return names;
    }
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(listing);
    return names;
}

bool removeTree(int parent, const std::string& name, int depth);

// Removes what the open folder holds but the entry kept for last.
bool removeEntries(int folder, int depth, const std::string& keptForLast = {})
{
    bool removed = true;
    for (const std::string& name : entriesOf(folder)) {
        if (name != keptForLast)
            removed = removeTree(folder, name, depth) && removed;
    }
    return removed;
}

// Removes the entry of the folder: a link or file is unlinked, a folder
// emptied first through descriptors that follow no link.
bool removeTree(int parent, const std::string& name, int depth)
{
    struct stat status {};
    if (::fstatat(parent, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(status.st_mode)) {
        const bool unlinked = ::unlinkat(parent, name.c_str(), 0) == 0;
        step();
        return unlinked;
    }
    if (depth > maximumDepth)
        return false;
    const int folder = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return false;
    // A folder unpacked read-only must let its entries go.
    ::fchmod(folder, (status.st_mode & 07777) | S_IRWXU);
    const bool emptied = removeEntries(folder, depth + 1);
    ::close(folder);
    return emptied && ::unlinkat(parent, name.c_str(), AT_REMOVEDIR) == 0;
}

// A work folder as the updater left it before it wrote the marker.
bool hasEarlierLayout(const std::vector<std::string>& entries)
{
    return !entries.empty() && std::all_of(entries.begin(), entries.end(), [](const std::string& name) {
        return name == "update.tar.gz" || name == "unpacked";
    });
}

bool isRegularFileIn(int folder, const std::string& name)
{
    struct stat status {};
    return ::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode);
}

std::string markerName()
{
    return QFile::encodeName(UpdateWorkFolder::marker).toStdString();
}

// Empties the open work folder, the marker last, so that a folder killed
// while it is removed is still known, and removes it from the parent.
bool removeWorkFolder(int parent, const std::string& name, int folder)
{
    if (!removeEntries(folder, 1, markerName()))
        return false;
    if (::unlinkat(folder, markerName().c_str(), 0) != 0 && errno != ENOENT)
        return false;
    step();
    return ::unlinkat(parent, name.c_str(), AT_REMOVEDIR) == 0;
}

// Removes the entry of the parent when it is a work folder of this user that
// no process holds.
bool removeIfLeftBehind(int parent, const std::string& name)
{
    const int folder = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return false;
    struct stat status {};
    const bool own = ::fstat(folder, &status) == 0 && status.st_uid == ::geteuid();
    // The updater that works in the folder holds the lock until its process ends.
    const bool unheld = own && ::flock(folder, LOCK_EX | LOCK_NB) == 0;
    const std::vector<std::string> entries = unheld ? entriesOf(folder) : std::vector<std::string>();
    const bool made = unheld && (entries.empty() || isRegularFileIn(folder, markerName()) || hasEarlierLayout(entries));
    const bool removed = made && removeWorkFolder(parent, name, folder);
    ::close(folder);
    return removed;
}

} // namespace

UpdateWorkFolder::UpdateWorkFolder(QString path, int lock)
    : m_path(std::move(path))
    , m_lock(lock)
{
}

std::shared_ptr<UpdateWorkFolder> UpdateWorkFolder::make(const InstallLocation& location)
{
    QByteArray pattern = QFile::encodeName(location.prefix + nameInfix) + QByteArray(randomLength, 'X');
    if (!::mkdtemp(pattern.data()))
        return nullptr;
    step();
    const QString path = QFile::decodeName(pattern);
    const int lock = ::open(pattern.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (lock < 0 || ::flock(lock, LOCK_EX) != 0) {
        if (lock >= 0)
            ::close(lock);
        ::rmdir(pattern.constData());
        return nullptr;
    }
    step();
    const int marked = ::openat(lock, QFile::encodeName(marker).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (marked < 0) {
        ::close(lock);
        ::rmdir(pattern.constData());
        return nullptr;
    }
    ::close(marked);
    step();
    return std::shared_ptr<UpdateWorkFolder>(new UpdateWorkFolder(path, lock));
}

UpdateWorkFolder::~UpdateWorkFolder()
{
    const QFileInfo folder(m_path);
    const int parent = ::open(QFile::encodeName(folder.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent >= 0) {
        removeWorkFolder(parent, QFile::encodeName(folder.fileName()).toStdString(), m_lock);
        ::close(parent);
    }
    ::close(m_lock);
}

int UpdateWorkFolder::removeLeftBehind(const InstallLocation& location)
{
    const QFileInfo install(location.prefix);
    const int parent = ::open(QFile::encodeName(install.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0)
        return 0;
    int removed = 0;
    for (const std::string& name : entriesOf(parent)) {
        if (isWorkFolderName(QFile::decodeName(name.c_str()), install.fileName()) && removeIfLeftBehind(parent, name))
            ++removed;
    }
    ::close(parent);
    return removed;
}

void UpdateWorkFolder::setStepHookForTesting(std::function<void()> hook)
{
    stepHook() = std::move(hook);
}

} // namespace tarnwick::updater
