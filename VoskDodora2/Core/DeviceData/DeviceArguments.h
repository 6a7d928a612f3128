#pragma once

#include "Json/Json.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vosk {

// Readers of a device tool's arguments (a JSON object). They never fail: a
// missing member or one of another JSON type reads as not given.

// The string trimmed; none when absent, not a string, or blank.
std::optional<QString> deviceStringArgument(const QString& member, const duzudevi::Json& arguments);

// Only for an array: its string elements trimmed, blanks and non-strings
// left out, in order (maybe empty). None for anything else, a single string too.
std::optional<QStringList> deviceStringsArgument(const QString& member, const duzudevi::Json& arguments);

// A single number as a list of one; an array's numeric elements in order,
// others left out (maybe empty). None for anything else.
std::optional<std::vector<double>> deviceNumbersArgument(const QString& member, const duzudevi::Json& arguments);

// The "id" argument; a DeviceToolError "id is required." where it is not given.
QString requiredDeviceId(const duzudevi::Json& arguments);

} // namespace vosk
