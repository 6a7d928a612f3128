#pragma once

#include "Json/Json.h"

#include <QByteArray>

namespace vosk::PlatformJson {

// JSON as the platform's writer prints it "pretty, with sorted keys": two
// spaces a level, " : " after a key, every "/" written "\/".
QByteArray pretty(const duzudevi::Json& value);

} // namespace vosk::PlatformJson
