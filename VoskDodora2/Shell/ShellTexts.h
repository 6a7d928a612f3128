#pragma once

#include "Shell/ShellProcessEnding.h"

#include <QString>

// Texts that every shell tool answer shares.
namespace vosk::ShellSessions {

// "0 s", "59 s", "1 min", "1 min 1 s"; halves round away from zero.
QString durationText(double seconds);
// "SIGKILL" and the other common names, else "signal <n>".
QString signalName(int signal);
QString trimmingTrailingLineBreaks(QString text);

inline const QString unreadableEndingText = QStringLiteral("Its exit status could not be read.");

} // namespace vosk::ShellSessions
