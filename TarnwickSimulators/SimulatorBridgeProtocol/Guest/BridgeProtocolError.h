/*
 * Declares one error type for three refusals, created through static factories and told apart by
 * kind().
 */
#pragma once

#include "Foundation/UserFacingError.h"

namespace simulatorbridgeprotocol {

// The guest protocol's own refusals.
class BridgeProtocolError : public duzudevi::UserFacingError {
public:
    enum class Kind { unsupportedVersion, invalidJSONValue, mismatchedResponse };

    static BridgeProtocolError unsupportedVersion(qint64 version);
    static BridgeProtocolError invalidJSONValue();
    static BridgeProtocolError mismatchedResponse();

    Kind kind() const { return m_kind; }
    // The version found, for unsupportedVersion.
    qint64 version() const { return m_version; }

    // The message is left out of the comparison. Kinds without a version store 0, so two errors of
    // such a kind are equal.
    bool operator==(const BridgeProtocolError& other) const { return m_kind == other.m_kind && m_version == other.m_version; }

private:
    // Private, so the factories alone decide which message and version go with a kind.
    BridgeProtocolError(Kind kind, qint64 version, const QString& message);

    Kind m_kind;
    qint64 m_version;
};

} // namespace simulatorbridgeprotocol
