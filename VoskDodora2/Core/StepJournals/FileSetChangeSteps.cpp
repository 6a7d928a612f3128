#include "Core/StepJournals/FileSetChangeSteps.h"

#include "Core/StepJournals/EntryFolder.h"
#include "ToolEngine/ToolFileTree.h"
#include "ToolEngine/ToolFileWrites.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vosk::FileSetChangeSteps {

namespace {

using FileSetChangeRecord::Change;
using FileSetChangeRecord::Part;
using FileSetChangeRecord::Put;
using FileSetChangeRecord::Removal;

constexpr mode_t newFileMode = 0644;
// How deep a removed folder may go: what the app removes is a project's
// extension or an install of its own, never this deep.
constexpr int mostRemovedLevels = 64;

QString systemError(int error)
{
    return duzudevi::ToolFileWrites::errorDescription(error);
}

// "The file <path> could not be replaced: <error>".
QString failureAt(const char* what, const QString& path, const char* outcome, const QString& error)
{
    return QLatin1String(what) + u' ' + path + u' ' + QLatin1String(outcome) + QStringLiteral(": ") + error;
}

// Writes all of the bytes to a file just made, all of it on the disk before
// it returns, and closes it; errno's value on failure.
int fill(duzudevi::FileDescriptor file, const QByteArray& bytes, mode_t mode)
{
    int error = ::fchmod(file.get(), mode) == 0 ? 0 : errno;
    for (qsizetype written = 0; error == 0 && written < bytes.size();) {
        const ssize_t count = ::write(file.get(), bytes.constData() + written, size_t(bytes.size() - written));
        if (count >= 0)
            written += count;
        else if (errno != EINTR)
            error = errno;
    }
    if (error == 0 && ::fsync(file.get()) != 0)
        error = errno;
    if (!file.close() && error == 0)
        error = errno;
    return error;
}

std::optional<QString> writeTemporary(const QString& boundary, const Put& put, const QByteArray& bytes)
{
    const EntryFolder folder(boundary, put.path);
    if (folder.failure())
        return failureAt("The file", folder.path(), "could not be written", *folder.failure());
    const std::optional<struct stat> replaced = folder.statusOf(put.path);
    const mode_t mode = replaced && S_ISREG(replaced->st_mode) ? replaced->st_mode & 07777 : newFileMode;
    const QByteArray name = EntryFolder::nameOf(put.temporary);
    duzudevi::FileDescriptor file(
        ::openat(folder.descriptor(), name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    int error = file.isValid() ? 0 : errno;
    if (error == 0 && (error = fill(std::move(file), bytes, mode)) != 0)
        ::unlinkat(folder.descriptor(), name.constData(), 0);
    if (error != 0)
        return failureAt("The file", folder.path(), "could not be written", systemError(error));
    return std::nullopt;
}

std::optional<QString> makeFolder(const QString& boundary, const QString& relativeFolder)
{
    const EntryFolder folder(boundary, relativeFolder);
    if (folder.failure())
        return failureAt("The folder", folder.path(), "could not be created", *folder.failure());
    if (::mkdirat(folder.descriptor(), EntryFolder::nameOf(relativeFolder).constData(), 0777) != 0 && errno != EEXIST)
        return failureAt("The folder", folder.path(), "could not be created", systemError(errno));
    // The files written in it next rely on it.
    ::fsync(folder.descriptor());
    return std::nullopt;
}

void unlinkFileAt(const EntryFolder& folder, const QString& relativePath)
{
    if (folder.holdsFile(relativePath))
        ::unlinkat(folder.descriptor(), EntryFolder::nameOf(relativePath).constData(), 0);
}

// An aside is what was at the place, a link swapped in there included.
void unlinkAsideAt(const EntryFolder& folder, const QString& aside)
{
    const std::optional<struct stat> status = folder.statusOf(aside);
    if (status && !S_ISDIR(status->st_mode))
        ::unlinkat(folder.descriptor(), EntryFolder::nameOf(aside).constData(), 0);
}

void removeTemporaries(const Part& part)
{
    for (const Put& put : part.puts)
        unlinkFileAt(EntryFolder(part.boundary, put.temporary), put.temporary);
}

// Innermost first, each only when empty: anything else found in one stays.
void removeNewFolders(const Part& part)
{
    for (auto folder = part.newFolders.crbegin(); folder != part.newFolders.crend(); ++folder) {
        const EntryFolder place(part.boundary, *folder);
        const std::optional<struct stat> status = place.statusOf(*folder);
        if (status && S_ISDIR(status->st_mode))
            ::unlinkat(place.descriptor(), EntryFolder::nameOf(*folder).constData(), AT_REMOVEDIR);
    }
}

int renameInFolder(const EntryFolder& folder, const QString& from, const QString& to, unsigned flags)
{
    if (::renameat2(folder.descriptor(), EntryFolder::nameOf(from).constData(), folder.descriptor(),
            EntryFolder::nameOf(to).constData(), flags)
        != 0)
        return errno;
    ::fsync(folder.descriptor());
    return 0;
}

std::optional<QString> switchRemoval(const QString& boundary, const Removal& removal)
{
    const EntryFolder folder(boundary, removal.path);
    if (folder.missing())
        return std::nullopt;
    if (folder.failure())
        return failureAt("The item", folder.path(), "could not be removed", *folder.failure());
    // Its aside there already: it was moved before.
    if (folder.holds(removal.aside) || !folder.holds(removal.path))
        return std::nullopt;
    if (const int error = renameInFolder(folder, removal.path, removal.aside, RENAME_NOREPLACE))
        return failureAt("The item", folder.path(), "could not be removed", systemError(error));
    return std::nullopt;
}

// The errors of a file system that keeps no second name of a file (FAT,
// exFAT), or not across the folder it was asked in.
bool isLinkUnsupported(int error)
{
    return error == EPERM || error == EOPNOTSUPP || error == EXDEV;
}

// Keeps the file at the place under its aside name too, so that a readable
// file stands there throughout; where the file system keeps no second name,
// the file is renamed aside and the place stays empty until the new bytes
// are renamed in. The aside there already: this was done before. Only a
// file is kept: anything else at its place since the change began fails it.
std::optional<QString> keepAside(const EntryFolder& folder, const Put& put)
{
    if (folder.holds(put.aside) || !folder.holds(put.path))
        return std::nullopt;
    if (!folder.holdsFile(put.path))
        return QStringLiteral("something other than a file is at its place");
    const QByteArray place = EntryFolder::nameOf(put.path);
    const QByteArray aside = EntryFolder::nameOf(put.aside);
    int error = ::linkat(folder.descriptor(), place.constData(), folder.descriptor(), aside.constData(), 0) == 0 ? 0 : errno;
    if (isLinkUnsupported(error))
        error = renameInFolder(folder, put.path, put.aside, RENAME_NOREPLACE);
    if (error != 0)
        return systemError(error);
    return std::nullopt;
}

// The new bytes renamed over the file, which its aside keeps until the
// change ends; a temporary no longer there was switched before.
std::optional<QString> switchPut(const QString& boundary, const Put& put)
{
    const EntryFolder folder(boundary, put.path);
    if (folder.missing())
        return std::nullopt;
    if (folder.failure())
        return failureAt("The file", folder.path(), "could not be replaced", *folder.failure());
    if (!folder.holdsFile(put.temporary))
        return std::nullopt;
    std::optional<QString> failure = put.existed ? keepAside(folder, put) : std::nullopt;
    if (!failure) {
        if (const int error = renameInFolder(folder, put.temporary, put.path, 0))
            failure = systemError(error);
    }
    if (failure)
        return failureAt("The file", folder.path(), "could not be replaced", *failure);
    return std::nullopt;
}

std::optional<QString> undoRemoval(const QString& boundary, const Removal& removal)
{
    const EntryFolder folder(boundary, removal.path);
    if (folder.missing())
        return std::nullopt;
    if (folder.failure())
        return failureAt("The item", folder.path(), "could not be put back", *folder.failure());
    if (!folder.holds(removal.aside))
        return std::nullopt;
    if (const int error = renameInFolder(folder, removal.aside, removal.path, RENAME_NOREPLACE))
        return failureAt("The item", folder.path(), "could not be put back", systemError(error));
    return std::nullopt;
}

std::optional<QString> undoPut(const QString& boundary, const Put& put)
{
    const EntryFolder folder(boundary, put.path);
    if (folder.missing())
        return std::nullopt;
    if (folder.failure())
        return failureAt("The file", folder.path(), "could not be put back", *folder.failure());
    if (put.existed && folder.holds(put.aside)) {
        if (const int error = renameInFolder(folder, put.aside, put.path, 0))
            return failureAt("The file", folder.path(), "could not be put back", systemError(error));
        // A rename between two names of one file leaves both: the file at
        // the place is the old one already.
        unlinkAsideAt(folder, put.aside);
    } else if (!put.existed && !folder.holds(put.temporary)) {
        // Switched in over nothing: the file at the place is the change's.
        unlinkFileAt(folder, put.path);
    }
    unlinkFileAt(folder, put.temporary);
    return std::nullopt;
}

std::optional<QString> clearRemoval(const QString& boundary, const Removal& removal)
{
    const EntryFolder folder(boundary, removal.aside);
    if (folder.missing() || (!folder.failure() && !folder.holds(removal.aside)))
        return std::nullopt;
    if (folder.failure())
        return failureAt("The item", folder.path(), "could not be removed", *folder.failure());
    if (std::optional<QString> failure = duzudevi::ToolFileTree::removeItem(
            folder.descriptor(), EntryFolder::nameOf(removal.aside), mostRemovedLevels))
        return failureAt("The item", folder.path(), "could not be removed", *failure);
    return std::nullopt;
}

} // namespace

std::optional<QString> write(const Part& part, const std::vector<QByteArray>& bytes)
{
    for (const QString& folder : part.newFolders) {
        if (std::optional<QString> failure = makeFolder(part.boundary, folder))
            return failure;
    }
    for (size_t index = 0; index < part.puts.size() && index < bytes.size(); ++index) {
        if (std::optional<QString> failure = writeTemporary(part.boundary, part.puts[index], bytes[index]))
            return failure;
    }
    return std::nullopt;
}

void removeWritten(const Change& change)
{
    for (const Part& part : change.parts)
        removeTemporaries(part);
    for (auto part = change.parts.crbegin(); part != change.parts.crend(); ++part)
        removeNewFolders(*part);
}

std::optional<QString> switchIn(const Change& change)
{
    for (const Part& part : change.parts) {
        for (const Removal& removal : part.removals) {
            if (std::optional<QString> failure = switchRemoval(part.boundary, removal))
                return failure;
        }
        for (const Put& put : part.puts) {
            if (std::optional<QString> failure = switchPut(part.boundary, put))
                return failure;
        }
    }
    return std::nullopt;
}

std::optional<QString> undo(const Change& change)
{
    std::optional<QString> firstFailure;
    const auto keep = [&firstFailure](std::optional<QString> failure) {
        if (failure && !firstFailure)
            firstFailure = std::move(failure);
    };
    for (auto part = change.parts.crbegin(); part != change.parts.crend(); ++part) {
        for (auto put = part->puts.crbegin(); put != part->puts.crend(); ++put)
            keep(undoPut(part->boundary, *put));
        for (auto removal = part->removals.crbegin(); removal != part->removals.crend(); ++removal)
            keep(undoRemoval(part->boundary, *removal));
    }
    if (firstFailure)
        return firstFailure;
    removeWritten(change);
    return std::nullopt;
}

std::optional<QString> clear(const Change& change)
{
    for (const Part& part : change.parts) {
        for (const Put& put : part.puts) {
            if (put.existed)
                unlinkAsideAt(EntryFolder(part.boundary, put.aside), put.aside);
        }
        for (const Removal& removal : part.removals) {
            if (std::optional<QString> failure = clearRemoval(part.boundary, removal))
                return failure;
        }
    }
    return std::nullopt;
}

} // namespace vosk::FileSetChangeSteps
