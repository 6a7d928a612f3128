#pragma once

#include "Values/JSONValue.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vosk {

// Builders of the device tools' JSON input schemas.

// An object schema without additional properties; "required" only when names are given.
duzudevi::JSONValue deviceObjectSchema(duzudevi::JSONValue::Object properties, const QStringList& required = {});
duzudevi::JSONValue deviceProperty(const QString& type, const QString& description);
duzudevi::JSONValue deviceBooleanProperty(const QString& description);
duzudevi::JSONValue deviceIntegerProperty(const QString& description);
// "enum" whenever values are given, even none.
duzudevi::JSONValue deviceStringProperty(const QString& description,
                                         const std::optional<QStringList>& values = std::nullopt);
duzudevi::JSONValue deviceNullableStringProperty(const QString& description);
duzudevi::JSONValue deviceArrayProperty(duzudevi::JSONValue items, const QString& description);
// A string whose description ends with the date help.
duzudevi::JSONValue deviceDateProperty(const QString& description);

} // namespace vosk
