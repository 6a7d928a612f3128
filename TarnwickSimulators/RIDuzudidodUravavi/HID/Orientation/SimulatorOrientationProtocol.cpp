/*
 * Asks the guest's device-control service for the current orientation and turns its text answer
 * into the enum. read wraps a Request in a DTUHIDMessage envelope, exchanges it over a session
 * typed by Reply, and Reply::decode checks the answer. Choosing between this service and the
 * guest's motion state is left to orientationReadBackend.
 */
#include "RIDuzudidodUravavi/HID/Orientation/SimulatorOrientationProtocol.h"

#include "RIDuzudidodUravavi/DeviceControl/MotionCapabilities.h"
#include "RIDuzudidodUravavi/DeviceControl/SimulatorCoreDeviceClient.h"
#include "RIDuzudidodUravavi/HID/RemoteHID/DTUHIDMessage.h"
#include "RIDuzudidodUravavi/XPCCoding/XPCDecodingError.h"

namespace riduzudidoduravavi {

namespace {

// Opens a container and writes no keys, which makes the request's value an empty dictionary.
struct EmptyRequestBody {
    void encode(XPCEncoderImpl& encoder) const { encoder.container(); }
};

} // namespace

OrientationReadBackend orientationReadBackend(const MotionCapabilities& capabilities)
{
    // A capability that is not known counts as absent, so only a definite true selects the motion
    // state.
    return capabilities.deviceMotionState.value_or(false) ? OrientationReadBackend::guestMotionState : OrientationReadBackend::legacyService;
}

namespace SimulatorOrientationProtocol {

void Request::encode(XPCEncoderImpl& encoder) const
{
    XPCKeyedEncodingContainer container = encoder.container();
    container.encode(EmptyRequestBody{}, QStringLiteral("currentOrientation"));
}

Reply Reply::decode(XPCDecoderImpl& decoder)
{
    const XPCKeyedDecodingContainer container = decoder.container();
    const QString text = container.decode<QString>(QStringLiteral("currentDeviceOrientation"));
    const std::optional<SimulatorDeviceOrientation> orientation = deviceOrientationFromRawValue(text);
    if (!orientation) {
        // The coding path is extended by the key, so the error points at the field and not at the
        // dictionary around it.
        throw XPCDecodingError::dataCorrupted(
            {appending(container.codingPath(), namedKey(QStringLiteral("currentDeviceOrientation"))),
             QStringLiteral("Cannot initialize SimulatorDeviceOrientation from invalid String value ") + text});
    }
    return Reply{*orientation};
}

QCoro::Task<SimulatorDeviceOrientation> read(std::shared_ptr<SimulatorCoreDeviceClient> client, duzudevi::CancellationToken cancellation)
{
    // The feature identifier goes into the envelope here and also selects the session below; both
    // take the same constant.
    const XPCObject message = XPCEncoder::encode(DTUHIDMessage<Request>{QStringLiteral("OrientationRequest"), false, orientationFeature, Request{}});
    const CoreDeviceSession<Reply> session = client->session<Reply>(orientationFeature);
    const Reply reply = co_await session.exchange(message, std::move(cancellation));
    co_return reply.currentDeviceOrientation;
}

} // namespace SimulatorOrientationProtocol

} // namespace riduzudidoduravavi
