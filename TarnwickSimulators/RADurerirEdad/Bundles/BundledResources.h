#pragma once

#include <QString>
#include <optional>

namespace radureriredad::BundledResources {

// The companion resources folder of the running executable: the override
// when one is set, else the folder "Resources" beside the executable (links
// in its path resolved). A Linux program never runs inside an ".app", and no
// other bundles are loaded into it, so those two searches find nothing here.
std::optional<QString> directoryPath();
// An item of that folder; with mustExist, only when something is there.
std::optional<QString> path(const QString& item, bool mustExist);

// Nothing in the program sets it; tests and callers that place the folder
// elsewhere do. Safe from any thread.
std::optional<QString> hostDirectoryPath();
void setHostDirectoryPath(std::optional<QString> folder);

} // namespace radureriredad::BundledResources
