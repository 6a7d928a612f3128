/*
 * Keeps a table from encoded Basic credentials to share numbers, guarded by one mutex. Issuing
 * stores the token in the form a request carries it, so a lookup compares bytes and decodes
 * nothing; ending a share takes its token out again.
 */
#include "Core/WebProxy/ProxyShares.h"

#include <QUuid>

namespace vosk {

namespace {

QByteArray basicToken(const QString& user, const QString& password)
{
    // User page with password ab gives page:ab, stored as cGFnZTphYg==.
    return (user + u':' + password).toUtf8().toBase64();
}

// The token of a "Basic" credential, the scheme named in any case.
std::optional<QByteArray> basicTokenIn(const HttpHead& requestHead)
{
    const QList<QByteArray> values = requestHead.values("proxy-authorization");
    // A missing or repeated field yields no token, as does a second space between scheme and
    // token, which makes three parts.
    if (values.size() != 1)
        return std::nullopt;
    const QList<QByteArray> parts = values.front().trimmed().split(' ');
    if (parts.size() != 2 || parts[0].compare("basic", Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return parts[1];
}

} // namespace

ProxyShares::Credential ProxyShares::issue()
{
    // Random, so that no other process of this computer guesses one.
    Credential credential{anonymous, QStringLiteral("page"), QUuid::createUuid().toString(QUuid::Id128)
                                                                 + QUuid::createUuid().toString(QUuid::Id128)};
    const std::lock_guard lock(m_mutex);
    // Incremented before use, so the first share is 1 and none collides with anonymous, 0.
    credential.share = ++m_lastShare;
    m_shares.insert(basicToken(credential.user, credential.password), credential.share);
    return credential;
}

void ProxyShares::end(ShareId share)
{
    const std::lock_guard lock(m_mutex);
    // The table is keyed by token, so ending searches the values; an unknown share removes
    // nothing.
    m_shares.removeIf([share](const auto& entry) { return entry.value() == share; });
}

std::optional<ProxyShares::ShareId> ProxyShares::shareOf(const HttpHead& requestHead) const
{
    const std::optional<QByteArray> token = basicTokenIn(requestHead);
    const std::lock_guard lock(m_mutex);
    // Tested before the token, so with no share open even a malformed credential passes as
    // anonymous.
    if (m_shares.isEmpty())
        return anonymous;
    if (!token)
        return std::nullopt;
    const auto found = m_shares.constFind(*token);
    if (found == m_shares.cend())
        return std::nullopt;
    return found.value();
}

} // namespace vosk
