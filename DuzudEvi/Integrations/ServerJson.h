#pragma once

#include "Values/JSONValue.h"

#include <QString>

#include <optional>

namespace duzudevi {

// The tolerant reading of a server's answers: a member counts only when it
// has the expected JSON type, any other value counts as absent.
namespace ServerJson {

std::optional<QString> string(const JSONValue& object, const QString& key);
std::optional<bool> boolean(const JSONValue& object, const QString& key);
std::optional<qint64> integer(const JSONValue& object, const QString& key);

// Whether a text is blank: empty once spaces and tabs are trimmed (line
// breaks count as content).
bool isBlank(const QString& text);
// The text when present and not blank.
std::optional<QString> nonBlank(const std::optional<QString>& text);

} // namespace ServerJson
} // namespace duzudevi
