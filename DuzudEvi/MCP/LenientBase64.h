#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace duzudevi {

// Base64 from a server, read leniently: characters outside the alphabet
// (blanks, line breaks) are ignored; what is left must be whole groups of
// four that decode. None otherwise.
std::optional<QByteArray> decodeLenientBase64(const QString& text);

} // namespace duzudevi
