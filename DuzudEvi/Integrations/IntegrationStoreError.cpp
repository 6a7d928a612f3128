/*
 * Gives each kind of store error its sentence and its code, both passed to UserFacingError at
 * construction.
 */
#include "Integrations/IntegrationStoreError.h"

namespace duzudevi {

namespace {

QString messageOf(IntegrationStoreError::Kind kind)
{
    // There is no default label, so a compiler that warns about unhandled enum values can point
    // here when a kind is added.
    switch (kind) {
    case IntegrationStoreError::Kind::unreadable:
        return QStringLiteral("Your integrations couldn't be loaded, so nothing can be saved until they are. "
                              "Open Integrations and tap Try Again.");
    case IntegrationStoreError::Kind::notAList:
        // readList passes this sentence to the log; a change attempted afterwards throws
        // unreadable instead.
        return QStringLiteral("The integrations file is not a list of integrations.");
    case IntegrationStoreError::Kind::noFolder:
        return QStringLiteral("The integrations folder could not be created.");
    }
    return {};
}

QString codeOf(IntegrationStoreError::Kind kind)
{
    switch (kind) {
    case IntegrationStoreError::Kind::unreadable:
        return QStringLiteral("integrations_unreadable");
    case IntegrationStoreError::Kind::notAList:
        return QStringLiteral("integrations_not_a_list");
    case IntegrationStoreError::Kind::noFolder:
        return QStringLiteral("integrations_no_folder");
    }
    return {};
}

} // namespace

IntegrationStoreError::IntegrationStoreError(Kind kind)
    : UserFacingError(messageOf(kind), codeOf(kind))
    , m_kind(kind)
{
}

} // namespace duzudevi
