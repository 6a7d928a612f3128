#pragma once

#include <QString>

namespace duzudevi {

// The one wording of byte counts in texts for the model: "1 byte",
// "1023 bytes", "2 KB" (whole kilobytes, halves away from zero), "1.0 MB".
QString formatByteCount(qint64 byteCount);

// Each line of the text (split at line feeds) prefixed with its 1-based
// number and ": ". A text ending in a line feed ends with a numbered empty line.
QString numberedLines(const QString& text);

} // namespace duzudevi
