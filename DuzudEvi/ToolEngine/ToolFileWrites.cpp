/*
 * Replaces and creates whole files, and makes folders, so that partly written contents do not
 * appear under a final name. Both ways of writing open the parent folder, fill and sync a
 * temporary file in it, and then publish that file: over an existing regular file, or onto a name
 * that must be free. Folders are reached from one that HeldFolders reports for the path, otherwise
 * by the path itself. The temporary name is recorded before the file exists, and the record is
 * dropped once that name is removed or published.
 */
#include "ToolEngine/ToolFileWrites.h"

#include "Foundation/HeldFolders.h"
#include "Foundation/OpenWithoutLinks.h"
#include "Foundation/Paths.h"
#include "Foundation/ToolWriteTemporaryName.h"
#include "Storage/ToolWriteRecords.h"
#include "ToolEngine/ToolWriteTemporaries.h"

#include <QFile>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace duzudevi::ToolFileWrites {

namespace {

constexpr int writeFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
// Only a name that is already taken uses up another attempt; other errors end the tries at once.
constexpr int temporaryNameAttempts = 16;

int openFolderBeneath(int base, const QByteArray& relative)
{
    return openWithoutLinks(base, relative.constData(), writeFolderFlags);
}


bool writeAll(int descriptor, const QByteArray& bytes)
{
    // A write may take fewer bytes than asked: of 10 bytes it may take 4, and the next round
    // offers the other 6. Empty contents succeed without a call.
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(descriptor, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        written += count;
    }
    return true;
}

// A temporary file beside the final name, removed again unless published;
// the next launch removes it when the process is killed first.
class TemporaryFile {
public:
    // The folder descriptor is borrowed and has to stay open until the destructor has run, so
    // callers declare their OpenedFolder before the TemporaryFile.
    TemporaryFile(int folder, QString folderPath)
        : m_folder(folder)
        , m_folderPath(std::move(folderPath))
    {
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile()
    {
        m_file.close();
        // The name is set only between a successful open and release, so early returns in the
        // callers clean up here. The record goes after the file, so a kill in between still leaves
        // the name recorded.
        if (!m_name.isEmpty()) {
            ::unlinkat(m_folder, m_name.constData(), 0);
            ToolWriteRecords::noteGone(m_name);
        }
    }

    // Opens a fresh name with the given mode (the umask applies); the error number on failure.
    int open(mode_t mode)
    {
        for (int attempt = 0; attempt < temporaryNameAttempts; ++attempt) {
            const QByteArray name = ToolWriteTemporaryName::make();
            // Before the file exists, so that a kill at any moment leaves only recorded names.
            ToolWriteTemporaries::noteTemporary(m_folderPath, m_folder, name);
            ToolWriteRecords::noteMaking(name);
            const int descriptor = ::openat(m_folder, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
            if (descriptor >= 0) {
                m_file = FileDescriptor(descriptor);
                m_name = name;
                return 0;
            }
            // Saved first, as the call below may change errno.
            const int failure = errno;
            ToolWriteRecords::noteGone(name);
            if (failure != EEXIST)
                return failure;
        }
        return EEXIST;
    }

    int descriptor() const { return m_file.get(); }
    const QByteArray& name() const { return m_name; }

    // Writes the bytes and makes them durable before the file gets its final name.
    int fill(const QByteArray& bytes)
    {
        if (!writeAll(m_file.get(), bytes) || ::fsync(m_file.get()) != 0)
            return errno;
        // Closing can still report a failed write, so it is checked before the file is published.
        return m_file.close() ? 0 : errno;
    }

    // The name now belongs to the published file.
    void release()
    {
        // Clearing the name is what stops the destructor from unlinking, so this comes only after
        // publishing has succeeded.
        ToolWriteRecords::noteGone(m_name);
        m_name.clear();
    }

private:
    int m_folder;
    QString m_folderPath;
    FileDescriptor m_file;
    QByteArray m_name;
};

// Owner where the system allows it, then the mode: a change of owner clears
// the set-user-id bits, so the mode comes last.
void takeOverOwnerAndMode(int descriptor, const struct stat& old)
{
    // If the full change is refused, an owner of -1 leaves the owner as it is and the group alone
    // is tried, which a user may set to a group they belong to.
    if (::fchown(descriptor, old.st_uid, old.st_gid) != 0)
        (void)::fchown(descriptor, static_cast<uid_t>(-1), old.st_gid);
    ::fchmod(descriptor, old.st_mode & 07777);
}

// A rename of the temporary file onto a name that must still be free.
int publishWithoutReplacing(int folder, const QByteArray& temporary, const QByteArray& name)
{
    if (::renameat2(folder, temporary.constData(), folder, name.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    // Only these two numbers lead to the link below; others, such as EEXIST for a taken name, go
    // straight back to the caller.
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // File systems without the no-replace rename still refuse to link onto an existing name.
    if (::linkat(folder, temporary.constData(), folder, name.constData(), 0) != 0)
        return errno;
    ::unlinkat(folder, temporary.constData(), 0);
    return 0;
}

QString notRegularFile(const QString& path)
{
    return path + QStringLiteral(" is not a regular file");
}

std::optional<QString> linkTargetOf(int folder, const QString& linkPath)
{
    const QByteArray name = QFile::encodeName(Paths::lastComponent(linkPath));
    QByteArray target(PATH_MAX, Qt::Uninitialized);
    const ssize_t length = ::readlinkat(folder, name.constData(), target.data(), static_cast<size_t>(target.size()));
    // A length equal to the buffer may mean a target that was cut off, so it is refused rather
    // than resolved to a wrong path.
    if (length < 0 || length >= target.size())
        return std::nullopt;
    target.truncate(length);
    const QString text = QFile::decodeName(target);
    // A relative target counts from the link's own folder, not the working directory: "../c.txt"
    // read from /a/b/link becomes /a/b/../c.txt before it is standardized.
    const QString absolute = text.startsWith(u'/') ? text : Paths::parent(linkPath) + u'/' + text;
    return Paths::canonical(Paths::standardized(absolute));
}

std::optional<QString> checkWritten(const WrittenFileCheck* check, const QString& written)
{
    // Both a null pointer and an empty check let the write go on; otherwise a returned sentence is
    // the refusal.
    if (!check || !*check)
        return std::nullopt;
    return (*check)(written);
}

// The file is checked once, as the path or as its final link's target; the
// target is then replaced without following any further link.
std::optional<QString> replaceAt(const QString& path, const QByteArray& bytes, const WrittenFileCheck* check,
                                 bool mayFollowLink)
{
    const OpenedFolder folder = openFolder(Paths::parent(path));
    if (folder.failure)
        return folder.failure;
    const QByteArray name = QFile::encodeName(Paths::lastComponent(path));
    struct stat old {};
    // The file has to exist already: a missing one fails here and is not created.
    if (::fstatat(folder.descriptor.get(), name.constData(), &old, AT_SYMLINK_NOFOLLOW) != 0)
        return errorDescription(errno);
    if (S_ISLNK(old.st_mode)) {
        // The link's target is canonical, so a second link means the path changed after the check.
        if (!mayFollowLink)
            return QStringLiteral("The way to ") + path + QStringLiteral(" changed while it was being written");
        const std::optional<QString> target = linkTargetOf(folder.descriptor.get(), path);
        if (!target)
            return path + QStringLiteral(" is a link to something that does not exist");
        if (std::optional<QString> refusal = checkWritten(check, *target))
            return refusal;
        // The target was just checked, so no check is passed on, and false limits this to one
        // further call.
        return replaceAt(*target, bytes, nullptr, false);
    }
    if (!S_ISREG(old.st_mode))
        return notRegularFile(path);
    // Asked before the temporary file is made, so a refusal leaves nothing behind.
    if (std::optional<QString> refusal = checkWritten(check, path))
        return refusal;
    TemporaryFile temporary(folder.descriptor.get(), Paths::parent(path));
    if (const int error = temporary.open(S_IRUSR | S_IWUSR))
        return errorDescription(error);
    // Done while the file still has its temporary name, so the final name does not show it with
    // the narrower mode it was opened with.
    takeOverOwnerAndMode(temporary.descriptor(), old);
    if (const int error = temporary.fill(bytes))
        return errorDescription(error);
    // Both names are in one folder, so the rename swaps the file in one step: a reader opening the
    // path gets the old contents or the new, not a mixture. Other hard links to the old file keep
    // the old contents.
    if (::renameat(folder.descriptor.get(), temporary.name().constData(), folder.descriptor.get(), name.constData()) != 0)
        return errorDescription(errno);
    // The sync after this is for the folder entry, as the file's own sync does not cover its new
    // name.
    temporary.release();
    ::fsync(folder.descriptor.get());
    return std::nullopt;
}

// A folder beneath the chat's folder that holds it, as the app opened that
// folder when it first checked it: a parent moved and replaced since leads
// nowhere.
int openBelowHeld(const HeldFolders::Reach& reach, const QString& below)
{
    // An empty remainder means the held folder itself, which has to be named as ".".
    const QByteArray relative = below.isEmpty() ? QByteArray(".") : QFile::encodeName(below);
    return openWithoutLinks(reach.folder->get(), relative.constData(), writeFolderFlags, LinkFreeReach::beneathBase);
}

} // namespace

QString errorDescription(int errorNumber)
{
    // Gives null for a number it does not know, hence the numbered fallback.
    const char* text = ::strerrordesc_np(errorNumber);
    return text ? QString::fromUtf8(text) : QStringLiteral("Error %1").arg(errorNumber);
}

std::optional<QString> actingPath(const QString& path)
{
    if (!path.startsWith(u'/'))
        return std::nullopt;
    if (path == QStringLiteral("/"))
        return path;
    // Links are resolved in the parent only. If /l links to /d, then /l/x becomes /d/x, and when x
    // is itself a link it stays the item acted on.
    const std::optional<QString> parent = Paths::canonical(Paths::parent(path));
    if (!parent)
        return std::nullopt;
    return Paths::appending(*parent, Paths::lastComponent(path));
}

QString folderFailure(const QString& folder, int errorNumber)
{
    // These two are read as a link on the way or a path leading out of its base; other numbers
    // keep their usual description.
    if (errorNumber == ELOOP || errorNumber == EXDEV)
        return QStringLiteral("The way to ") + folder + QStringLiteral(" goes through a symbolic link, so nothing was written there");
    return errorDescription(errorNumber);
}

OpenedFolder openFolder(const QString& folder)
{
    const std::optional<HeldFolders::Reach> reach = HeldFolders::reaching(folder);
    const int descriptor = reach ? openBelowHeld(*reach, reach->below) : openFolderBeneath(AT_FDCWD, QFile::encodeName(folder));
    if (descriptor < 0)
        return {FileDescriptor(), folderFailure(folder, errno)};
    return {FileDescriptor(descriptor), std::nullopt};
}

std::optional<QString> makeFolders(const QString& folder)
{
    const std::optional<HeldFolders::Reach> reach = HeldFolders::reaching(folder);
    FileDescriptor current(reach ? openBelowHeld(*reach, QString()) : openFolderBeneath(AT_FDCWD, "/"));
    if (!current.isValid())
        return errorDescription(errno);
    const QString rest = reach ? reach->below : folder;
    // Each component is opened from the folder before it, so nothing already passed is looked up
    // again by path. Empty parts are skipped: "a//b/" gives a, then b. Folders made before a
    // failure stay.
    for (const QString& component : rest.split(u'/', Qt::SkipEmptyParts)) {
        const QByteArray name = QFile::encodeName(component);
        int next = openFolderBeneath(current.get(), name);
        if (next < 0 && errno == ENOENT) {
            // EEXIST means another process made the name first. That is accepted, because the open
            // below still decides whether it is a folder that may be entered.
            if (::mkdirat(current.get(), name.constData(), 0777) != 0 && errno != EEXIST)
                return errorDescription(errno);
            next = openFolderBeneath(current.get(), name);
        }
        if (next < 0)
            return folderFailure(folder, errno);
        current = FileDescriptor(next);
    }
    return std::nullopt;
}

std::optional<QString> replaceContents(const QString& path, const QByteArray& bytes)
{
    return replaceAt(path, bytes, nullptr, true);
}

std::optional<QString> replaceContents(const QString& path, const QByteArray& bytes, const WrittenFileCheck& mayWrite)
{
    // The check gets the path really written, which for a link is its target.
    return replaceAt(path, bytes, &mayWrite, true);
}

std::optional<QString> createExclusively(const QString& path, const QByteArray& bytes)
{
    const OpenedFolder folder = openFolder(Paths::parent(path));
    if (folder.failure)
        return folder.failure;
    TemporaryFile temporary(folder.descriptor.get(), Paths::parent(path));
    // The umask narrows this mode: 0644 under a umask of 027 gives 0640.
    if (const int error = temporary.open(S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH))
        return errorDescription(error);
    if (const int error = temporary.fill(bytes))
        return errorDescription(error);
    // Whether the name is free is decided here in the same step that takes it, so a file appearing
    // while the bytes were written is not overwritten.
    const int error = publishWithoutReplacing(folder.descriptor.get(), temporary.name(), QFile::encodeName(Paths::lastComponent(path)));
    if (error == EEXIST)
        return QStringLiteral("Something already exists at ") + path;
    if (error)
        return errorDescription(error);
    temporary.release();
    ::fsync(folder.descriptor.get());
    return std::nullopt;
}

} // namespace duzudevi::ToolFileWrites
