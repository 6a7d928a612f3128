/*
 * Wraps an OpenSSL digest context: the constructor prepares it, add() feeds it in order, and
 * finish() closes it.
 */
#include "Transfer/Sha256Stream.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace tarnwick::updater {

void Sha256Stream::ContextFree::operator()(evp_md_ctx_st* context) const
{
    EVP_MD_CTX_free(context);
}

Sha256Stream::Sha256Stream()
    : m_context(EVP_MD_CTX_new())
{
    // A failed allocation and a failed set-up both throw, so an existing stream has an initialised
    // context.
    if (!m_context || EVP_DigestInit_ex(m_context.get(), EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 is not available");
}

Sha256Stream::~Sha256Stream() = default;

void Sha256Stream::add(const char* data, qsizetype size)
{
    EVP_DigestUpdate(m_context.get(), data, static_cast<size_t>(size));
}

QByteArray Sha256Stream::finish()
{
    // The buffer has room for OpenSSL's largest digest; the call reports 32 bytes for SHA-256 and
    // the rest is cut off.
    QByteArray digest(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int size = 0;
    EVP_DigestFinal_ex(m_context.get(), reinterpret_cast<unsigned char*>(digest.data()), &size);
    digest.resize(size);
    return digest;
}

} // namespace tarnwick::updater
