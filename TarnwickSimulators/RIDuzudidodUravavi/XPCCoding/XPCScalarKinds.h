#pragma once

#include <QString>

#include <type_traits>

namespace riduzudidoduravavi {

// The value kinds that XPC writes as scalars: flags, texts, both float
// kinds and the integer kinds. Everything else is a nested value.
template<class T>
inline constexpr bool isXPCSignedKind = std::is_integral_v<T> && std::is_signed_v<T> && !std::is_same_v<T, char>;

template<class T>
inline constexpr bool isXPCUnsignedKind = std::is_integral_v<T> && std::is_unsigned_v<T> && !std::is_same_v<T, bool>;

template<class T>
inline constexpr bool isXPCScalarKind = std::is_same_v<T, bool> || std::is_same_v<T, QString> || std::is_same_v<T, double>
    || std::is_same_v<T, float> || isXPCSignedKind<T> || isXPCUnsignedKind<T>;

} // namespace riduzudidoduravavi
