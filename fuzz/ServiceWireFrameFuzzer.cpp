// libFuzzer entry point for the datagrams of the service's wire, each a JSON
// text whose surface arguments name the descriptors that came with it. The
// first byte says how many descriptors came (0 to 8), the rest is the
// datagram. Whatever they say, the reader refuses them or reads a message
// within its bounds, which writes back to a datagram that reads the same.

#include "ServiceWire/WireMessage.h"

#include "Foundation/UserFacingError.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const int descriptors = data[0] % 9;
    const QByteArray datagram(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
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
