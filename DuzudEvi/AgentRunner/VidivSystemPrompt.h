#pragma once

#include <QString>

namespace duzudevi {

// The coding agent's base system prompt: the instructions every request loop
// starts from. The text ships as a resource of the library; the built-in copy
// below stands in when the resource is missing or unreadable.
namespace VidivSystemPrompt {

inline const QString resourcePath = QStringLiteral(":/DuzudEvi/coding-system-prompt.txt");

// The resource's text exactly as stored, or the built-in text. Read anew on
// every call, never cached; a missing resource is logged each time.
QString text();

// The same for a resource at another path: the seam for tests.
QString text(const QString& resourceFile);

// Used when the resource cannot be read.
const QString& builtInText();

} // namespace VidivSystemPrompt
} // namespace duzudevi
