#pragma once

#include "SimulatorBridgeProtocol/Guest/BridgeCommand.h"

#include <QByteArray>
#include <QStringList>

namespace simulatorbridgeprotocol {

// One command for a guest tool, with the protocol version and an id the
// response repeats. JSON members "command", "id", "version".
struct BridgeRequest {
    static constexpr qint64 currentVersion = 6;

    qint64 version = currentVersion;
    BridgeText id;
    BridgeCommand command;

    BridgeRequest(BridgeCommand command, QString id);

    // "rpc" and the request's JSON text. Throws BridgeEncodingError when the request cannot be written.
    QStringList arguments() const;
    QByteArray encoded() const;

    // Reads the version and the id first: a version other than 6 fails with
    // BridgeProtocolError before the command is looked at.
    static BridgeRequest decode(const QByteArray& bytes);
    // The text "id" of any JSON object that has one; never fails.
    static std::optional<QString> identity(const QByteArray& bytes);

    duzudevi::Json toJson() const;

    bool operator==(const BridgeRequest&) const = default;

private:
    BridgeRequest(qint64 version, BridgeText id, BridgeCommand command);
};

} // namespace simulatorbridgeprotocol
