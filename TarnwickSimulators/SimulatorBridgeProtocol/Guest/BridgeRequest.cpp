/*
 * Writes requests as JSON for a guest's argument list and reads them back. Sending runs from
 * arguments() through encoded() to toJson(). Receiving goes through decode, which checks the
 * version before it reads the command, while identity recovers just the id from input that decode
 * may reject.
 */
#include "SimulatorBridgeProtocol/Guest/BridgeRequest.h"

#include "SimulatorBridgeProtocol/Guest/BridgeProtocolError.h"
#include "SimulatorBridgeProtocol/Json/BridgeJson.h"

#include "Json/JsonDecodeError.h"

namespace simulatorbridgeprotocol {

using duzudevi::Json;

BridgeRequest::BridgeRequest(BridgeCommand command, QString id)
    : BridgeRequest(currentVersion, std::move(id), std::move(command))
{
}

BridgeRequest::BridgeRequest(qint64 version, BridgeText id, BridgeCommand command)
    : version(version)
    , id(std::move(id))
    , command(std::move(command))
{
}

QStringList BridgeRequest::arguments() const
{
    return {QStringLiteral("rpc"), QString::fromUtf8(encoded())};
}

QByteArray BridgeRequest::encoded() const
{
    return BridgeJson::write(toJson());
}

Json BridgeRequest::toJson() const
{
    return Json{{"version", version}, {"id", id.text()}, {"command", command.toJson()}};
}

BridgeRequest BridgeRequest::decode(const QByteArray& bytes)
{
    const Json document = BridgeJson::parse(bytes);
    const duzudevi::JsonObjectReader envelope = duzudevi::JsonValueReader(document).asObject();
    const qint64 version = BridgeJson::int64(envelope.required("version"));
    // Read ahead of the version check, so a request with version 5 and no id fails over the id and
    // not over the version.
    const BridgeText id = envelope.get<BridgeText>("id");
    if (version != currentVersion)
        throw BridgeProtocolError::unsupportedVersion(version);
    return BridgeRequest(version, id, envelope.get<BridgeCommand>("command"));
}

// Does not look at the version, so the id of a request in another protocol version can still be
// repeated in a response.
std::optional<QString> BridgeRequest::identity(const QByteArray& bytes)
{
    try {
        const Json document = BridgeJson::parse(bytes);
        return duzudevi::JsonValueReader(document).asObject().getOptional<QString>("id");
    } catch (const duzudevi::JsonDecodeError&) {
        // Text that does not parse, is no object or has an id of another type counts as having no
        // id.
        return std::nullopt;
    }
}

} // namespace simulatorbridgeprotocol
