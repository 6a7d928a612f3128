#pragma once

#include <QByteArray>
#include <QList>

namespace tarnwick::updater::FeedSignature {

// Whether the detached signature (the Base64 text of a 64-byte Ed25519
// signature, spaces and line ends around it allowed) signs the feed's bytes
// under one of the keys. No keys: nothing verifies.
bool verifies(const QByteArray& feed, const QByteArray& signatureText, const QList<QByteArray>& publicKeys);

} // namespace tarnwick::updater::FeedSignature
