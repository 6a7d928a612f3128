#include "RADurerirEdad/Frameworks/CurrentUser.h"

#include <mutex>
#include <pwd.h>
#include <unistd.h>

namespace radureriredad::CurrentUser {

namespace {

struct NameOverride {
    std::mutex mutex;
    QString name;
};

NameOverride& nameOverride()
{
    static NameOverride value;
    return value;
}

QString systemUserName()
{
    const passwd* entry = getpwuid(geteuid());
    return entry && entry->pw_name ? QString::fromLocal8Bit(entry->pw_name) : QString();
}

} // namespace

QString name()
{
    NameOverride& override = nameOverride();
    std::scoped_lock lock(override.mutex);
    return override.name.isEmpty() ? systemUserName() : override.name;
}

#ifdef TARNWICK_MOVABLE_HOST_ROOT
void setNameForTests(const QString& name)
{
    NameOverride& override = nameOverride();
    std::scoped_lock lock(override.mutex);
    override.name = name;
}
#endif

} // namespace radureriredad::CurrentUser
