/*
 * Signs bytes with Ed25519 through OpenSSL's EVP interface and returns the signature as Base64
 * text. Both public signers go through one helper and differ only in the fixed seed, so a
 * signature under the second key is just as well formed and fails verification on the key alone.
 */
#include "TestSigning.h"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

namespace tarnwick::updater::testing {
namespace {

// The private half of the test key; the test module's build trusts its public half.
const QByteArray testPrivateSeed = QByteArray::fromBase64("b0MEGl9BQL6n34TKW4YQzd/9JuB7w5a8BxaVfi8mNdg=");
const QByteArray otherPrivateSeed = QByteArray(32, '\x07');

QByteArray signWith(const QByteArray& seed, const QByteArray& bytes)
{
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(seed.constData()),
                                     static_cast<size_t>(seed.size())),
        &EVP_PKEY_free);
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // An Ed25519 signature is 64 bytes long, which Base64 turns into 88 characters.
    QByteArray signature(64, Qt::Uninitialized);
    size_t size = static_cast<size_t>(signature.size());
    // Ed25519 does its own hashing, so the digest is null and the whole message goes through one
    // call. A null key or context ends the condition before either is used.
    if (!key || !context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1
        || EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &size,
                          reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<size_t>(bytes.size()))
            != 1)
        throw std::runtime_error("cannot sign with Ed25519");
    return signature.toBase64();
}

} // namespace

QByteArray testPublicKey()
{
    return QByteArray::fromBase64("wFHsqZmkOgi+U6nLbltJWI+Iw3sGElb3f2miDzFcYFc=");
}

QByteArray signWithTestKey(const QByteArray& bytes)
{
    return signWith(testPrivateSeed, bytes);
}

QByteArray signWithOtherKey(const QByteArray& bytes)
{
    return signWith(otherPrivateSeed, bytes);
}

} // namespace tarnwick::updater::testing
