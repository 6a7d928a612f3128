/*
 * Encodes a guest's response and matches a received one to its request. Both decode and validate
 * end in acceptIdentity, which compares version and id; they differ in whether the result is
 * decoded as well. A response built from a request copies its id and thereby passes that
 * comparison.
 */
#include "SimulatorBridgeProtocol/Guest/BridgeResponse.h"

#include "SimulatorBridgeProtocol/Guest/BridgeProtocolError.h"
#include "SimulatorBridgeProtocol/Json/BridgeJson.h"

#include "Json/JsonObjectWriter.h"

namespace simulatorbridgeprotocol {

using duzudevi::Json;

namespace {

void acceptIdentity(qint64 version, const std::optional<BridgeText>& id, const BridgeRequest& request)
{
    // The version goes first, so a response that differs in both is reported as an unsupported
    // version.
    if (version != BridgeRequest::currentVersion)
        throw BridgeProtocolError::unsupportedVersion(version);
    if (!id || !(*id == request.id))
        throw BridgeProtocolError::mismatchedResponse();
}

} // namespace

BridgeResponse::BridgeResponse(const BridgeRequest& request, BridgeResult result)
    : id(request.id)
    , result(std::move(result))
{
}

// For a reply whose request id may be unknown; without one, the encoded response has no "id" and
// acceptIdentity refuses it.
BridgeResponse::BridgeResponse(std::optional<QString> id, BridgeResult result)
    : result(std::move(result))
{
    // The parameter hides the member, hence the explicit this.
    if (id)
        this->id = BridgeText(*id);
}

QByteArray BridgeResponse::encoded() const
{
    return BridgeJson::write(
        duzudevi::JsonObjectWriter().put("version", version).putIfPresent("id", id).put("result", result).take());
}

BridgeResponse BridgeResponse::decode(const QByteArray& bytes, const BridgeRequest& request)
{
    const Json document = BridgeJson::parse(bytes);
    const duzudevi::JsonObjectReader object = duzudevi::JsonValueReader(document).asObject();
    BridgeResponse response;
    response.version = BridgeJson::int64(object.required("version"));
    response.id = object.getOptional<BridgeText>("id");
    // Read before the identity check, so a malformed result is reported even when version or id
    // are wrong too.
    response.result = object.get<BridgeResult>("result");
    acceptIdentity(response.version, response.id, request);
    return response;
}

void BridgeResponse::validate(const QByteArray& bytes, const BridgeRequest& request)
{
    const Json document = BridgeJson::parse(bytes);
    const duzudevi::JsonObjectReader object = duzudevi::JsonValueReader(document).asObject();
    acceptIdentity(BridgeJson::int64(object.required("version")), object.getOptional<BridgeText>("id"), request);
}

} // namespace simulatorbridgeprotocol
