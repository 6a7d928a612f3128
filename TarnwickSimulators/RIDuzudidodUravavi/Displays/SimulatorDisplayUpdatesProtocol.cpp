/*
 * Encodes the input that asks for display updates and reads the messages pushed in return. The
 * UUID sent in StreamInput must be passed again to readPushedMessage, which decodes the message,
 * checks its channel against that UUID and interprets the newest report. The small private structs
 * exist only to mirror the nesting of the encoded data.
 */
#include "RIDuzudidodUravavi/Displays/SimulatorDisplayUpdatesProtocol.h"

#include "RIDuzudidodUravavi/DeviceControl/CoreDeviceEmptyInput.h"
#include "RIDuzudidodUravavi/DeviceControl/CoreDeviceReplyReading.h"

namespace riduzudidoduravavi::SimulatorDisplayUpdatesProtocol {

namespace {

struct StreamProxy {
    QUuid sideChannel;

    void encode(XPCEncoderImpl& encoder) const
    {
        XPCKeyedEncodingContainer container = encoder.container();
        container.encode(sideChannel, QStringLiteral("sideChannel"));
    }
};

struct Pushing {
    std::vector<SimulatorDisplayProtocol::Report> elements;

    static Pushing decode(XPCDecoderImpl& decoder)
    {
        return Pushing{decoder.container().decode<std::vector<SimulatorDisplayProtocol::Report>>(QStringLiteral("elements"))};
    }
};

struct Status {
    Pushing pushing;

    static Status decode(XPCDecoderImpl& decoder) { return Status{decoder.container().decode<Pushing>(QStringLiteral("pushing"))}; }
};

// Upper-case hexadecimal, 8-4-4-4-12, as the guest names the channel.
QString canonicalText(const QUuid& uuid)
{
    // QUuid prints lower-case digits, and the channel comparison is case-sensitive, so the
    // conversion is needed for a match.
    return uuid.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

void StreamInput::encode(XPCEncoderImpl& encoder) const
{
    XPCKeyedEncodingContainer container = encoder.container();
    container.encode(CoreDeviceEmptyInput(), QStringLiteral("actualInput"));
    container.encode(StreamProxy{sideChannel}, QStringLiteral("streamProxy"));
}

StreamEvent StreamEvent::decode(XPCDecoderImpl& decoder)
{
    // Each dotted name is passed as one key, not as a path; the reports lie below the status under
    // "pushing" and then "elements".
    const XPCKeyedDecodingContainer container = decoder.container();
    return StreamEvent{container.decode<QString>(QStringLiteral("XPCSideChannel.uniqueIdentifier")),
                       container.decode<Status>(QStringLiteral("CoreDevice.XPCMessageKey.sideChannelStatus")).pushing.elements};
}

std::optional<SimulatorDisplayReport> readPushedMessage(const XPCObject& message, const QUuid& sideChannel)
{
    const StreamEvent event = CoreDeviceReplyReading::read<StreamEvent>(message);
    // Stands outside the try block, so a wrong channel or a decoding error reaches the caller as
    // an exception.
    if (event.channel != canonicalText(sideChannel))
        throw SimulatorCoreDeviceError::malformed(QStringLiteral("Unexpected side channel"));
    if (event.elements.empty())
        return std::nullopt;
    // Earlier elements are skipped: of three reports only the third is interpreted, so a rule
    // failure in the first two has no effect.
    const SimulatorDisplayProtocol::Report& last = event.elements.back();
    try {
        return SimulatorDisplayProtocol::interpret(last.current, last.displays);
    } catch (const SimulatorCoreDeviceError& error) {
        return SimulatorDisplayReport::failed(error);
    }
}

} // namespace riduzudidoduravavi::SimulatorDisplayUpdatesProtocol
