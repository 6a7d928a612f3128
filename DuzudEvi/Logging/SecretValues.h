#pragma once

#include <QString>

// The secret values this process holds (API keys, access and refresh
// tokens, session tokens, client secrets), which the loggers and the tools'
// answers to the model mask wherever they appear: in a message's text and in
// every field, whatever its name; also percent-encoded, escaped as JSON,
// in Base64, inside an HTTP Basic credential, and cut short to no fewer
// than twelve characters.
// Fed where the app obtains a secret: the keychain's reads and writes and
// the token stores. A value once held stays masked for the rest of the run.
// Safe from any thread.
namespace duzudevi::SecretValues {

// Shorter values are not remembered: masking them would hide ordinary words.
inline constexpr qsizetype shortestRemembered = 8;
// What a masked value reads as.
inline const QString mask = QStringLiteral("<redacted>");

void remember(const QString& secret);

// The text with every remembered value, in each of its forms, replaced by
// the mask; the longest first, so that a value holding another is masked
// whole.
QString masked(QString text);

} // namespace duzudevi::SecretValues
