#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace riduzudidoduravavi {

// A dictionary of texts in the binary property-list form the simulator's
// HID controls read (IOKit's binary serialisation): the signature D3 00 00 00,
// then 32-bit little-endian tokens of a type (bits 24-30), a length or count
// (bits 0-23) and an end-of-collection flag (bit 31) on the last item of a
// collection, each payload padded to four bytes. Keys are symbols whose
// length counts their closing NUL; values are strings without one. None
// when a text is too long for a token.
std::optional<QByteArray> serializedHIDReportDictionary(const std::vector<std::pair<QString, QString>>& entries);

} // namespace riduzudidoduravavi
