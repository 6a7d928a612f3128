/*
 * Implements a container item as a root folder on the host plus a relative path below it. New
 * items are made through file(), which first normalizes the path as text and then asks the kernel
 * whether its links stay beneath the root. Operations that read or change content repeat the
 * kernel check before they touch the disk, since links may have changed in between. Failures
 * reported by std::filesystem become user-facing errors, which ContainedRoot can wrap.
 */
#include "RADurerirEdad/Containers/HostFile.h"

#include "RADurerirEdad/Containers/FileContainerError.h"
#include "RADurerirEdad/IO/PosixError.h"

#include <QFile>
#include <QUuid>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace radureriredad {

namespace fs = std::filesystem;

namespace {

fs::path nativePath(const QString& path) { return fs::path(path.toStdString()); }

[[noreturn]] void throwSystemError(const std::error_code& error)
{
    throw duzudevi::UserFacingError(QString::fromStdString(error.message()), QStringLiteral("file_system_error"));
}

void check(const std::error_code& error)
{
    if (error)
        throwSystemError(error);
}

// Whether the relative path, resolved beneath the root with every link
// followed, stays there; a part that does not exist yet stays by definition.
bool resolvesBeneath(const QString& root, const QStringList& components)
{
    const int rootDescriptor = ::open(root.toLocal8Bit().constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (rootDescriptor < 0)
        return true;
    bool beneath = true;
    // Tries the whole path first, then ever shorter prefixes. For "a/b/new" with "new" missing,
    // the first open fails with ENOENT and "a/b" decides, so items about to be created can be
    // checked as well.
    for (qsizetype count = components.size(); count > 0; --count) {
        const QByteArray prefix = components.first(count).join(u'/').toLocal8Bit();
        open_how how{};
        // O_PATH only locates the item, so no read permission on it is needed.
        how.flags = O_PATH | O_CLOEXEC;
        // An absolute link is refused even if its target lies inside the root, because
        // RESOLVE_BENEATH rejects all absolute links.
        how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
        const long opened = ::syscall(SYS_openat2, rootDescriptor, prefix.constData(), &how, sizeof how);
        if (opened >= 0) {
            ::close(static_cast<int>(opened));
            break;
        }
        // EXDEV means the path left the root; ELOOP means a magic link or too many links. Other
        // errors lead on to the next shorter prefix.
        if (errno == EXDEV || errno == ELOOP) {
            beneath = false;
            break;
        }
    }
    ::close(rootDescriptor);
    return beneath;
}

void copyItem(const QString& from, const QString& to)
{
    std::error_code error;
    // Without this test, copying a folder onto an existing one would merge the two.
    if (fs::exists(nativePath(to), error))
        throwSystemError(std::make_error_code(std::errc::file_exists));
    // Links are copied as links, so what they point to is not pulled into the copy.
    fs::copy(nativePath(from), nativePath(to), fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
    check(error);
}

} // namespace

// Works on the text alone: "a/./b/../c" gives a, c, while "a/../../x" climbs above the start and
// gives no value. An empty path gives an empty list, which means the root itself.
std::optional<QStringList> normalizedComponents(const QString& relativePath)
{
    QStringList components;
    for (const QString& component : relativePath.split(u'/', Qt::SkipEmptyParts)) {
        if (component == QStringLiteral("."))
            continue;
        if (component == QStringLiteral("..")) {
            if (components.isEmpty())
                return std::nullopt;
            components.removeLast();
            continue;
        }
        components.append(component);
    }
    return components;
}

HostFile::HostFile(QString root)
    : HostFile(std::move(root), QString())
{
}

// Members are initialized in declaration order, so m_path must be declared after the two it is
// built from.
HostFile::HostFile(QString root, QString relative)
    : m_root(std::move(root))
    , m_relative(std::move(relative))
    , m_path(m_relative.isEmpty() ? m_root : m_root + u'/' + m_relative)
{
}

void HostFile::checkBeneathRoot() const
{
    if (!m_relative.isEmpty() && !resolvesBeneath(m_root, m_relative.split(u'/')))
        throw FileContainerError::pathOutsideContainer(m_relative);
}

std::shared_ptr<const ContainedFile> HostFile::file(const QString& relativePath) const
{
    if (relativePath.startsWith(u'/'))
        throw FileContainerError::pathOutsideContainer(relativePath);
    // Joined before normalizing, so ".." may climb out of this item but not out of the root: from
    // "docs", "../lib" gives "lib" and "../../lib" throws.
    const std::optional<QStringList> components = normalizedComponents(m_relative + u'/' + relativePath);
    if (!components)
        throw FileContainerError::pathOutsideContainer(relativePath);
    auto file = std::make_shared<HostFile>(m_root, components->join(u'/'));
    file->checkBeneathRoot();
    return file;
}

void HostFile::removeItem() const
{
    checkBeneathRoot();
    std::error_code error;
    // remove_all counts what it removed and treats a missing path as success with 0; that case is
    // made an error here.
    if (fs::remove_all(nativePath(m_path), error) == 0 && !error)
        throwSystemError(std::make_error_code(std::errc::no_such_file_or_directory));
    check(error);
}

QStringList HostFile::contentsOfDirectory() const
{
    checkBeneathRoot();
    std::error_code error;
    QStringList names;
    // If the folder cannot be opened, the iterator equals the end, the loop is skipped and the
    // check below throws. The order of names is unspecified.
    for (const fs::directory_entry& entry : fs::directory_iterator(nativePath(m_path), error))
        names.append(QString::fromStdString(entry.path().filename().string()));
    check(error);
    return names;
}

QByteArray HostFile::contentsOfFile() const
{
    checkBeneathRoot();
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        throw PosixError(ENOENT);
    return file.readAll();
}

void HostFile::createDirectory() const
{
    checkBeneathRoot();
    std::error_code error;
    // Makes missing parents too, and an existing directory is no error.
    fs::create_directories(nativePath(m_path), error);
    check(error);
}

ContainedFile::Existence HostFile::fileExists() const
{
    std::error_code error;
    // Follows links, so a link whose target is missing counts as not existing.
    const fs::file_status status = fs::status(nativePath(m_path), error);
    return {fs::exists(status), fs::is_directory(status)};
}

void HostFile::move(const ContainedFile& destination) const
{
    const auto* host = dynamic_cast<const HostFile*>(&destination);
    if (!host)
        throw FileContainerError::destinationNotOnHostFilesystem(destination.description());
    checkBeneathRoot();
    host->checkBeneathRoot();
    std::error_code error;
    // Both ends must be on one file system; rename does not fall back to copying. An existing
    // destination file is replaced.
    fs::rename(nativePath(m_path), nativePath(host->m_path), error);
    check(error);
}

void HostFile::populate(const QString& hostPath) const
{
    checkBeneathRoot();
    copyItem(hostPath, m_path);
}

void HostFile::populateHostPath(const QString& hostPath) const
{
    checkBeneathRoot();
    // Beside the destination, so the final rename stays on one file system.
    const QString partial = hostPath + QStringLiteral(".partial-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    copyItem(m_path, partial);
    std::error_code error;
    // A rename cannot replace a folder that has content, so the old item goes first. Nothing being
    // there is no error.
    fs::remove_all(nativePath(hostPath), error);
    if (error) {
        // A separate error object, so that cleaning up the partial copy does not overwrite the
        // failure reported next.
        std::error_code ignored;
        fs::remove_all(nativePath(partial), ignored);
        throw FileContainerError::removalBeforeOverwriteFailed(hostPath, QString::fromStdString(error.message()));
    }
    fs::rename(nativePath(partial), nativePath(hostPath), error);
    check(error);
}

} // namespace radureriredad
