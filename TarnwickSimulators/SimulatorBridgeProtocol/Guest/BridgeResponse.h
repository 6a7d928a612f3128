#pragma once

#include "SimulatorBridgeProtocol/Guest/BridgeRequest.h"
#include "SimulatorBridgeProtocol/Guest/BridgeResult.h"

namespace simulatorbridgeprotocol {

// A guest's response: "version", "id" when present, "result".
struct BridgeResponse {
    qint64 version = BridgeRequest::currentVersion;
    std::optional<BridgeText> id;
    BridgeResult result;

    BridgeResponse(const BridgeRequest& request, BridgeResult result);
    BridgeResponse(std::optional<QString> id, BridgeResult result);

    QByteArray encoded() const;

    // The whole response first, then the version (BridgeProtocolError
    // unsupportedVersion) and the id (mismatchedResponse, also when absent).
    static BridgeResponse decode(const QByteArray& bytes, const BridgeRequest& request);
    // The same checks reading only "version" and "id"; the result is not read.
    static void validate(const QByteArray& bytes, const BridgeRequest& request);

    bool operator==(const BridgeResponse&) const = default;

private:
    BridgeResponse() = default;
};

} // namespace simulatorbridgeprotocol
