/*
 * Answers host lookups from a table held in memory, through a coroutine that awaits nothing.
 */
#include "NameTableResolver.h"

#include "Foundation/HttpError.h"

namespace testsupport {

namespace {

// Both parameters are taken by value, so the coroutine's frame owns the table that the iterator
// below points into.
QCoro::Task<QList<QHostAddress>> lookUpIn(QHash<QString, QList<QHostAddress>> names, QString host)
{
    const QHostAddress written(host);
    if (!written.isNull())
        co_return QList<QHostAddress>{written};
    const auto found = names.constFind(host);
    if (found == names.constEnd())
        throw duzudevi::HttpError::transport(QNetworkReply::HostNotFoundError,
                                             QStringLiteral("Host %1 not found").arg(host));
    co_return *found;
}

} // namespace

duzudevi::WebAddressPolicy::Resolver nameTableResolver(QHash<QString, QList<QHostAddress>> names)
{
    return [names](QString name) { return lookUpIn(names, name); };
}

} // namespace testsupport
