#include "RADurerirEdad/Host/HostPaths.h"

#include <mutex>

namespace radureriredad::HostPaths {

namespace {

std::mutex rootMutex;

QString& root()
{
    static QString folder;
    return folder;
}

} // namespace

QString resolve(const QString& absolutePath)
{
    std::scoped_lock lock(rootMutex);
    if (root().isEmpty())
        return absolutePath;
    return root() + absolutePath;
}

#ifdef TARNWICK_MOVABLE_HOST_ROOT
void setRootForTests(const QString& folder)
{
    std::scoped_lock lock(rootMutex);
    root() = folder.endsWith(u'/') ? folder.chopped(1) : folder;
}
#endif

} // namespace radureriredad::HostPaths
