#pragma once

#include "Json/Json.h"

#include <QByteArray>
#include <QString>
#include <variant>

namespace duzudevi::StrictJsonText {

// Compact JSON text with sorted keys, or the reason it cannot be written:
// text that is not valid UTF-8, or a number that is not finite (which
// nlohmann would silently write as null).
std::variant<QByteArray, QString> compact(const Json& value);

} // namespace duzudevi::StrictJsonText
