/*
 * Turns each callback into one message on the channel: a selector plus a JSON array of arguments,
 * encoded and sent by a shared helper. The array carries no names, so its order has to follow the
 * labels in the selector. Only a changed surface sends descriptors along.
 */
#include "Front/WireClient.h"

#include "Front/SurfaceArgument.h"

#include "ServiceWire/WireChannel.h"
#include "ServiceWire/WireMessage.h"

namespace tarnwicksimulators {

using duzudevi::Json;

namespace {

void sendCall(servicewire::WireChannel& channel, const QString& selector, Json arguments, const QList<int>& descriptors = {})
{
    servicewire::WireMessage message;
    message.selector = selector;
    message.arguments = std::move(arguments);
    channel.send(message.encode(), descriptors);
}

} // namespace

WireClient::WireClient(servicewire::WireChannel& channel)
    : m_channel(channel)
{
}

void WireClient::surfaceChanged(const QString& udid, const riduzudidoduravavi::IOSurface& surface)
{
    // One conversion supplies both the JSON and the descriptors, and both go out in the same send,
    // since the index in the JSON counts within that send's list.
    const SurfaceArgument argument = SurfaceArgument::of(surface);
    sendCall(m_channel, QStringLiteral("surfaceChangedWithDevice:surface:"), Json::array({udid, argument.argument}),
             argument.descriptors);
}

void WireClient::screenChanged(const QString& udid, const QString& rotation, double width, double height)
{
    sendCall(m_channel, QStringLiteral("screenChangedWithDevice:rotation:width:height:"), Json::array({udid, rotation, width, height}));
}

void WireClient::ended(const QString& udid, const QString& reason)
{
    sendCall(m_channel, QStringLiteral("endedWithDevice:reason:"), Json::array({udid, reason}));
}

} // namespace tarnwicksimulators
