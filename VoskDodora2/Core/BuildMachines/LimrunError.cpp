/*
 * Joins a prefix chosen by kind to the message for the error's full text, and stores both parts
 * separately.
 */
#include "Core/BuildMachines/LimrunError.h"

namespace vosk {

namespace {

QString prefixOf(LimrunError::Kind kind)
{
    switch (kind) {
    case LimrunError::Kind::createFailed:
        return QStringLiteral("Limrun create failed: ");
    case LimrunError::Kind::syncFailed:
        return QStringLiteral("Limrun sync failed: ");
    case LimrunError::Kind::buildFailed:
        return QStringLiteral("Limrun build failed: ");
    case LimrunError::Kind::assetFailed:
        return QStringLiteral("Limrun asset failed: ");
    }
    // Needed for a value that matches no enumerator; the text is then the bare message.
    return {};
}

} // namespace

// The prefixes end in a colon and a space, so the message follows directly.
LimrunError::LimrunError(Kind kind, const QString& message)
    : UserFacingError(prefixOf(kind) + message, QStringLiteral("limrun_error"))
    , m_kind(kind)
    , m_detail(message)
{
}

} // namespace vosk
