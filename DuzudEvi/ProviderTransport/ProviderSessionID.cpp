/*
 * Picks the text that identifies a conversation and hashes it, except for a conversation id, which
 * passes through unchanged.
 */
#include "ProviderTransport/ProviderSessionID.h"

#include "Foundation/Paths.h"

#include <QCryptographicHash>

namespace duzudevi::ProviderSessionID {

QString sessionID(const std::optional<QString>& conversationID, const std::optional<QString>& projectRoot,
                  const QString& traceID)
{
    // An empty id counts as none; otherwise every such request would share one empty key.
    if (conversationID && !conversationID->isEmpty())
        return *conversationID;
    if (projectRoot)
        return sessionHash(Paths::standardized(*projectRoot));
    return sessionHash(traceID);
}

QString sessionHash(const QString& text)
{
    const QByteArray digest = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.left(16).toHex());
}

} // namespace duzudevi::ProviderSessionID
