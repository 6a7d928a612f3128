/*
 * Seals bytes into one self-contained box and opens such a box again, one complete OpenSSL context
 * per call. seal writes the nonce, ciphertext and tag straight into the buffer it returns, and
 * open finds the same three parts by their fixed lengths. The functions share no state, and
 * OpenSSL failures come back as an empty optional.
 */
#include "Core/ApiKeys/AesGcmBox.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace vosk::AesGcmBox {

namespace {

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherContext makeContext()
{
    return CipherContext(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
}

unsigned char* bytesOf(QByteArray& bytes)
{
    return reinterpret_cast<unsigned char*>(bytes.data());
}

const unsigned char* bytesOf(const QByteArray& bytes)
{
    return reinterpret_cast<const unsigned char*>(bytes.constData());
}

} // namespace

std::optional<QByteArray> seal(const QByteArray& key, const QByteArray& plain)
{
    if (key.size() != keyLength)
        return std::nullopt;
    // The box is sized up front: 10 plain bytes make 12 + 10 + 16 = 38, and an empty text makes
    // 28.
    QByteArray box(nonceLength + plain.size() + tagLength, Qt::Uninitialized);
    if (RAND_bytes(bytesOf(box), nonceLength) != 1)
        return std::nullopt;
    const CipherContext context = makeContext();
    int written = 0;
    int finalWritten = 0;
    unsigned char* ciphertext = bytesOf(box) + nonceLength;
    // No step sets the nonce length, so nonceLength must stay at GCM's default of 12. The tag
    // exists only after the final step.
    const bool sealed = context
        && EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, bytesOf(key), bytesOf(box)) == 1
        && EVP_EncryptUpdate(context.get(), ciphertext, &written, bytesOf(plain), int(plain.size())) == 1
        && EVP_EncryptFinal_ex(context.get(), ciphertext + written, &finalWritten) == 1
        && written + finalWritten == plain.size()
        && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, tagLength, ciphertext + plain.size()) == 1;
    if (!sealed)
        return std::nullopt;
    return box;
}

std::optional<QByteArray> open(const QByteArray& key, const QByteArray& combined)
{
    if (key.size() != keyLength || combined.size() < nonceLength + tagLength)
        return std::nullopt;
    const qsizetype cipherLength = combined.size() - nonceLength - tagLength;
    // A copy, because the control call takes a non-const pointer.
    QByteArray tag = combined.right(tagLength);
    QByteArray plain(cipherLength, Qt::Uninitialized);
    const CipherContext context = makeContext();
    int written = 0;
    int finalWritten = 0;
    // The tag must be set before the final step, which checks it. Until then the decrypted bytes
    // are unverified, so a failure drops them.
    const bool opened = context
        && EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, bytesOf(key), bytesOf(combined)) == 1
        && EVP_DecryptUpdate(
               context.get(), bytesOf(plain), &written, bytesOf(combined) + nonceLength, int(cipherLength))
            == 1
        && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, tagLength, bytesOf(tag)) == 1
        && EVP_DecryptFinal_ex(context.get(), bytesOf(plain) + written, &finalWritten) == 1;
    if (!opened)
        return std::nullopt;
    return plain;
}

} // namespace vosk::AesGcmBox
