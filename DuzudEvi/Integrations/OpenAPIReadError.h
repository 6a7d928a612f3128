#pragma once

#include "Foundation/UserFacingError.h"

namespace duzudevi {

// Why bytes offered as an OpenAPI document cannot be used.
class OpenAPIReadError : public UserFacingError {
public:
    enum class Kind { notJSON, swagger, notOpenAPI };

    explicit OpenAPIReadError(Kind kind);

    Kind kind() const { return m_kind; }

    bool operator==(const OpenAPIReadError& other) const { return m_kind == other.m_kind; }

private:
    Kind m_kind;
};

} // namespace duzudevi
