#pragma once

#include <QString>
#include <QStringList>

// Blanks what may be a secret in a build's output before it leaves the app
// (a crash report, a log line): every occurrence of a known value (the
// project's API keys, the build's environment values), the value of any
// assignment whose name reads like a secret ("API_KEY=…", "token: …",
// "\"password\": \"…\""), bearer credentials, and tokens in the well-known
// shapes of key providers.
namespace vosk::BuildLogRedaction {

inline const QString blank = QStringLiteral("[redacted]");

// Known values shorter than this are left alone: blanking "1" or "yes"
// would blank the log itself.
inline constexpr qsizetype shortestKnownValue = 6;

QString redacted(QString text, const QStringList& knownValues);

} // namespace vosk::BuildLogRedaction
