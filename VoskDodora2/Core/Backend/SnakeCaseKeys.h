#pragma once

#include "Json/Json.h"

#include <string>

// The backend writes its keys in snake case ("client_ip"); the answers are
// read under the camel-case names ("clientIp"), and keys already written so
// are accepted too.
namespace vosk::SnakeCaseKeys {

// What becomes of the first word of a converted key.
enum class FirstWord {
    asWritten,
    // Lowered, as the platform's standard JSON decoder does it ("API_format"
    // -> "apiFormat").
    lowered,
};

// "client_ip" -> "clientIp": the first word as written (or lowered), every
// later word with its first letter raised and the rest lowered; a run of
// underscores counts as one, and underscores at either end stay. A key
// without an inner underscore is left as it is.
std::string camelCased(const std::string& key, FirstWord firstWord = FirstWord::asWritten);

// The object with its own keys converted (nested values are left alone); a
// value that is no object is returned unchanged.
duzudevi::Json converted(const duzudevi::Json& value, FirstWord firstWord = FirstWord::asWritten);

} // namespace vosk::SnakeCaseKeys
