/*
 * Maps apple to "apple" and any other value to "google".
 */
#include "Core/Identity/VoskAuthProvider.h"

namespace vosk::VoskAuth {

QString rawValue(Provider provider)
{
    return provider == Provider::apple ? QStringLiteral("apple") : QStringLiteral("google");
}

} // namespace vosk::VoskAuth
