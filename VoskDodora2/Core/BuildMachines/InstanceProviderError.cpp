/*
 * Builds the error's full text from a prefix chosen by kind and the message, and keeps kind and
 * message for callers.
 */
#include "Core/BuildMachines/InstanceProviderError.h"

namespace vosk {

namespace {

QString prefixOf(InstanceProviderError::Kind kind)
{
    switch (kind) {
    case InstanceProviderError::Kind::createFailed:
        return QStringLiteral("Remote instance create failed: ");
    case InstanceProviderError::Kind::syncFailed:
        return QStringLiteral("Build machine sync failed: ");
    case InstanceProviderError::Kind::buildFailed:
        return QStringLiteral("Build machine build failed: ");
    case InstanceProviderError::Kind::assetFailed:
        return QStringLiteral("Build machine asset failed: ");
    }
    // Reached only by a value outside the enumerators; the message then stands alone.
    return {};
}

} // namespace

// syncFailed with "No build machine" reads "Build machine sync failed: No build machine".
InstanceProviderError::InstanceProviderError(Kind kind, const QString& message)
    : UserFacingError(prefixOf(kind) + message, QStringLiteral("instance_provider_error"))
    , m_kind(kind)
    , m_detail(message)
{
}

} // namespace vosk
