#include "StandIn/DeviceSets/DeviceScratchFolders.h"

#include <QFile>

#include <sys/stat.h>

namespace simulatordevicesets {

std::vector<std::pair<QString, QString>> scratchFoldersBeneath(const QString& deviceFolder)
{
    std::vector<std::pair<QString, QString>> variables;
    for (const auto& [variable, name] : {std::pair{"TMPDIR", "tmp"}, std::pair{"XDG_RUNTIME_DIR", "run"}}) {
        const QString folder = deviceFolder + QLatin1Char('/') + QLatin1String(name);
        // Only this user's: Qt refuses a runtime folder others may read.
        ::mkdir(QFile::encodeName(folder).constData(), 0700);
        variables.emplace_back(QString::fromLatin1(variable), folder);
    }
    return variables;
}

} // namespace simulatordevicesets
