#pragma once

#include "Foundation/EnumStrings.h"
#include "Json/Json.h"

#include <QHashFunctions>
#include <QString>

namespace duzudevi {

class JsonObjectReader;

// The protocol generation and version a connection settled with a server.
struct MCPConnectionInfo {
    // modern: made with "server/discover"; legacy: with the "initialize" handshake.
    enum class Era { modern, legacy };

    Era era = Era::legacy;
    QString protocolVersion;

    bool operator==(const MCPConnectionInfo&) const = default;

    // Any era other than "modern" and "legacy" fails.
    static MCPConnectionInfo fromJson(const JsonObjectReader& object);
    Json toJson() const;
};

template<>
struct EnumStrings<MCPConnectionInfo::Era> {
    static constexpr std::array values{
        std::pair{MCPConnectionInfo::Era::modern, std::string_view("modern")},
        std::pair{MCPConnectionInfo::Era::legacy, std::string_view("legacy")},
    };
};

inline size_t qHash(MCPConnectionInfo::Era era, size_t seed = 0)
{
    return qHash(enumToString(era), seed);
}

} // namespace duzudevi
