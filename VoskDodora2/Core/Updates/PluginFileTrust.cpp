/*
 * Judges a library's path by owners and write permissions, with links resolved: the file finally
 * reached, its folder and the folder of the path as given must each pass.
 */
#include "Core/Updates/PluginFileTrust.h"

#include <QDir>
#include <QFileInfo>

#include <unistd.h>

namespace vosk::PluginFileTrust {
namespace {

// A root-owned entry with mode 0755 passes; with 0775 it fails for the group's write bit, whoever
// owns it.
bool isGuarded(const QFileInfo& info)
{
    const QFileDevice::Permissions writableByOthers = QFileDevice::WriteGroup | QFileDevice::WriteOther;
    const uint owner = info.ownerId();
    return (owner == 0 || owner == ::geteuid()) && !(info.permissions() & writableByOthers);
}

} // namespace

bool isTrusted(const QString& path)
{
    if (!QDir::isAbsolutePath(path))
        return false;
    const QFileInfo link(path);
    const QFileInfo file(link.canonicalFilePath());
    if (!link.exists() || !file.isFile())
        return false;
    // The folder of the given path counts too: whoever can write there could point a link at
    // another file.
    return isGuarded(file) && isGuarded(QFileInfo(file.absolutePath())) && isGuarded(QFileInfo(link.absolutePath()));
}

} // namespace vosk::PluginFileTrust
