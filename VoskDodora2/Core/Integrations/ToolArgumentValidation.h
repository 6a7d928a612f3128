#pragma once

#include "Values/JSONValue.h"

#include <QString>
#include <QStringList>

namespace vosk {

// Checks that the arguments a model (or an app page) passes to an integration
// tool fit the tool's input schema, a small subset of JSON Schema: "type",
// "enum", "const", "items", "properties", "required" and a false
// "additionalProperties". Appends one sentence per problem, in the order the
// value is walked; an empty list means the arguments fit. The sentences go
// back to the model as they are. Anything the check does not understand
// switches that check off, so it never fails.
//
// Call it with the whole arguments object, the tool's input schema and an
// empty path.
void validateToolArguments(const duzudevi::JSONValue& value, const duzudevi::JSONValue& schema,
                           const QString& path, QStringList& problems);

} // namespace vosk
