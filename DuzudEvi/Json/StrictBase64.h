#pragma once

#include <QByteArray>
#include <optional>
#include <string_view>

namespace duzudevi::StrictBase64 {

// The bytes of standard Base64 text, read exactly as
// QByteArray::fromBase64Encoding reads it with AbortOnBase64DecodingErrors;
// none for any character outside the alphabet or misplaced padding. Text as
// we write it (whole groups of four, padded) is decoded by a loop several
// times faster than Qt's, which matters for transcripts of many megabytes.
std::optional<QByteArray> decode(std::string_view text);

} // namespace duzudevi::StrictBase64
