/*
 * Matches on whole labels, so "app.localhost" counts but "notlocalhost" does not.
 */
#include "Foundation/LoopbackNames.h"

namespace duzudevi::LoopbackNames {

bool contains(const QString& host)
{
    QString name = host.toLower();
    // Drops a single dot; "localhost.." does not match.
    if (name.endsWith(u'.'))
        name.chop(1);
    return name == QLatin1StringView("localhost") || name.endsWith(QLatin1StringView(".localhost"));
}

QList<QHostAddress> addresses()
{
    return {QHostAddress(QHostAddress::LocalHost), QHostAddress(QHostAddress::LocalHostIPv6)};
}

} // namespace duzudevi::LoopbackNames
