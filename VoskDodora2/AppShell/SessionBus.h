#pragma once

#include <QString>

// The session bus carries the application's links, its keychain (the Secret
// Service) and its notifications, and keeps it to one running copy.
namespace vosk::SessionBus {

// Said once by an application started without a session bus.
inline const QString missingSentence = QStringLiteral(
    "No session bus is reachable (DBUS_SESSION_BUS_ADDRESS), so \"tarnwick:\" links, the keychain (sign-ins and API keys) "
    "and notifications do not work in this session, and a later start cannot hand its link to this copy.");

} // namespace vosk::SessionBus
