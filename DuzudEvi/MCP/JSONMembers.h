#pragma once

#include "Values/JSONValue.h"

#include <QString>

#include <optional>

namespace duzudevi::JSONMembers {

// The member under key when the value is an object that has it.
std::optional<JSONValue> member(const std::optional<JSONValue>& object, const QString& key);
// The member under key when it is a string; any other kind counts as absent.
std::optional<QString> string(const std::optional<JSONValue>& object, const QString& key);

} // namespace duzudevi::JSONMembers
