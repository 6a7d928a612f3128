// libFuzzer entry point for the datagrams of the service's wire, each a JSON
// text whose surface arguments name the descriptors that came with it. The
// first byte says how many descriptors came (0 to 8), the rest is the
// datagram. Whatever they say, the reader refuses them or reads a message
// within its bounds, which writes back to a datagram that reads the same.
// The same bytes also make a surface as such a descriptor brings one: a
// sealed memfd whose header they begin with and whose pixels they end with;
// it is refused or its frames are read within it.

#include "ServiceWire/SharedSurface.h"
#include "ServiceWire/WireMessage.h"

#include "Foundation/UserFacingError.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

using servicewire::DecodedMessage;
using servicewire::WireMessage;

void expectTheSameOnceWritten(const DecodedMessage& decoded, const std::function<DecodedMessage(const QByteArray&)>& decode)
{
    const auto* message = std::get_if<WireMessage>(&decoded);
    if (!message)
        return;
    QByteArray written;
    try {
        written = message->encode();
    } catch (const duzudevi::UserFacingError&) {
        // Numbers may be written longer than they came ("1e5"), past 64 KiB.
        return;
    }
    const DecodedMessage again = decode(written);
    const auto* same = std::get_if<WireMessage>(&again);
    if (!same || same->selector != message->selector || same->arguments != message->arguments || same->id != message->id)
        __builtin_trap();
}

// A sealed memfd of the header's size and the bytes: the header first, the
// rest as the pixels after it.
int surfaceOf(const QByteArray& bytes)
{
    const int memfd = ::memfd_create("fuzzed-surface", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    QByteArray contents(qsizetype(servicewire::SharedSurface::headerBytes), '\0');
    const qsizetype headerPart = std::min<qsizetype>(bytes.size(), qsizetype(sizeof(servicewire::SharedSurface::Header)));
    std::memcpy(contents.data(), bytes.constData(), std::size_t(headerPart));
    contents.append(bytes.mid(headerPart));
    if (memfd < 0 || ::write(memfd, contents.constData(), std::size_t(contents.size())) != ssize_t(contents.size())
        || ::fcntl(memfd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) != 0)
        __builtin_trap();
    return memfd;
}

void readFramesOf(const QByteArray& bytes)
{
    const std::shared_ptr<const servicewire::SharedSurface> surface = servicewire::SharedSurface::adopt(surfaceOf(bytes));
    if (!surface)
        return;
    // An odd frame counter, a frame being written, gives none.
    const std::optional<QImage> whole = surface->frame();
    const std::optional<QImage> smaller = surface->frame(QSize(7, 5));
    if (whole.has_value() != smaller.has_value())
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const int descriptors = data[0] % 9;
    const QByteArray datagram(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    readFramesOf(datagram);
    expectTheSameOnceWritten(servicewire::decodeCall(datagram, descriptors),
                             [descriptors](const QByteArray& bytes) { return servicewire::decodeCall(bytes, descriptors); });
    if (!servicewire::replyIdentifier(datagram))
        return 0;
    for (const QString selector : {QStringLiteral("attachWithDevice:deviceSet:developerDirectory:reply:"),
                                   QStringLiteral("rotateWithDevice:to:reply:")}) {
        expectTheSameOnceWritten(servicewire::decodeReply(datagram, descriptors, selector), [descriptors, selector](const QByteArray& bytes) {
            return servicewire::decodeReply(bytes, descriptors, selector);
        });
    }
    return 0;
}
