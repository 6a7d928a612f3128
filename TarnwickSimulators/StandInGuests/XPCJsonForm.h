#pragma once

#include "RIDuzudidodUravavi/XPC/XPCObject.h"

#include <nlohmann/json.hpp>

namespace standinguests::XPCJsonForm {

// XPC objects as JSON, for the guests' journal and the replies tests script:
// one member named by the type, {"int64": 5}, {"dictionary": {"k": {...}}},
// {"string": "text"} (or {"stringBytes": base64} for bytes that are not
// UTF-8), {"data": base64}, {"uuid": "..."}, {"null": null}, {"date": ns},
// {"error": {entries}}; descriptors are written as {"fd": null} and cannot be read.
nlohmann::ordered_json toJson(const riduzudidoduravavi::XPCObject& object);
// Throws std::invalid_argument for a form it does not know.
riduzudidoduravavi::XPCObject fromJson(const nlohmann::ordered_json& form);

} // namespace standinguests::XPCJsonForm
