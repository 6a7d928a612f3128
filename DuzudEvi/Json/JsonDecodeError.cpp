/*
 * Builds the decode error's message from where and why reading failed, keeping both parts.
 */
#include "Json/JsonDecodeError.h"

namespace duzudevi {

namespace {
QString describe(const QString& keyPath, const QString& problem)
{
    if (keyPath.isEmpty())
        return QStringLiteral("The data could not be read: %1").arg(problem);
    // Both texts go in with one arg call, so a "%2" inside the key path is not replaced.
    return QStringLiteral("The data could not be read at \"%1\": %2").arg(keyPath, problem);
}
} // namespace

// The base is initialised first, so describe reads both texts before they are moved into the
// members.
JsonDecodeError::JsonDecodeError(QString keyPath, QString problem)
    : UserFacingError(describe(keyPath, problem), QStringLiteral("json_decode_failed"))
    , m_keyPath(std::move(keyPath))
    , m_problem(std::move(problem))
{
}

} // namespace duzudevi
