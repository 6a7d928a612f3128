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
    // "example.com." names the same host as "example.com".
    QString lower = host.toLower();
    while (lower.endsWith(u'.'))
        lower.chop(1);
    if (hostLiteral(lower))
        return lower;
    return registrableDomain(lower).value_or(lower);
}

std::optional<QString> registrableDomain(const QString& host)
{
    const psl_ctx_t* suffixes = publicSuffixes();
    if (!suffixes)
        return std::nullopt;
    const QByteArray name = host.toLower().toUtf8();
    const char* domain = psl_registrable_domain(suffixes, name.constData());
    if (!domain)
        return std::nullopt;
    return QString::fromUtf8(domain);
}

} // namespace vosk
