/*
 * Reads a folder's identity with one statx call; the descriptor and path lookups differ only in
 * the arguments they give folderIdentityAt.
 */
#include "Foundation/FolderIdentity.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace duzudevi {

namespace {

std::optional<FolderIdentity> folderIdentityAt(int folder, const char* path, int flags)
{
    struct statx info {};
    if (::statx(folder, path, flags | AT_STATX_SYNC_AS_STAT, STATX_TYPE | STATX_INO | STATX_BTIME, &info) != 0
        || !S_ISDIR(info.stx_mode))
        return std::nullopt;
    FolderIdentity identity;
    identity.device = makedev(info.stx_dev_major, info.stx_dev_minor);
    identity.inode = info.stx_ino;
    // The mask tells whether the file system supplied a birth time, so an unfilled field is not
    // taken for one.
    if (info.stx_mask & STATX_BTIME)
        identity.birthTime = FolderIdentity::BirthTime{info.stx_btime.tv_sec, info.stx_btime.tv_nsec};
    return identity;
}

} // namespace

// Not transitive: a record without a birth time matches two folders whose birth times differ.
bool FolderIdentity::isSameFolderAs(const FolderIdentity& other) const
{
    return device == other.device && inode == other.inode
        && (!birthTime || !other.birthTime || *birthTime == *other.birthTime);
}

std::optional<FolderIdentity> FolderIdentity::ofDescriptor(int descriptor)
{
    // With an empty path and this flag, statx describes the descriptor itself.
    return folderIdentityAt(descriptor, "", AT_EMPTY_PATH);
}

std::optional<FolderIdentity> FolderIdentity::ofPath(const QString& path, Links links)
{
    // Unfollowed, a link as the last component is no directory and gives none; links above it are
    // still followed.
    return folderIdentityAt(AT_FDCWD, QFile::encodeName(path).constData(),
        links == Links::doNotFollow ? AT_SYMLINK_NOFOLLOW : 0);
}

} // namespace duzudevi
