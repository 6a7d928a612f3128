#pragma once

#include "Json/Json.h"

#include <QString>

namespace duzudevi::ToolCallArguments {

// A call's arguments as providers send them: an object as it is, a string
// holding a JSON object parsed; anything else is an empty object.
Json parsed(const Json& arguments);

// The JSON text of a call's input object, keys sorted, for the formats that
// send arguments as text. A missing input is "{}"; an input that is not an
// object, or cannot be written, is "{}" after a warning.
QString text(const Json* input, const QString& traceID);

} // namespace duzudevi::ToolCallArguments
