#pragma once

#include "Foundation/UserFacingError.h"

#include <QString>

#include <optional>

namespace duzudevi {

// A registration endpoint's refusal, thrown by a dynamic registration: the
// server's own "error" (or "HTTP " and the status) and "error_description".
// The message is the error, then ": " and the description when there is one.
class MCPOAuthRegistrationRefusal : public UserFacingError {
public:
    MCPOAuthRegistrationRefusal(QString error, std::optional<QString> description);

    const QString& error() const { return m_error; }
    const std::optional<QString>& description() const { return m_description; }

    bool operator==(const MCPOAuthRegistrationRefusal& other) const
    {
        return m_error == other.m_error && m_description == other.m_description;
    }

private:
    QString m_error;
    std::optional<QString> m_description;
};

} // namespace duzudevi
