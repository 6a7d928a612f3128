#pragma once

#include <QString>
#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace duzudevi {

// The string form of an enumeration, one table per enumeration:
//
//   template<> struct EnumStrings<ChatThread::Kind> {
//       static constexpr std::array values{
//           std::pair{ChatThread::Kind::chat, std::string_view("chat")}, ...};
//   };
//
// An unknown string gives no case; nothing ever falls back to a first case.
template<class E>
struct EnumStrings;

template<class E>
concept StringEnum = std::is_enum_v<E> && requires { EnumStrings<E>::values; };

template<StringEnum E>
QString enumToString(E value)
{
    for (const auto& [candidate, text] : EnumStrings<E>::values) {
        if (candidate == value)
            return QString::fromUtf8(text.data(), qsizetype(text.size()));
    }
    return {};
}

template<StringEnum E>
std::optional<E> enumFromString(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    const std::string_view wanted(utf8.constData(), size_t(utf8.size()));
    for (const auto& [candidate, name] : EnumStrings<E>::values) {
        if (name == wanted)
            return candidate;
    }
    return std::nullopt;
}

} // namespace duzudevi
