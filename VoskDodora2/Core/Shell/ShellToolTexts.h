#pragma once

#include <QString>

namespace vosk::ShellSessions {

inline const QString couldNotStartPrefix = QStringLiteral("The command could not be started: ");
inline const QString stoppedText = QStringLiteral("Stopped.");
// A failed wait for the command: never read as a clean exit.
inline const QString unreadableEndingText = QStringLiteral("Its exit status could not be read.");

} // namespace vosk::ShellSessions
