/*
 * Tells by name alone whether an environment variable belongs to the loader and C library set,
 * matching two families by prefix and the rest exactly.
 */
#include "Core/Shell/LoaderVariables.h"

#include <QSet>

namespace vosk::ShellSessions {

bool isLoaderVariable(const QString& name)
{
    static const QSet<QString> names{
        QStringLiteral("GLIBC_TUNABLES"), QStringLiteral("GCONV_PATH"),  QStringLiteral("GETCONF_DIR"),
        QStringLiteral("LOCPATH"),        QStringLiteral("NLSPATH"),     QStringLiteral("TZDIR"),
        QStringLiteral("HOSTALIASES"),    QStringLiteral("LOCALDOMAIN"), QStringLiteral("RES_OPTIONS"),
        QStringLiteral("RESOLV_HOST_CONF"), QStringLiteral("NIS_PATH")};
    // Case counts: LD_PRELOAD matches, ld_preload does not.
    return name.startsWith(QLatin1String("LD_")) || name.startsWith(QLatin1String("MALLOC_")) || names.contains(name);
}

} // namespace vosk::ShellSessions
