#pragma once

#include "Foundation/HttpHeaders.h"
#include "Values/JSONValue.h"

#include <QString>

#include <optional>

namespace duzudevi {

// What one POST of a message gave: the answer's status and header fields
// (names lower-cased), the response whose id matched (none when no id was
// awaited or none came), and the failure text of an unsuccessful answer.
struct MCPExchangeResult {
    int status = 0;
    HttpHeaders headers;
    std::optional<JSONValue> response;
    std::optional<QString> failureText;
};

} // namespace duzudevi
