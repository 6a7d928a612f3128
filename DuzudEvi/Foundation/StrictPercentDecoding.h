#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace duzudevi {

// The bytes with their percent escapes decoded; none when a "%" is not
// followed by two hex digits, or when an escape stands for one of the
// refused bytes (an encoded "/" that would let one path component pass for
// several, say).
std::optional<QByteArray> strictPercentDecoded(const QByteArray& text, QByteArrayView refusedEscapedBytes = {});

} // namespace duzudevi
