#pragma once

#include "Values/JSONValue.h"

#include <QString>

namespace duzudevi::HTTPIntegrations {

// The text that stands for a value in a header, path, query or form field:
// "true"/"false", whole numbers below 1e15 without a fraction, strings as
// they are, "" for null, compact sorted JSON for arrays and objects.
QString parameterText(const JSONValue& value);

} // namespace duzudevi::HTTPIntegrations
