#pragma once

#include "Json/JsonReader.h"

#include <QString>

#include <optional>

namespace vosk::VoskAuth {

// Where earlier builds of the app kept the backend sign-in.
inline const QString legacyKeychainService = QStringLiteral("com.quastlerbine.vosk.auth");
inline const QString legacyRefreshTokenKey = QStringLiteral("com.quastlerbine.vosk.refreshToken");
inline const QString legacyAccessTokenKey = QStringLiteral("com.quastlerbine.vosk.accessToken");
inline const QString legacyUserKey = QStringLiteral("authenticatedUser");

// The signed-in user as earlier builds stored it (JSON text).
struct VoskDodora2User {
    QString id;
    std::optional<QString> email;
    std::optional<QString> fullName;

    static VoskDodora2User fromJson(const duzudevi::JsonObjectReader& json);
};

// Moves an earlier build's sign-in into the session, so that the person
// stays signed in, and removes the earlier items. True exactly when it
// adopted one. Sends nothing. Main thread, once per launch.
bool adoptLegacySignIn();

} // namespace vosk::VoskAuth
