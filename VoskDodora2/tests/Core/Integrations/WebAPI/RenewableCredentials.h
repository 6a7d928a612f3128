#pragma once

#include "MCP/MCPCredentials.h"

#include <optional>
#include <vector>

// Credentials that one refresh after a refusal may renew, as a sign-in's
// tokens are; every challenge handed to the refresh is kept.
class RenewableCredentials final : public duzudevi::MCPCredentials {
public:
    RenewableCredentials(duzudevi::MCPHeaderFields first, std::optional<duzudevi::MCPHeaderFields> renewed)
        : m_fields(std::move(first))
        , m_renewed(std::move(renewed))
    {
    }

    QCoro::Task<duzudevi::MCPHeaderFields> headers() override
    {
        duzudevi::MCPHeaderFields fields = m_fields;
        co_return fields;
    }

    QCoro::Task<bool> refresh(std::optional<duzudevi::MCPAuthChallenge> challenge) override
    {
        challenges.push_back(std::move(challenge));
        const bool renewed = m_renewed.has_value();
        if (renewed)
            m_fields = *m_renewed;
        co_return renewed;
    }

    std::vector<std::optional<duzudevi::MCPAuthChallenge>> challenges;

private:
    duzudevi::MCPHeaderFields m_fields;
    std::optional<duzudevi::MCPHeaderFields> m_renewed;
};
