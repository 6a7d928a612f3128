#pragma once

#include <QString>

// The shell tools' texts for durations, signals and output.
namespace vosk::ShellSessions {

// Whole seconds, halves rounded away from zero: "0 s", "59 s", "2 min",
// "1 min 1 s"; minutes are not carried into hours.
QString durationText(double seconds);

// "SIGTERM" and the other common names, else "signal " and the number.
QString signalName(int signal);

// The text without the line feeds and carriage returns at its end.
QString trimmingTrailingLineBreaks(const QString& text);

} // namespace vosk::ShellSessions
