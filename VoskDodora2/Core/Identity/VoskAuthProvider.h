#pragma once

#include <QString>

namespace vosk::VoskAuth {

// Who vouched for the person at sign-in. The raw value names the sign-in
// route ("auth/apple") and the analytics method.
enum class Provider { apple, google };

QString rawValue(Provider provider);

} // namespace vosk::VoskAuth
