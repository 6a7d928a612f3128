#pragma once

#include <QString>

#include <optional>

// How an integration's prompts and their arguments are named on screen.
namespace vosk::CatalogPromptTitle {

// An identifier (snake_case, kebab-case, dotted or camelCase) as words: the
// first capitalised, acronyms such as "ID" kept, the rest lower-case;
// "getUserID" reads "Get user ID". An identifier without words comes back
// unchanged.
QString readableName(const QString& identifier);

// The prompt's title when it is not blank, else its name made readable.
QString displayTitle(const QString& name, const std::optional<QString>& title);

} // namespace vosk::CatalogPromptTitle
