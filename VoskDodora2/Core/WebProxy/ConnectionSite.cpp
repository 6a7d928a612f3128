#include "Core/WebProxy/ConnectionSite.h"

#include "Core/WebProxy/HostLiteral.h"

#include <libpsl.h>

namespace vosk {

namespace {

// The list as the system keeps it, else the one built into the library.
const psl_ctx_t* publicSuffixes()
{
    static const psl_ctx_t* suffixes = [] {
        const psl_ctx_t* latest = psl_latest(nullptr);
        return latest ? latest : psl_builtin();
    }();
    return suffixes;
}

} // namespace

QString connectionSite(const QString& host)
{
    const QString lower = host.toLower();
    const psl_ctx_t* suffixes = publicSuffixes();
    if (hostLiteral(lower) || !suffixes)
        return lower;
    const QByteArray name = lower.toUtf8();
    const char* domain = psl_registrable_domain(suffixes, name.constData());
    return domain ? QString::fromUtf8(domain) : lower;
}

} // namespace vosk
