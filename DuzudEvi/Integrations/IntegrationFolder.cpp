#include "Integrations/IntegrationFolder.h"

#include "Foundation/Paths.h"
#include "Integrations/IntegrationNames.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace duzudevi::IntegrationFolder {

std::optional<QString> path(const QString& storeFolder, const QString& integrationID)
{
    const QString name = IntegrationNames::fileSafeName(integrationID, true);
    if (name.isEmpty())
        return std::nullopt;
    return Paths::appending(storeFolder, name);
}

void remove(const QString& storeFolder, const QString& folder)
{
    if (Paths::parent(folder) != storeFolder)
        return;
    struct stat status {};
    if (::lstat(QFile::encodeName(folder).constData(), &status) != 0)
        return;
    if (S_ISLNK(status.st_mode)) {
        QFile::remove(folder);
        return;
    }
    if (S_ISDIR(status.st_mode))
        QDir(folder).removeRecursively();
}

} // namespace duzudevi::IntegrationFolder
