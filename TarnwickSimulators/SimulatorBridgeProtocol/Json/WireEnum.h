#pragma once

#include "Foundation/EnumStrings.h"

#include <QString>
#include <optional>
#include <vector>

// The raw texts of the bridges' string enumerations, read and written byte for byte.
namespace simulatorbridgeprotocol {

template<duzudevi::StringEnum E>
QString rawValue(E value)
{
    return duzudevi::enumToString(value);
}

// Exact comparison: no trimming, no folding of letter case.
template<duzudevi::StringEnum E>
std::optional<E> fromRawValue(const QString& text)
{
    return duzudevi::enumFromString<E>(text);
}

// Every case, in declaration order.
template<duzudevi::StringEnum E>
std::vector<E> allCases()
{
    std::vector<E> cases;
    for (const auto& entry : duzudevi::EnumStrings<E>::values)
        cases.push_back(entry.first);
    return cases;
}

} // namespace simulatorbridgeprotocol
