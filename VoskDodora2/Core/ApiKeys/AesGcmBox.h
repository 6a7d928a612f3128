#pragma once

#include <QByteArray>
#include <optional>

// AES-256 in GCM mode over OpenSSL, in the "combined box" layout the iOS app
// template opens: the 12-byte nonce, the ciphertext and the 16-byte tag, in
// that order, with no associated data.
namespace vosk::AesGcmBox {

inline constexpr int keyLength = 32;
inline constexpr int nonceLength = 12;
inline constexpr int tagLength = 16;

// Seals with a fresh random nonce; none when the key is not 32 bytes or
// OpenSSL fails.
std::optional<QByteArray> seal(const QByteArray& key, const QByteArray& plain);
// The plain bytes, or none when the box is shorter than a nonce and a tag or
// does not authenticate under the key.
std::optional<QByteArray> open(const QByteArray& key, const QByteArray& combined);

} // namespace vosk::AesGcmBox
