#pragma once

#include <QByteArray>
#include <QList>

namespace tarnwick::updater::testing {

// The test key's public half, which the test module trusts.
QByteArray testPublicKey();
// The Base64 Ed25519 signature of the bytes under the test key, as a feed's ".sig" holds it.
QByteArray signWithTestKey(const QByteArray& bytes);
// The same under a key nobody trusts.
QByteArray signWithOtherKey(const QByteArray& bytes);

} // namespace tarnwick::updater::testing
