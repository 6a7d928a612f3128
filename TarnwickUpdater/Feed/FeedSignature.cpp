/*
 * Checks a detached Ed25519 signature over the feed with OpenSSL. verifies decodes and measures
 * the signature once, then tries the keys in order through verifiesWithKey until one fits. Every
 * failure, from bad Base64 to an unusable key, ends as a plain false.
 */
#include "Feed/FeedSignature.h"

#include <openssl/evp.h>

#include <memory>

namespace tarnwick::updater::FeedSignature {
namespace {

constexpr qsizetype signatureSize = 64;

bool verifiesWithKey(const QByteArray& feed, const QByteArray& signature, const QByteArray& key)
{
    // The unique_ptrs free the OpenSSL objects on every return. A key that isn't 32 bytes long
    // gives null here, so it counts as not matching and the next key still gets its turn.
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> publicKey(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                                    static_cast<size_t>(key.size())),
        &EVP_PKEY_free);
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!publicKey || !context)
        return false;
    // Ed25519 takes no digest of its own: the one-shot call over the whole feed.
    if (EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, publicKey.get()) != 1)
        return false;
    // Success is exactly 1. A mismatch gives 0 and other errors may be negative, which would count
    // as true if the result were used as a bool.
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                            static_cast<size_t>(signature.size()),
                            reinterpret_cast<const unsigned char*>(feed.constData()),
                            static_cast<size_t>(feed.size()))
        == 1;
}

} // namespace

bool verifies(const QByteArray& feed, const QByteArray& signatureText, const QList<QByteArray>& publicKeys)
{
    // Decoding is strict and would stop at a line end, so the text is trimmed first. The 64
    // signature bytes make 88 Base64 characters, padding included.
    const auto signature = QByteArray::fromBase64Encoding(signatureText.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!signature || signature.decoded.size() != signatureSize)
        return false;
    for (const QByteArray& key : publicKeys)
        if (verifiesWithKey(feed, signature.decoded, key))
            return true;
    return false;
}

} // namespace tarnwick::updater::FeedSignature
