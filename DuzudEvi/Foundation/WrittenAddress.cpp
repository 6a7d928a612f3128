/*
 * Cuts the authority out of an address, and the host out of an authority, by plain text search, so
 * both keep the spelling they were written with.
 */
#include "Foundation/WrittenAddress.h"

#include <algorithm>

namespace duzudevi::WrittenAddress {

QString authority(const QString& urlText)
{
    const qsizetype authorityStart = urlText.indexOf(QLatin1StringView("://")) + 3;
    qsizetype authorityEnd = urlText.size();
    for (const QChar end : {u'/', u'?', u'#'}) {
        const qsizetype found = urlText.indexOf(end, authorityStart);
        if (found >= 0)
            authorityEnd = std::min(authorityEnd, found);
    }
    return urlText.mid(authorityStart, authorityEnd - authorityStart);
}

QString host(const QString& authority)
{
    // The last @ ends the user part, so an earlier one stays in the user name; without any, -1 + 1
    // keeps the whole text.
    const QString hostAndPort = authority.mid(authority.lastIndexOf(u'@') + 1);
    if (hostAndPort.startsWith(u'['))
        return hostAndPort.left(hostAndPort.indexOf(u']') + 1);
    return hostAndPort.section(u':', 0, 0);
}

} // namespace duzudevi::WrittenAddress
