#pragma once

#include "Values/JSONValue.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace vosk::IntegrationTools {

// Servers describe arguments in every JSON Schema dialect; the model is shown
// one small subset: only known keywords survive and a missing "type" is
// inferred where the schema allows.

// "string", "number", "integer", "boolean", "object", "array", "null".
const QSet<QString>& jsonSchemaTypeNames();

// Always an object; anything else becomes the empty object. Recurses into
// nested schemas.
duzudevi::JSONValue normalizeSchema(const duzudevi::JSONValue& schema);

// A tool's whole input schema for the model, as compact JSON text: normalised,
// an object schema at the top, the properties of its alternatives joined into
// its own. Written straight from the stored schema, without a tree between.
QByteArray modelInputSchema(const duzudevi::JSONValue& inputSchema);

// The valid type names of a "type" value, each once in the order first seen.
QStringList schemaTypeNames(const std::optional<duzudevi::JSONValue>& type);

} // namespace vosk::IntegrationTools
