/*
 * Computes a file's SHA-256 with OpenSSL by feeding it through a fixed buffer. DigestedFile owns
 * the descriptor and hides interrupted reads, and sha256Hex drives the sequence of init, updates
 * and final. A failure at any of these steps gives an empty result instead of an exception, and
 * the walk turns that into its own error.
 */
#include "Core/PublishFiles/PublishFileDigest.h"

#include <QByteArray>
#include <QFile>

#include <openssl/evp.h>

#include <array>
#include <memory>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vosk::PublishFileDigest {

namespace {

// Large enough that reading costs little beside hashing, small enough for a stack of pool threads.
constexpr size_t digestReadBytes = 256 * 1024;

using Sha256Context = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

// Owns the descriptor from open to close. Copying is deleted because two owners would close the
// same number twice. A failed open leaves -1, which isRegularFile() reports as false, so it has to
// be asked before read().
class DigestedFile {
public:
    explicit DigestedFile(const QString& path)
        : m_descriptor(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC))
    {
    }
    ~DigestedFile()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    DigestedFile(const DigestedFile&) = delete;
    DigestedFile& operator=(const DigestedFile&) = delete;

    bool isRegularFile() const
    {
        struct stat status {};
        return m_descriptor >= 0 && ::fstat(m_descriptor, &status) == 0 && S_ISREG(status.st_mode);
    }
    // The bytes read into the buffer, 0 at the end, -1 on failure.
    ssize_t read(char* buffer, size_t capacity) const
    {
        ssize_t count = 0;
        // A signal can interrupt a read before any byte arrives; that is retried and not reported
        // as a failure.
        do
            count = ::read(m_descriptor, buffer, capacity);
        while (count < 0 && errno == EINTR);
        return count;
    }

private:
    int m_descriptor;
};

} // namespace

std::optional<QString> sha256Hex(const QString& path)
{
    const DigestedFile file(path);
    if (!file.isRegularFile())
        return std::nullopt;
    const Sha256Context context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1)
        return std::nullopt;
    // Allocated on the heap, so the 256 KiB do not count against the worker thread's stack.
    auto buffer = std::make_unique<std::array<char, digestReadBytes>>();
    for (;;) {
        const ssize_t count = file.read(buffer->data(), buffer->size());
        if (count < 0)
            return std::nullopt;
        if (count == 0)
            break;
        // A read may return less than the buffer holds, so just the count bytes are hashed; the
        // rest is left over from an earlier round.
        if (EVP_DigestUpdate(context.get(), buffer->data(), size_t(count)) != 1)
            return std::nullopt;
    }
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest {};
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1)
        return std::nullopt;
    // The final step sets length to 32 for SHA-256, which gives 64 hexadecimal digits. An empty
    // file skips the updates and still gets a valid digest.
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest.data()), int(length)).toHex());
}

} // namespace vosk::PublishFileDigest
