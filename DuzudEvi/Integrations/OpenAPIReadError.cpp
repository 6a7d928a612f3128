/*
 * Turns a kind of read failure into the message and code that the UserFacingError base carries.
 * The constructor looks both up, so callers supply only the kind.
 */
#include "Integrations/OpenAPIReadError.h"

namespace duzudevi {

namespace {

QString messageFor(OpenAPIReadError::Kind kind)
{
    // There is no default case, so a compiler can warn about a kind left out. A new kind needs an
    // entry here and in codeFor, since running past either switch is undefined behaviour.
    switch (kind) {
    case OpenAPIReadError::Kind::notJSON:
        return QStringLiteral("The OpenAPI document is not JSON. Tarnwick reads OpenAPI documents in JSON.");
    case OpenAPIReadError::Kind::swagger:
        return QStringLiteral("The document is Swagger 2.0. Tarnwick reads OpenAPI 3 documents.");
    case OpenAPIReadError::Kind::notOpenAPI:
        return QStringLiteral("The document is not an OpenAPI document.");
    }
    Q_UNREACHABLE();
}

QString codeFor(OpenAPIReadError::Kind kind)
{
    switch (kind) {
    case OpenAPIReadError::Kind::notJSON:
        return QStringLiteral("not_json");
    case OpenAPIReadError::Kind::swagger:
        return QStringLiteral("swagger");
    case OpenAPIReadError::Kind::notOpenAPI:
        return QStringLiteral("not_openapi");
    }
    Q_UNREACHABLE();
}

} // namespace

// The base is built before m_kind, so the lookups take the parameter and not the member.
OpenAPIReadError::OpenAPIReadError(Kind kind)
    : UserFacingError(messageFor(kind), codeFor(kind))
    , m_kind(kind)
{
}

} // namespace duzudevi
