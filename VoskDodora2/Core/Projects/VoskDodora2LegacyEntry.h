#pragma once

#include "Foundation/Date.h"
#include "Json/Json.h"

#include <QString>
#include <optional>
#include <vector>

namespace vosk::VoskDodora2Migration {

// One element of the earlier app's conversation file ".vosk_con_history.json".
struct LegacyEntry {
    QString type;
    duzudevi::Date timestamp;
    // The element's whole object, "type" and "timestamp" included.
    duzudevi::Json fields;

    // An object, or a text holding one, with a text "type" and a number
    // "timestamp"; any other element gives none.
    static std::optional<LegacyEntry> fromElement(const duzudevi::Json& element);
    // The field's text; none when it is missing or holds something else.
    std::optional<QString> text(const char* key) const;
    bool operator==(const LegacyEntry&) const = default;
};

// A JSON number as seconds since 1 January 2001; anything else gives none.
std::optional<duzudevi::Date> legacyDate(const duzudevi::Json& value);

// The file's usable elements in order; a missing, unreadable or malformed
// file, or one that holds no array, gives none.
std::vector<LegacyEntry> readHistory(const QString& path);

// The member's text; none when it is missing or holds something else.
std::optional<QString> textMember(const duzudevi::Json& object, const char* key);

// The file's JSON object; anything else reads as an empty object.
duzudevi::Json readLegacyObject(const QString& path);

} // namespace vosk::VoskDodora2Migration
